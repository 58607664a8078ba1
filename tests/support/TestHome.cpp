#include "support/TestHome.h"

#include "core/config/AppHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace shopcsv::test {

TestHome::TestHome()
{
    AppHome::setDir(m_dir.path());
}

QString TestHome::file(const QString &name) const
{
    return m_dir.filePath(name);
}

QString TestHome::writeFile(const QString &relativePath, const QByteArray &bytes) const
{
    const QString path = m_dir.filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes);
    return path;
}

QByteArray Utf16File(const QString &text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        bytes.append(char(u & 0xFF));
        bytes.append(char(u >> 8));
    }
    return bytes;
}

} // namespace shopcsv::test
