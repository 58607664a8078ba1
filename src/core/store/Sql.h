#pragma once

// Statements of any text on the store's connection. Only the store's own
// files may run them (its CMakeLists defines SHOPCSV_STORE_INTERNAL for them):
// everything above the store calls its typed functions, so that each
// statement is written once, through the engine's dialect.
#ifndef SHOPCSV_STORE_INTERNAL
#error "core/store/Sql.h belongs to the store: call the typed store functions instead"
#endif

#include "core/store/TDm.h"

namespace shopcsv {

class Sql
{
public:
    // A forward-only query on the connection.
    static QSqlQuery query(const TDm &dm) { return dm.AdqExec(); }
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
