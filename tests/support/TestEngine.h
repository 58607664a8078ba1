#pragma once

#include <QString>
#include <QStringList>
#include <QTest>

// The store's two engines in one test table: a program whose store, import,
// export or command-line tests run on both declares
//
//     void initTestCase_data() { test::addEngines(); }
//     void init() { SKIP_WITHOUT_ENGINE(); }
//
// and each test function runs once per engine ("function(postgres:row)").
// TestHome and TestStore then keep the store on the row's engine.
//
// The PostgreSQL rows use the server whose socket folder SHOPCSV_TEST_PG
// names (scripts/test starts one); without it the first of them starts a
// throw-away cluster for this process (tests/support/pg-cluster), and where
// none can be started they are skipped, saying why.

namespace shopcsv::test {

enum class Engine { Sqlite, Postgres };

// The global test table's engine column, a row for each engine.
void addEngines();
// The engine of the running row; SQLite in a program without the column.
Engine engine();
inline bool onPostgres()
{
    return engine() == Engine::Postgres;
}
// Why the running row's engine cannot be had; empty when it can.
QString engineMissing();

// The PostgreSQL server of the tests (see above); null, with *why, when there is none.
class TestServer
{
public:
    static TestServer *instance(QString *why = nullptr);

    QString socketFolder() const { return m_folder; }
    // A new, empty database (owned by owner when given); its name.
    QString createDatabase(const QString &owner = QString());
    // Drops it soon, closing the connections that still use it.
    void dropDatabase(const QString &name);
    // Drops the databases given to dropDatabase.
    void dropPending();
    // Drops every database made, when the tests end.
    void dropAll();
    // The connection text of a database, as --db and the settings take it.
    QString connectionText(const QString &database, const QString &user = QStringLiteral("shopcsv")) const;

    // The role that must give a password, and its password.
    static QString passwordUser() { return QStringLiteral("shopcsv_pw"); }
    static QString password() { return QStringLiteral("shopcsv-pw"); }

private:
    explicit TestServer(const QString &folder);
    bool run(const QString &statement, QString *err);

    QString m_folder;
    int m_databases = 0;
    QStringList m_pending;
    QStringList m_created;
};

// While it lives, libpq finds no password of the user's own: PGPASSWORD is
// unset and PGPASSFILE names a file that is not there.
class NoLibpqPassword
{
public:
    NoLibpqPassword();
    ~NoLibpqPassword();
    NoLibpqPassword(const NoLibpqPassword &) = delete;
    NoLibpqPassword &operator=(const NoLibpqPassword &) = delete;

private:
    QByteArray m_password;
    QByteArray m_file;
};

} // namespace shopcsv::test

#define SKIP_WITHOUT_ENGINE()                                                                                          \
    do {                                                                                                               \
        const QString missing = shopcsv::test::engineMissing();                                                        \
        if (!missing.isEmpty())                                                                                        \
            QSKIP(qPrintable(missing));                                                                                \
    } while (false)
