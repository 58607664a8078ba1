#pragma once

#include "store/SqlDialect.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <memory>

class QSqlTableModel;

namespace shopcsv {

class ItemListModel;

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
    QString connectionName() const { return m_connectionName; }
    const SqlDialect &dialect() const { return *m_dialect; }

    // A query on the connection, for statements and lookups (AdqExec).
    QSqlQuery AdqExec() const;

    // Runs one statement; on failure *err becomes the engine's message.
    bool exec(const QString &statement, QString *err);
    // Runs one statement; throws StoreError with the engine's message on failure.
    void execOrThrow(const QString &statement);
    // The first column of the first row of a lookup, or an invalid value when it
    // yields no row; throws StoreError on failure.
    QVariant scalar(const QString &statement);

    // The text of the statement last given to exec, for error reports.
    const QString &lastStatement() const { return m_lastStatement; }

    // The engine's message of a failed query or connection.
    static QString errorText(const class QSqlError &error);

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
    void linkItemLists();

    QString m_connectionName;
    std::unique_ptr<SqlDialect> m_dialect;
    QString m_lastStatement;
    ItemListModel *m_base = nullptr;
    ItemListModel *m_baby = nullptr;
    ItemListModel *m_pp = nullptr;
    QSqlTableModel *m_im = nullptr;
    QSqlTableModel *m_ex = nullptr;
};

// Runs a group of statements as one transaction where the engine offers it:
// committed by commit(), rolled back when destroyed uncommitted.
class StoreTransaction
{
public:
    explicit StoreTransaction(TDm &dm);
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction &) = delete;
    StoreTransaction &operator=(const StoreTransaction &) = delete;
    bool commit(QString *err = nullptr);

private:
    TDm &m_dm;
    bool m_open = false;
};

} // namespace shopcsv
