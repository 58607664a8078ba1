#pragma once

#include <QSqlError>
#include <QString>

struct sqlite3;

namespace shopcsv {

class TDm;

// SQLite's own interface on the connection that QtSql opened, for the two
// things QtSql makes slow: binding the values of many rows, and functions
// that run inside a statement. Null on any other engine.
sqlite3 *SqliteHandle(const TDm &dm);

// The error of a failed call as QSQLITE reports it (the engine's message and
// its result code), so that messages read the same whichever way a
// statement ran.
QSqlError SqliteError(sqlite3 *db, int resultCode, const QString &what);

// The picture-list flag shifts of the two Taobao layouts as functions of the
// connection, taobao4_flags(list) and taobao5_flags(list) (null stays null):
// a large move then shifts its rows on the way instead of rewriting them.
// The expression for the column, or empty when the engine has none.
enum class PictureFlagShift { ToTaobao4, ToTaobao5 };
QString PictureFlagShiftExpression(const TDm &dm, PictureFlagShift shift, const QString &column);

} // namespace shopcsv
