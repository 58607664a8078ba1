// Writes the bash completion (bash OUT) or the man page (man TEMPLATE OUT) of
// shopcsv-cli at build time, from the same tables its parser uses.
#include "cli/CliSyntax.h"

#include <QFile>
#include <QString>

#include <cstdio>

namespace {

bool writeText(const char *path, const QString &text)
{
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0 && file.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (what == u"bash" && argc == 3)
        return writeText(argv[2], shopcsv::CliBashCompletion()) ? 0 : 1;
    if (what == u"man" && argc == 4) {
        QFile manTemplate(QString::fromLocal8Bit(argv[2]));
        if (!manTemplate.open(QIODevice::ReadOnly))
            return 1;
        return writeText(argv[3], shopcsv::CliManPage(QString::fromUtf8(manTemplate.readAll()))) ? 0 : 1;
    }
    std::fputs("usage: shopcsv-cli-docs bash OUT | man TEMPLATE OUT\n", stderr);
    return 2;
}
