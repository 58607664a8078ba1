#include "core/config/ConnectionString.h"

#include "core/config/AppHome.h"
#include "core/config/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <algorithm>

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
    QString text = DecodeLocalText(file.readAll()); // by its byte-order mark
    text.remove(QLatin1Char('\r'));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('[')))
            continue;
        *connectionString = trimmed;
        return true;
    }
    *err = QStringLiteral("数据链接文件中没有连接字符串：") + path;
    return false;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// Reads one part from at on; at ends after its ";" (or at the end).
ConnectionString::Part readPart(const QString &text, qsizetype &at, bool *separated)
{
    const qsizetype start = at;
    const qsizetype size = text.size();
    ConnectionString::Part part;
    QString key;
    bool hasKey = false;
    while (at < size) {
        const QChar c = text.at(at);
        if (c == QLatin1Char('=')) {
            if (at + 1 < size && text.at(at + 1) == QLatin1Char('=')) {
                key += c;
                at += 2;
                continue;
            }
            hasKey = true;
            ++at;
            break;
        }
        if (c == QLatin1Char(';'))
            break;
        key += c;
        ++at;
    }
    if (!hasKey) {
        part.text = text.mid(start, at - start);
        *separated = at < size;
        if (*separated)
            ++at; // the ";"
        return part;
    }
    part.key = key.trimmed();

    while (at < size && isBlank(text.at(at)))
        ++at;
    const QChar open = at < size ? text.at(at) : QChar();
    if (open == QLatin1Char('"') || open == QLatin1Char('\'') || open == QLatin1Char('{')) {
        const QChar close = open == QLatin1Char('{') ? QLatin1Char('}') : open;
        ++at;
        while (at < size) {
            const QChar c = text.at(at);
            if (c == close) {
                if (at + 1 < size && text.at(at + 1) == close) {
                    part.value += c;
                    at += 2;
                    continue;
                }
                ++at;
                break;
            }
            part.value += c;
            ++at;
        }
        // Anything up to the next ";" after the closing mark is no value.
        while (at < size && text.at(at) != QLatin1Char(';'))
            ++at;
    } else {
        const qsizetype valueStart = at;
        while (at < size && text.at(at) != QLatin1Char(';'))
            ++at;
        part.value = text.mid(valueStart, at - valueStart).trimmed();
    }
    part.text = text.mid(start, at - start);
    *separated = at < size;
    if (*separated)
        ++at; // the ";"
    return part;
}

// The part's key as written: "=" doubled.
QString writtenKey(const QString &key)
{
    QString written = key;
    written.replace(QLatin1Char('='), QStringLiteral("=="));
    return written;
}

} // namespace

ConnectionString ConnectionString::parse(const QString &text)
{
    ConnectionString parsed;
    qsizetype at = 0;
    bool separated = false;
    while (at < text.size())
        parsed.m_parts.append(readPart(text, at, &separated));
    // "a=1;" ends in an empty part, kept so the text reads back as written.
    if (separated)
        parsed.m_parts.append(Part {});
    return parsed;
}

std::optional<QString> ConnectionString::value(const QString &key) const
{
    for (qsizetype i = m_parts.size() - 1; i >= 0; --i) {
        const Part &part = m_parts.at(i);
        if (!part.key.isEmpty() && part.key.compare(key, Qt::CaseInsensitive) == 0)
            return part.value;
    }
    return std::nullopt;
}

void ConnectionString::setValue(const QString &key, const QString &value)
{
    for (qsizetype i = m_parts.size() - 1; i >= 0; --i) {
        Part &part = m_parts[i];
        if (!part.key.isEmpty() && part.key.compare(key, Qt::CaseInsensitive) == 0) {
            part.value = value;
            part.text = writtenKey(part.key) + QLatin1Char('=') + quoted(value);
            return;
        }
    }
    const Part added { key, value, writtenKey(key) + QLatin1Char('=') + quoted(value) };
    // Before a trailing empty part, so the text keeps its last ";".
    if (!m_parts.isEmpty() && m_parts.constLast().text.isEmpty())
        m_parts.insert(m_parts.size() - 1, added);
    else
        m_parts.append(added);
}

QString ConnectionString::toString() const
{
    QStringList texts;
    for (const Part &part : m_parts)
        texts << part.text;
    return texts.join(QLatin1Char(';'));
}

QString ConnectionString::quoted(const QString &value)
{
    const bool plain = !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('='))
        && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\''))
        && !value.startsWith(QLatin1Char('{'))
        && (value.isEmpty() || (!isBlank(value.front()) && !isBlank(value.back())));
    if (plain)
        return value;
    QString text = value;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

bool IsPasswordKey(const QString &key)
{
    return key.compare(u"pwd", Qt::CaseInsensitive) == 0 || key.compare(u"passwd", Qt::CaseInsensitive) == 0
        || key.contains(u"password", Qt::CaseInsensitive);
}

namespace {

// postgresql://user:password@host/db?password=...: the password of the user
// part and of the query goes, the rest stays as written.
QString uriWithoutSecrets(const QString &uri)
{
    const qsizetype start = uri.indexOf(QStringLiteral("://")) + 3;
    qsizetype end = uri.size();
    for (const QChar stop : { QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#') }) {
        const qsizetype at = uri.indexOf(stop, start);
        if (at >= 0)
            end = std::min(end, at);
    }
    QString authority = uri.mid(start, end - start);
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        const qsizetype colon = authority.left(at).indexOf(QLatin1Char(':'));
        if (colon >= 0)
            authority.remove(colon, at - colon);
    }
    QString rest = uri.mid(end);
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    if (question >= 0) {
        const qsizetype hash = rest.indexOf(QLatin1Char('#'), question);
        const QString query = rest.mid(question + 1, (hash < 0 ? rest.size() : hash) - question - 1);
        QStringList kept;
        for (const QString &item : query.split(QLatin1Char('&'))) {
            const QString key = QUrl::fromPercentEncoding(item.section(QLatin1Char('='), 0, 0).toUtf8());
            if (!IsPasswordKey(key.trimmed()))
                kept << item;
        }
        rest = rest.left(question) + (kept.isEmpty() ? QString() : QLatin1Char('?') + kept.join(QLatin1Char('&')))
            + (hash < 0 ? QString() : rest.mid(hash));
    }
    return uri.left(start) + authority + rest;
}

} // namespace

bool IsConnectionUri(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.startsWith(u"postgresql://", Qt::CaseInsensitive)
        || trimmed.startsWith(u"postgres://", Qt::CaseInsensitive);
}

QString ConnectionStringWithoutSecrets(const QString &connectionString)
{
    if (IsConnectionUri(connectionString))
        return uriWithoutSecrets(connectionString);
    const ConnectionString parsed = ConnectionString::parse(connectionString);
    QStringList kept;
    for (const ConnectionString::Part &part : parsed.parts()) {
        if (IsPasswordKey(part.key))
            continue;
        // A value may be a connection string of its own, with its own password.
        const QString inner
            = part.value.contains(QLatin1Char('=')) ? ConnectionStringWithoutSecrets(part.value) : part.value;
        if (inner == part.value)
            kept << part.text;
        else
            kept << writtenKey(part.key) + QLatin1Char('=') + ConnectionString::quoted(inner);
    }
    return kept.join(QLatin1Char(';'));
}

bool ResolveConnectionText(const QString &text, QString *connectionString, QString *err)
{
    const QString trimmed = text.trimmed();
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
        // The later of the two names counts, as the last of a key does.
        const ConnectionString parsed = ConnectionString::parse(connectionString);
        for (const ConnectionString::Part &part : parsed.parts()) {
            if (part.key.compare(u"Data Source", Qt::CaseInsensitive) == 0
                || part.key.compare(u"Database", Qt::CaseInsensitive) == 0)
                source = part.value;
        }
    }
    if (source.isEmpty() || QDir::isAbsolutePath(source))
        return source;
    return QDir::cleanPath(AppHome::dir() + QLatin1Char('/') + source);
}

QString WithDataSource(const QString &connectionString, const QString &path)
{
    ConnectionString parsed = ConnectionString::parse(connectionString.trimmed());
    parsed.setValue(QStringLiteral("Data Source"), path);
    return parsed.toString();
}

} // namespace shopcsv
