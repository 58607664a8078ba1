#include "Cli.h"

#include "CliCommands.h"
#include "config/AppHome.h"
#include "store/DatabaseBootstrap.h"
#include "store/StoreError.h"
#include "store/TDm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <map>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace shopcsv {

namespace {

const char *const usageText =
    "usage: shopcsv-cli [--home DIR] [--quiet] COMMAND ...\n"
    "  import FILE --format taobao|paipai [--into ID [--rename]] [--pictures DIR | --no-pictures]\n"
    "  import-dir DIR --format taobao|paipai [--into ID [--rename]] [--range all|main|sub]\n"
    "             [--prefix P] [--suffix S] [--pictures same|images|DIR | --no-pictures]\n"
    "  export OUT --format taobao4|taobao5|paipai|common --category ID [--checked] [--desc-files]\n"
    "             [--pictures same|images | --no-pictures] [--overwrite | --merge]\n"
    "  export-dir DIR --format ... --category ID [--category ID ...] [--range all|main|sub] [--prefix P]\n"
    "             [--suffix S] [--pictures same|images|DIR | --no-pictures] [--desc-files]\n"
    "             [--existing overwrite|merge|skip]\n"
    "  convert IN OUT --to taobao4|taobao5|paipai|common [--from taobao|paipai] [--overwrite] [--no-pictures]\n"
    "  categories [--json]\n";

using Command = std::function<int(CliContext &, CliArgs &)>;

const std::map<QString, Command> &commands()
{
    static const std::map<QString, Command> table = {
        {QStringLiteral("categories"), runCategoriesCommand},
        {QStringLiteral("import"), runImportCommand},
        {QStringLiteral("import-dir"), runImportDirCommand},
        {QStringLiteral("export"), runExportCommand},
        {QStringLiteral("export-dir"), runExportDirCommand},
        {QStringLiteral("convert"), runConvertCommand},
    };
    return table;
}

// Progress is drawn only for a person watching a terminal.
bool IsTerminal(const QTextStream &stream)
{
    const auto *file = qobject_cast<const QFile *>(stream.device());
    if (!file || file->handle() < 0)
        return false;
#ifdef Q_OS_WIN
    return _isatty(file->handle());
#else
    return isatty(file->handle());
#endif
}

} // namespace

namespace {

// Why a folder cannot be made: the nearest part of its path that exists is a
// file, or may not be written in.
QString folderFailure(const QString &folder)
{
    QFileInfo part(QDir(folder).absolutePath());
    while (!part.exists() && !part.isRoot())
        part.setFile(part.absolutePath());
    const QString path = QDir::toNativeSeparators(part.absoluteFilePath());
    if (!part.isDir())
        return path + QStringLiteral(" is a file");
    return QStringLiteral("no permission to write in ") + path;
}

} // namespace

QString AbsolutePath(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

bool CliArgs::takeFlag(const QString &flag)
{
    return m_words.removeOne(flag);
}

std::optional<QString> CliArgs::takeOption(const QString &option)
{
    const qsizetype at = m_words.indexOf(option);
    if (at < 0)
        return std::nullopt;
    if (at + 1 >= m_words.size())
        throw UsageError(QStringLiteral("%1 needs a value").arg(option));
    const QString value = m_words.at(at + 1);
    m_words.remove(at, 2);
    if (m_words.contains(option))
        throw UsageError(QStringLiteral("%1 is given twice").arg(option));
    return value;
}

QStringList CliArgs::takeAllOptions(const QString &option)
{
    QStringList values;
    for (qsizetype at = m_words.indexOf(option); at >= 0; at = m_words.indexOf(option)) {
        if (at + 1 >= m_words.size())
            throw UsageError(QStringLiteral("%1 needs a value").arg(option));
        values << m_words.at(at + 1);
        m_words.remove(at, 2);
    }
    return values;
}

QString CliArgs::takePositional(const QString &what)
{
    for (qsizetype i = 0; i < m_words.size(); ++i) {
        if (!m_words.at(i).startsWith(QStringLiteral("--"))) {
            return m_words.takeAt(i);
        }
    }
    throw UsageError(QStringLiteral("missing %1").arg(what));
}

void CliArgs::expectEmpty() const
{
    if (!m_words.isEmpty())
        throw UsageError(QStringLiteral("unexpected argument %1").arg(m_words.constFirst()));
}

int runCli(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList words = args;
    QString home;
    bool quiet = false;
    // Global options stand before the command.
    while (!words.isEmpty() && words.constFirst().startsWith(QStringLiteral("--"))) {
        const QString option = words.takeFirst();
        if (option == u"--home" && !words.isEmpty()) {
            home = words.takeFirst();
        } else if (option == u"--quiet") {
            quiet = true;
        } else if (option == u"--help") {
            out << usageText;
            return 0;
        } else {
            err << "shopcsv-cli: unknown option " << option << "\n" << usageText;
            return 2;
        }
    }
    if (words.isEmpty()) {
        err << usageText;
        return 2;
    }
    const QString name = words.takeFirst();
    const auto command = commands().find(name);
    if (command == commands().end()) {
        err << "shopcsv-cli: unknown command " << name << "\n" << usageText;
        return 2;
    }

    if (!home.isEmpty()) {
        if (!QDir().mkpath(home)) {
            err << "shopcsv-cli: cannot make the home folder " << QDir::toNativeSeparators(QDir(home).absolutePath())
                << ": " << folderFailure(home) << "\n";
            return 1;
        }
        AppHome::setDir(home);
    }

    try {
        TDm dm;
        QString bootstrapError;
        QString plainError;
        if (!BootstrapStore(dm, AppHome::databaseFile(), &bootstrapError, &plainError)) {
            err << plainError << "\n";
            return 1;
        }
        CliContext context{out, err, !quiet && IsTerminal(err), dm};
        CliArgs commandArgs(words);
        return command->second(context, commandArgs);
    } catch (const UsageError &e) {
        err << "shopcsv-cli " << name << ": " << e.message() << "\n" << usageText;
        return 2;
    } catch (const StoreError &e) {
        err << e.message() << "\n";
        return 1;
    }
}

} // namespace shopcsv
