#pragma once

// Statements of any text on the store's connection. Only the store's own
// files may run them (its CMakeLists defines SHOPCSV_STORE_INTERNAL for them):
// everything above the store calls its typed functions, so that each
// statement is written once, through the engine's dialect.
#ifndef SHOPCSV_STORE_INTERNAL
#error "core/store/Sql.h belongs to the store: call the typed store functions instead"
#endif

#include "core/store/TDm.h"

#include <QSqlError>
#include <QSqlRecord>

namespace shopcsv {

// A forward-only query on the store's connection whose statements reach the
// engine through its dialect (SqlDialect::statement). Not a QSqlQuery, so
// that no statement slips past the dialect.
class StoreQuery
{
public:
    explicit StoreQuery(const TDm &dm)
        : m_dialect(&dm.dialect())
        , m_query(dm.AdqExec())
    { }

    bool exec(const QString &statement) { return m_query.exec(m_dialect->statement(statement)); }
    bool prepare(const QString &statement) { return m_query.prepare(m_dialect->statement(statement)); }
    bool exec() { return m_query.exec(); }
    void addBindValue(const QVariant &value) { m_query.addBindValue(value); }
    void bindValue(const QString &placeholder, const QVariant &value) { m_query.bindValue(placeholder, value); }
    bool next() { return m_query.next(); }
    QVariant value(int column) const { return m_query.value(column); }
    QSqlRecord record() const { return m_query.record(); }
    QSqlError lastError() const { return m_query.lastError(); }
    void finish() { m_query.finish(); }

private:
    const SqlDialect *m_dialect;
    QSqlQuery m_query;
};

class Sql
{
public:
    // A forward-only query on the connection.
    static StoreQuery query(const TDm &dm) { return StoreQuery(dm); }
    // Runs one statement; on failure *err (when given) becomes the engine's message.
    static bool exec(TDm &dm, const QString &statement, QString *err) { return dm.exec(statement, err); }
    // Runs one statement; throws StoreError with the engine's message on failure.
    static void execOrThrow(TDm &dm, const QString &statement) { dm.execOrThrow(statement); }
    // The first column of the first row, or an invalid value without a row; throws StoreError.
    static QVariant scalar(TDm &dm, const QString &statement) { return dm.scalar(statement); }
    // The text of the statement last run through exec, for error reports.
    static const QString &lastStatement(const TDm &dm) { return dm.lastStatement(); }
};

} // namespace shopcsv
