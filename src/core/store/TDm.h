#pragma once

#include "core/store/SqlDialect.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <memory>

class QSqlTableModel;

namespace shopcsv {

class ItemListModel;
class ProgressSink;

// Where a connection leads: enough to open another one to the same database,
// on a thread that may not touch the first.
struct StoreAddress
{
    QString driver;
    QString database;
    QString host;
    int port = -1;
    QString user;
    QString password;
    QString options;
};

// The data module: the one database connection of the program and the
// statements run on it. Created once at start-up, kept until the end.
class TDm : public QObject
{
    Q_OBJECT
public:
    // Throws DatabaseDriverError when the driver cannot be loaded.
    explicit TDm(const QString &driverName = QStringLiteral("QSQLITE"), QObject *parent = nullptr);
    ~TDm() override;

    // The connection (Adc).
    QSqlDatabase Adc() const;
    // Closes the connection and makes a new, closed one of another driver
    // (QSQLITE, QPSQL) with that engine's dialect; nothing when the driver is
    // the connection's already. False with a message when the driver is missing.
    bool useDriver(const QString &driverName, QString *err);
    QString connectionName() const { return m_connectionName; }
    // Where the connection leads; read on the connection's own thread.
    StoreAddress address() const;
    const SqlDialect &dialect() const { return *m_dialect; }

    // The engine's message of a failed query or connection.
    static QString errorText(const class QSqlError &error);
    // The same; where the failure lies with the database file (a full disk,
    // no permission, the lock held too long by another program) a line with
    // the file's path and the reason follows.
    static QString errorText(const class QSqlError &error, const SqlDialect &dialect, const QString &databaseFile);
    // errorText for this connection's database.
    QString failureText(const class QSqlError &error) const;

    // How long a write waits for the lock that another program holds on the
    // store (30 s); applied to the open connection and to each later one.
    static constexpr int DefaultLockTimeout = 30000;
    int lockTimeout() const { return m_lockTimeout; }
    void setLockTimeout(int milliseconds);
    // Sets the lock wait on the open connection; run after each open.
    bool applyLockTimeout(QString *err);

    // A write transaction: it takes the write lock at once, waiting for
    // another program to release it up to lockTimeout(); while it waits,
    // waiting (when given) reads WaitingText(). A transaction begun inside
    // another joins it: only the outermost commits, and a rollback inside
    // makes the outermost roll back. A failure throws StoreError naming the
    // database.
    void beginWrite(ProgressSink *waiting);
    void commitWrite();
    void rollbackWrite();
    // The progress text while a job waits for the store.
    static QString WaitingText();

    // The first top-level category that the latest tree load read.
    qint64 FirstRootCategoryID = 0;

    // The item lists of the grids: common, Taobao and Paipai rows of one category.
    ItemListModel *AdqBase();
    ItemListModel *AdqBaby();
    ItemListModel *AdqPP();
    // The job lists of the import and export dialogs, written as they are edited.
    // Made on first use, when the connection is open.
    QSqlTableModel *AdqIm();
    QSqlTableModel *AdqEx();

private:
    // Statements of any text run only in the store, through Sql (core/store/Sql.h).
    friend class Sql;
    friend class StoreQuery;
    // A query on the connection, for statements and lookups (AdqExec).
    QSqlQuery AdqExec() const;
    bool exec(const QString &statement, QString *err);
    void execOrThrow(const QString &statement);
    QVariant scalar(const QString &statement);
    const QString &lastStatement() const { return m_lastStatement; }

    void linkItemLists();

    QString m_connectionName;
    std::unique_ptr<SqlDialect> m_dialect;
    QString m_lastStatement;
    int m_lockTimeout = DefaultLockTimeout;
    int m_writeDepth = 0;
    bool m_writeRolledBack = false;
    ItemListModel *m_base = nullptr;
    ItemListModel *m_baby = nullptr;
    ItemListModel *m_pp = nullptr;
    QSqlTableModel *m_im = nullptr;
    QSqlTableModel *m_ex = nullptr;
};

// Runs a group of statements as one write transaction (TDm::beginWrite):
// committed by commit(), rolled back when destroyed uncommitted. Throws
// StoreError when the transaction cannot begin or commit.
class StoreTransaction
{
public:
    explicit StoreTransaction(TDm &dm, ProgressSink *waiting = nullptr);
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction &) = delete;
    StoreTransaction &operator=(const StoreTransaction &) = delete;
    void commit();

private:
    TDm &m_dm;
    bool m_open = false;
};

} // namespace shopcsv
