/*
 * Chooses the storage engine for each test row and manages the PostgreSQL server that the tests
 * share. addEngines sets a flag and adds the global data column that engine() reads. engineMissing
 * asks TestServer::instance, which connects once per process, either to the socket folder in
 * SHOPCSV_TEST_PG or to a cluster it starts with the SHOPCSV_PG_CLUSTER script. A failure is
 * remembered, so later rows skip without retrying. Databases are created through one admin
 * connection, queued for dropping, and dropped in batches before each creation and at application
 * exit.
 */
#include "support/TestEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

namespace shopcsv::test {

namespace {

// Set only by addEngines; without it there is no engine column for qGlobalData to read, so
// engine() answers SQLite.
bool engineColumn = false;

const QString adminConnection = QStringLiteral("shopcsv-test-server");

// The cluster this process started, stopped when the application ends.
QString ownCluster;

// Ends the test server's use: the databases left dropped, a cluster of our own stopped.
void stopOwnCluster()
{
    // This runs as a post routine. The databases are dropped while the admin connection still
    // exists, and only then is that connection removed.
    if (TestServer *server = TestServer::instance())
        server->dropAll();
    QSqlDatabase::removeDatabase(adminConnection);
    // Only a cluster started by startCluster is stopped; a server named by SHOPCSV_TEST_PG is left
    // running.
    if (!ownCluster.isEmpty())
        QProcess::execute(QStringLiteral(SHOPCSV_PG_CLUSTER), { QStringLiteral("stop"), ownCluster });
    ownCluster.clear();
}

// Starts a cluster for this process; its socket folder, or empty with *why.
QString startCluster(QString *why)
{
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/shopcsv-pg-XXXXXX"));
    if (!folder.isValid()) {
        *why = QStringLiteral("cannot make a folder for a PostgreSQL cluster");
        return QString();
    }
    // The folder is kept after this function returns because the cluster lives in it; on failure
    // it is removed by hand below.
    folder.setAutoRemove(false);
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral(SHOPCSV_PG_CLUSTER),
        { QStringLiteral("start"), folder.path(), QStringLiteral("--watch"),
            QString::number(QCoreApplication::applicationPid()) });
    // This waits up to 120000 ms. A timeout, a crash or a non-zero exit all count as failure, and
    // the merged output of the script goes into *why.
    if (!script.waitForFinished(120000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
        *why = QStringLiteral("no PostgreSQL cluster could be started (%1)")
                   .arg(QString::fromLocal8Bit(script.readAll()).trimmed());
        QDir(folder.path()).removeRecursively();
        return QString();
    }
    ownCluster = folder.path();
    return ownCluster;
}

} // namespace

void addEngines()
{
    engineColumn = true;
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgres") << QStringLiteral("postgres");
}

Engine engine()
{
    if (!engineColumn)
        return Engine::Sqlite;
    // The column was added as QString, so the current global row's value comes back as a pointer
    // to a QString.
    const auto *name = static_cast<const QString *>(QTest::qGlobalData("engine", QMetaType::QString));
    return *name == u"postgres" ? Engine::Postgres : Engine::Sqlite;
}

QString engineMissing()
{
    // SQLite rows need nothing. On PostgreSQL rows the first call may start or connect to the
    // server, and later calls reuse its result.
    if (engine() != Engine::Postgres)
        return QString();
    QString why;
    if (TestServer::instance(&why))
        return QString();
    return QStringLiteral("PostgreSQL rows skipped: ") + why
        + QStringLiteral(" (scripts/test starts a server; SHOPCSV_TEST_PG names its socket folder)");
}

TestServer::TestServer(const QString &folder)
    : m_folder(folder)
{ }

TestServer *TestServer::instance(QString *why)
{
    // Both statics last for the process. Once a server exists it is returned on every later call.
    // Once a failure is recorded it is returned without retrying, and every path that leaves
    // server null sets it.
    static std::unique_ptr<TestServer> server;
    static QString failure;
    if (server)
        return server.get();
    if (!failure.isEmpty()) {
        if (why)
            *why = failure;
        return nullptr;
    }
    QString folder = qEnvironmentVariable("SHOPCSV_TEST_PG");
    // An unset variable and an empty one both lead to starting a cluster of this process's own.
    if (folder.isEmpty())
        folder = startCluster(&failure);
    if (!folder.isEmpty()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), adminConnection);
        db.setHostName(folder);
        db.setUserName(QStringLiteral("shopcsv"));
        db.setDatabaseName(QStringLiteral("postgres"));
        if (db.open()) {
            // This setting holds for the admin session, so notices from the later statements, such
            // as a DROP DATABASE IF EXISTS on a missing database, stay quiet.
            QSqlQuery(db).exec(QStringLiteral("SET client_min_messages = warning"));
            server.reset(new TestServer(folder));
            // This is registered only once a server exists, so dropping the databases and stopping
            // the cluster happen at application exit.
            qAddPostRoutine(stopOwnCluster);
        } else
            failure = QStringLiteral("the server at %1 refused: %2").arg(folder, db.lastError().text());
    }
    if (!server && why)
        *why = failure;
    return server.get();
}

bool TestServer::run(const QString &statement, QString *err)
{
    QSqlQuery query(QSqlDatabase::database(adminConnection));
    if (query.exec(statement))
        return true;
    *err = query.lastError().text();
    return false;
}

QString TestServer::createDatabase(const QString &owner)
{
    // Dropping what is pending first makes a database queued by the previous test's TestHome go
    // before the next one is made. The name is t<pid>_<counter>: for example, process 4321 making
    // its third database gives t4321_3. If CREATE fails, the test is failed, but the name is still
    // recorded and returned.
    dropPending();
    // Unique on the server, also beside other test programs.
    const QString name = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++m_databases);
    QString err;
    if (!run(QStringLiteral("CREATE DATABASE ") + name
                + (owner.isEmpty() ? QString() : QStringLiteral(" OWNER ") + owner),
            &err))
        QTest::qFail(qPrintable(err), __FILE__, __LINE__);
    m_created << name;
    return name;
}

void TestServer::dropAll()
{
    // Pending names are dropped first, then every remaining created name is queued and dropped, so
    // each database gets one DROP.
    dropPending();
    m_pending = m_created;
    dropPending();
    m_created.clear();
}

void TestServer::dropDatabase(const QString &name)
{
    // Dropped before the next one is made: the server drops a database only
    // once the sessions on it have ended, checking every tenth of a second.
    m_pending << name;
}

void TestServer::dropPending()
{
    QString err;
    for (const QString &name : std::as_const(m_pending)) {
        // WITH (FORCE) ends the sessions still on the database. Errors are ignored, and the name
        // is forgotten either way.
        run(QStringLiteral("DROP DATABASE IF EXISTS ") + name + QStringLiteral(" WITH (FORCE)"), &err);
        m_created.removeOne(name);
    }
    m_pending.clear();
}

QString TestServer::connectionText(const QString &database, const QString &user) const
{
    return QStringLiteral("postgresql:///%1?host=%2&user=%3").arg(database, m_folder, user);
}

namespace {

void restore(const char *name, const QByteArray &value)
{
    // A null saved value is restored as an unset variable; any other value, an empty one included,
    // is put back as it was.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

} // namespace

NoLibpqPassword::NoLibpqPassword()
    : m_password(qgetenv("PGPASSWORD"))
    , m_file(qgetenv("PGPASSFILE"))
{
    qunsetenv("PGPASSWORD");
    // PGPASSFILE is pointed at a name in the temp folder that is expected not to exist, so libpq
    // reads no password file of the user's.
    qputenv("PGPASSFILE", QDir::temp().filePath(QStringLiteral("shopcsv-no-such-pgpass")).toLocal8Bit());
}

NoLibpqPassword::~NoLibpqPassword()
{
    restore("PGPASSWORD", m_password);
    restore("PGPASSFILE", m_file);
}

} // namespace shopcsv::test
