/*
 * Turns the database setting into a connection string and reads or rewrites its data-source part.
 * ResolveConnectionText follows a "FILE NAME=" prefix into a data-link file and takes its first
 * content line. DataSourceOf and WithDataSource split a string on ';' and work on its key=value
 * parts.
 */
#include "store/ConnectionString.h"

#include "config/AppHome.h"
#include "config/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace shopcsv {

namespace {

const QString fileNamePrefix = QStringLiteral("FILE NAME=");

// A data-link file is UTF-16 text: "[oledb]", comment lines starting with
// ";", then the connection string.
bool readDataLinkFile(const QString &path, QString *connectionString, QString *err)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *err = file.errorString() + QStringLiteral("：") + path;
        return false;
    }
    const QByteArray bytes = file.readAll();
    QString text;
    // A UTF-16 byte-order mark in either byte order selects the UTF-16 decoder. Any other file is
    // decoded as local text.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        text = QStringDecoder(QStringDecoder::Utf16).decode(bytes);
    else
        text = DecodeLocalText(bytes);
    text.remove(QLatin1Char('\r'));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // Blank lines, ';' comments and '[' section headers are skipped. The first other line is
        // taken as the connection string, and anything after it is ignored.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('[')))
            continue;
        *connectionString = trimmed;
        return true;
    }
    *err = QStringLiteral("数据链接文件中没有连接字符串：") + path;
    return false;
}

} // namespace

bool ResolveConnectionText(const QString &text, QString *connectionString, QString *err)
{
    const QString trimmed = text.trimmed();
    // The prefix matches without regard to case, and the path after it is trimmed, so " FILE NAME=
    // a.udl" reads a.udl.
    if (trimmed.startsWith(fileNamePrefix, Qt::CaseInsensitive))
        return readDataLinkFile(trimmed.mid(fileNamePrefix.size()).trimmed(), connectionString, err);
    *connectionString = trimmed;
    return true;
}

QString DataSourceOf(const QString &connectionString)
{
    QString source;
    if (!connectionString.contains(QLatin1Char('='))) {
        source = connectionString.trimmed();
    } else {
        const QStringList parts = connectionString.split(QLatin1Char(';'));
        for (const QString &part : parts) {
            const qsizetype eq = part.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            const QString key = part.left(eq).trimmed();
            // Either key is accepted. When several parts name one, the last of them wins.
            if (key.compare(u"Data Source", Qt::CaseInsensitive) == 0
                || key.compare(u"Database", Qt::CaseInsensitive) == 0)
                source = part.mid(eq + 1).trimmed();
        }
    }
    if (source.isEmpty() || QDir::isAbsolutePath(source))
        return source;
    // A relative source is joined to AppHome::dir() and cleaned, so "Data Source=shop.db" gives
    // shop.db inside the home folder. An absolute path is returned unchanged.
    return QDir::cleanPath(AppHome::dir() + QLatin1Char('/') + source);
}

QString WithDataSource(const QString &connectionString, const QString &path)
{
    QStringList parts = connectionString.trimmed().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    bool replaced = false;
    for (QString &part : parts) {
        // Only the "Data Source" key is replaced. A "Database" part stays as it is, and empty
        // parts, such as one after a trailing ';', are dropped from the result.
        const QString key = part.section(QLatin1Char('='), 0, 0).trimmed();
        if (key.compare(u"Data Source", Qt::CaseInsensitive) == 0) {
            part = QStringLiteral("Data Source=") + path;
            replaced = true;
        }
    }
    if (!replaced)
        parts << QStringLiteral("Data Source=") + path;
    return parts.join(QLatin1Char(';'));
}

} // namespace shopcsv
