/*
 * Turns a connection string into a DatabaseSource. A PostgreSQL URI goes to fromUri. Any other
 * text is read as key=value pairs, and its Provider decides between three outcomes: a server,
 * whose parts setServerPart collects; a file, whose path DataSourceOf gives; or Unknown, with a
 * reason for the seller. serverText and libpqParameters then turn a server source back into a
 * message or into libpq's keywords.
 */
#include "core/store/DatabaseSource.h"

#include "core/config/ConnectionString.h"

#include <QUrl>
#include <QUrlQuery>

namespace shopcsv {

namespace {

// libpq settings a connection text may carry besides the five of its own.
const QStringList &passedOptions()
{
    // Keys are compared without case by setServerPart and stored lowercased, so sslMode=require
    // reaches libpq as sslmode.
    static const QStringList names
        = { QStringLiteral("sslmode"), QStringLiteral("sslrootcert"), QStringLiteral("sslcert"),
              QStringLiteral("sslkey"), QStringLiteral("sslcrl"), QStringLiteral("connect_timeout"),
              QStringLiteral("application_name"), QStringLiteral("target_session_attrs"), QStringLiteral("gssencmode"),
              QStringLiteral("channel_binding"), QStringLiteral("service"), QStringLiteral("passfile"),
              QStringLiteral("keepalives"), QStringLiteral("keepalives_idle"), QStringLiteral("requiressl") };
    return names;
}

// True when key equals any of names, ignoring case.
bool isOneOf(const QString &key, std::initializer_list<const char16_t *> names)
{
    for (const char16_t *name : names) {
        if (key.compare(QStringView(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Sets a server part by the key naming it; false for a key of no meaning here.
bool setServerPart(DatabaseSource &source, const QString &key, const QString &value)
{
    // Aliases of one part share a branch, so when a text gives a part twice (Host and Server, say)
    // the later value wins. Options are appended instead, so every copy is kept. What false means
    // is up to the caller: fromUri rejects the whole text, while the key=value path skips the key.
    if (isOneOf(key, { u"host", u"server", u"data source", u"hostaddr" }))
        source.host = value;
    else if (isOneOf(key, { u"port" }))
        source.port = value;
    else if (isOneOf(key, { u"database", u"initial catalog", u"dbname" }))
        source.database = value;
    else if (isOneOf(key, { u"user id", u"uid", u"user", u"username", u"user name" }))
        source.user = value;
    else if (IsPasswordKey(key))
        source.password = value;
    else if (passedOptions().contains(key, Qt::CaseInsensitive))
        source.options.append({ key.toLower(), value });
    else
        return false;
    return true;
}

// A source of kind Unknown that carries only problem, with every other field empty.
DatabaseSource unknown(const QString &problem)
{
    DatabaseSource source;
    source.problem = problem;
    return source;
}

DatabaseSource fromUri(const QString &text)
{
    // StrictMode makes a malformed URI invalid instead of letting it be repaired, and its error
    // text then becomes the problem.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return unknown(QStringLiteral("PostgreSQL 的连接地址写得不对：") + url.errorString());
    DatabaseSource source;
    source.kind = DatabaseSource::Kind::Server;
    source.host = url.host(QUrl::FullyDecoded);
    // port() is -1 when the URI names no port, so port stays empty and is left to libpq.
    if (url.port() > 0)
        source.port = QString::number(url.port());
    // The leading slash of the path is dropped: /shop gives shop, and an empty path gives an empty
    // database.
    source.database = url.path(QUrl::FullyDecoded).mid(1);
    source.user = url.userName(QUrl::FullyDecoded);
    source.password = url.password(QUrl::FullyDecoded);
    const QUrlQuery query(url);
    // Query items are applied after the authority, so ?host=/socket/dir replaces the URI's host;
    // one unrecognised item makes the whole result Unknown.
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (!setServerPart(source, key, value))
            return unknown(QStringLiteral("PostgreSQL 的连接地址有不认识的设置“%1”").arg(key));
    }
    return source;
}

bool namesServer(const QString &provider)
{
    // A server is named by any provider containing postgres, such as Provider=PostgreSQL, or by
    // one starting with PGNP, both without case.
    return provider.contains(u"postgres", Qt::CaseInsensitive) || provider.startsWith(u"PGNP", Qt::CaseInsensitive);
}

bool namesFile(const QString &provider)
{
    // File providers match by prefix, so any version after Microsoft.Jet.OLEDB or
    // Microsoft.ACE.OLEDB counts.
    return provider.startsWith(u"Microsoft.Jet.OLEDB", Qt::CaseInsensitive)
        || provider.startsWith(u"Microsoft.ACE.OLEDB", Qt::CaseInsensitive)
        || provider.contains(u"sqlite", Qt::CaseInsensitive);
}

} // namespace

QString DatabaseSource::serverText() const
{
    // Example: with no host, port 5433 and database shop, the text is 数据库服务器 本机:5433 上的数据库“shop”.
    QString server = host.isEmpty() ? QStringLiteral("本机") : host;
    if (!port.isEmpty())
        server += QLatin1Char(':') + port;
    QString text = QStringLiteral("数据库服务器 ") + server;
    if (!database.isEmpty())
        text += QStringLiteral(" 上的数据库“") + database + QStringLiteral("”");
    return text;
}

QList<QPair<QString, QString>> DatabaseSource::libpqParameters() const
{
    QList<QPair<QString, QString>> parameters;
    // Empty fields are left out so libpq applies its own environment and defaults; the options
    // come after the five fields, in the order they were read.
    const auto add = [&](const char *key, const QString &value) {
        if (!value.isEmpty())
            parameters.append({ QString::fromLatin1(key), value });
    };
    add("host", host);
    add("port", port);
    add("dbname", database);
    add("user", user);
    add("password", password);
    parameters += options;
    return parameters;
}

DatabaseSource ParseDatabaseSource(const QString &connectionString)
{
    const QString text = connectionString.trimmed();
    if (IsConnectionUri(text))
        return fromUri(text);

    const ConnectionString parsed = ConnectionString::parse(text);
    // Provider is only looked up when the text holds a key=value pair; a bare path leaves it empty
    // and ends in the file branch.
    const QString provider = text.contains(QLatin1Char('='))
        ? parsed.value(QStringLiteral("Provider")).value_or(QString()).trimmed()
        : QString();
    if (namesServer(provider)) {
        DatabaseSource source;
        source.kind = DatabaseSource::Kind::Server;
        // Unrecognised keys, Provider among them, are skipped here rather than rejected as in
        // fromUri, and parts without a key are ignored.
        for (const ConnectionString::Part &part : parsed.parts()) {
            if (!part.key.isEmpty())
                setServerPart(source, part.key, part.value);
        }
        return source;
    }
    // An empty provider and a file provider both fall through to Data Source; only a named
    // provider that is neither is rejected.
    if (!provider.isEmpty() && !namesFile(provider)) {
        return unknown(
            QStringLiteral("不认识的数据库提供程序“%1”：只能连接数据库文件（Provider=Microsoft.Jet.OLEDB.4.0;"
                           "Data Source=文件）或 PostgreSQL 数据库服务器（Provider=PostgreSQL;Host=…）")
                .arg(provider));
    }
    DatabaseSource source;
    // An empty result from DataSourceOf means the text named neither a file nor a server.
    source.file = DataSourceOf(text);
    if (source.file.isEmpty())
        return unknown(QStringLiteral(
            "连接字符串既没有指明数据库文件（Data Source），也没有指明数据库服务器（Provider=PostgreSQL）"));
    source.kind = DatabaseSource::Kind::File;
    return source;
}

} // namespace shopcsv
