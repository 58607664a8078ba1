/*
 * Calls libpq directly for two things the QtSql driver does not offer: finding why a connection
 * fails, and sending rows with COPY FROM STDIN. DiagnoseServer builds null-ended keyword and value
 * arrays with Parameters and pings the server. It then connects, and on failure retries with
 * maintenance databases to tell a missing database from a refused login. CopyIn takes the PGconn
 * behind an open QSqlDatabase, starts the COPY, streams the data in chunks, ends it and drains
 * every result. Connections and results are owned by unique_ptrs whose deleters call PQfinish and
 * PQclear.
 */
#include "core/store/PostgresClient.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>
#include <memory>
#include <vector>

namespace shopcsv {

namespace {

struct ConnectionClose
{
    void operator()(PGconn *connection) const { PQfinish(connection); }
};
using Connection = std::unique_ptr<PGconn, ConnectionClose>;

struct ResultClear
{
    void operator()(PGresult *result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultClear>;

// The keywords and values as libpq takes them: two arrays ending in null.
class Parameters
{
public:
    // m_texts owns the UTF-8 bytes that the pointer arrays point at. Both arrays end with a null
    // entry, as libpq's keyword and value arguments require.
    explicit Parameters(const QList<QPair<QString, QString>> &parameters)
    {
        for (const auto &[key, value] : parameters) {
            m_texts.push_back(key.toUtf8());
            m_texts.push_back(value.toUtf8());
        }
        for (size_t i = 0; i < m_texts.size(); i += 2) {
            m_keys.push_back(m_texts[i].constData());
            m_values.push_back(m_texts[i + 1].constData());
        }
        m_keys.push_back(nullptr);
        m_values.push_back(nullptr);
    }

    // Replaces the value of a key that is present, or inserts the pair before the closing nulls.
    // Pointers are stored as given, so the strings must outlive the arrays; here they are string
    // literals.
    void set(const char *key, const char *value)
    {
        for (size_t i = 0; m_keys[i]; ++i) {
            if (qstrcmp(m_keys[i], key) == 0) {
                m_values[i] = value;
                return;
            }
        }
        m_keys.insert(m_keys.end() - 1, key);
        m_values.insert(m_values.end() - 1, value);
    }

    const char *const *keys() const { return m_keys.data(); }
    const char *const *values() const { return m_values.data(); }

private:
    std::vector<QByteArray> m_texts;
    std::vector<const char *> m_keys;
    std::vector<const char *> m_values;
};

QString messageOf(const PGconn *connection)
{
    return QString::fromUtf8(PQerrorMessage(connection)).trimmed();
}

// Returns null when the database has no driver, or when its handle is not a libpq connection, as
// with another driver.
PGconn *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // QtSql names the type by libpq's struct (pg_conn*) or by its typedef.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

} // namespace

ServerRefusal DiagnoseServer(const QList<QPair<QString, QString>> &parameters, QString *detail)
{
    Parameters p(parameters);
    // Without a time-out a missing host would keep the program waiting.
    bool timeOut = false;
    for (const auto &[key, value] : parameters)
        timeOut = timeOut || key == u"connect_timeout";
    if (!timeOut)
        p.set("connect_timeout", "20");

    // A REJECT ping ends the diagnosis at once. For NO_RESPONSE and NO_ATTEMPT, a connection
    // attempt is made only to fetch libpq's message. OK moves on to a real connection, which can
    // still fail on the login or the database.
    switch (PQpingParams(p.keys(), p.values(), 0)) {
    case PQPING_OK:
        break;
    case PQPING_REJECT:
        return ServerRefusal::NotAccepting;
    case PQPING_NO_RESPONSE: {
        const Connection probe(PQconnectdbParams(p.keys(), p.values(), 0));
        *detail = messageOf(probe.get());
        return ServerRefusal::Unreachable;
    }
    case PQPING_NO_ATTEMPT: {
        const Connection probe(PQconnectdbParams(p.keys(), p.values(), 0));
        *detail = messageOf(probe.get());
        return ServerRefusal::BadSettings;
    }
    }

    const Connection connection(PQconnectdbParams(p.keys(), p.values(), 0));
    if (PQstatus(connection.get()) == CONNECTION_OK)
        return ServerRefusal::None;
    *detail = messageOf(connection.get());
    if (PQconnectionNeedsPassword(connection.get()))
        return ServerRefusal::NeedsPassword;
    // Where the same login reaches the server's own database, only the one
    // asked for is wanting.
    for (const char *other : { "postgres", "template1" }) {
        p.set("dbname", other);
        const Connection maintenance(PQconnectdbParams(p.keys(), p.values(), 0));
        if (PQstatus(maintenance.get()) == CONNECTION_OK)
            return ServerRefusal::DatabaseMissing;
    }
    // Neither maintenance database accepted the login either, so the failure is put down to the
    // login itself.
    return ServerRefusal::LoginRefused;
}

bool CopyIn(const QSqlDatabase &db, const QString &copyStatement, const QByteArray &data, QString *err)
{
    PGconn *connection = handleOf(db);
    if (!connection) {
        *err = QStringLiteral("no PostgreSQL connection");
        return false;
    }
    const Result start(PQexec(connection, copyStatement.toUtf8().constData()));
    if (PQresultStatus(start.get()) != PGRES_COPY_IN) {
        *err = QString::fromUtf8(PQresultErrorMessage(start.get())).trimmed();
        if (err->isEmpty())
            *err = messageOf(connection);
        return false;
    }
    bool sent = true;
    // Data goes in chunks of 1 MiB: 2.5 MiB is sent as 1, 1 and 0.5 MiB. The int cast stays in
    // range because no chunk exceeds 1 << 20.
    constexpr qsizetype chunk = 1 << 20;
    for (qsizetype at = 0; sent && at < data.size(); at += chunk)
        sent = PQputCopyData(connection, data.constData() + at, int(std::min(chunk, data.size() - at))) == 1;
    // A failed send still ends the COPY, but with an error message, so the server aborts it rather
    // than keeping some of the rows.
    if (PQputCopyEnd(connection, sent ? nullptr : "sending the rows failed") != 1)
        sent = false;
    bool ok = sent;
    // Every result is read, so that the connection is free for the next statement.
    while (PGresult *raw = PQgetResult(connection)) {
        const Result result(raw);
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
            ok = false;
            *err = QString::fromUtf8(PQresultErrorMessage(result.get())).trimmed();
        }
    }
    if (!ok && err->isEmpty())
        *err = messageOf(connection);
    return ok;
}

} // namespace shopcsv
