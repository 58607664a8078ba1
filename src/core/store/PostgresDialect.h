#pragma once

#include "core/store/SqlDialect.h"

namespace shopcsv {

// PostgreSQL, the store a team shares on a server. Names are quoted in the
// schema's spelling (it folds unquoted ones to lower case), bit columns hold
// -1/0 in a smallint, and a write transaction takes one advisory lock of the
// store, so that writers take turns as they do on SQLite.
class PostgresDialect final : public SqlDialect
{
public:
    QString statement(const QString &text) const override;
    QString createTable(const TableSchema &table) const override;
    QString createIndex(const QString &table, const QString &columns) const override;
    QStringList sessionSetup() const override;
    QStringList writeLock(int wait, int then) const override;
    bool failureEndsTransaction() const override { return true; }
    QString lockWait(int milliseconds) const override;
    bool lockBusy(const QSqlError &error) const override;
    QString fileFailureReason(const QSqlError &error, const QString &databaseFile) const override;
    QString iif(const QString &condition, const QString &whenTrue, const QString &whenFalse) const override;
    QString textFromDecimal(const QString &number) const override;
    QString replaceFlags(const QString &list, const QList<std::pair<QChar, QChar>> &steps) const override;
    QString ascending(const QString &column) const override;
    QString numberFromText(const QString &text, bool integer) const override;
    bool tableNames(const QSqlDatabase &db, QStringList *names, QString *err) const override;
};

} // namespace shopcsv
