/*
 * Reaches past QtSql to the sqlite3 handle of the TDm connection. SqliteHandle extracts that
 * handle from an open QSQLITE connection, and SqliteError wraps a raw call's failure in a
 * QSqlError. PictureFlagShiftExpression registers a one-argument SQL function that runs the C++
 * picture-flag shift on each value and returns the call expression for a column. Each entry point
 * gives null or empty when the connection is not SQLite, so callers take their own path.
 */
#include "core/store/SqliteNative.h"

#include "core/store/FormatCopies.h"
#include "core/store/TDm.h"

#include <QSqlDriver>

#include <sqlite3.h>

namespace shopcsv {

namespace {

// A picture list in, the shifted list out; any other value as it is.
template<QString (*Shift)(const QString &)> void shiftFlags(sqlite3_context *context, int, sqlite3_value **arguments)
{
    sqlite3_value *value = arguments[0];
    // A value that is not text, NULL included, is returned as it came.
    if (sqlite3_value_type(value) != SQLITE_TEXT) {
        sqlite3_result_value(context, value);
        return;
    }
    const auto *text = static_cast<const char16_t *>(sqlite3_value_text16(value));
    const int bytes = sqlite3_value_bytes16(value);
    // The length is in bytes, so halving it gives the count of UTF-16 code units.
    const QString shifted = Shift(QString::fromUtf16(text, bytes / 2));
    // SQLITE_TRANSIENT makes SQLite copy the result before shifted is destroyed.
    sqlite3_result_text16(context, shifted.utf16(), int(shifted.size() * 2), SQLITE_TRANSIENT);
}

} // namespace

sqlite3 *SqliteHandle(const TDm &dm)
{
    const QSqlDatabase db = dm.Adc();
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // A handle of another driver has a different type name, so this yields null.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

QSqlError SqliteError(sqlite3 *db, int resultCode, const QString &what)
{
    const auto *message = static_cast<const char16_t *>(sqlite3_errmsg16(db));
    return QSqlError(what, QString::fromUtf16(message), QSqlError::StatementError, QString::number(resultCode));
}

QString PictureFlagShiftExpression(const TDm &dm, PictureFlagShift shift, const QString &column)
{
    sqlite3 *db = SqliteHandle(dm);
    if (!db)
        return QString();
    const bool toTaobao4 = shift == PictureFlagShift::ToTaobao4;
    const char *name = toTaobao4 ? "shopcsv_taobao4_flags" : "shopcsv_taobao5_flags";
    // The function is registered on each call; registering the same name again replaces it.
    // DETERMINISTIC lets SQLite treat equal inputs as equal results.
    const int registered = sqlite3_create_function_v2(db, name, 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr,
        toTaobao4 ? shiftFlags<ShiftPictureFlagsToTaobao4> : shiftFlags<ShiftPictureFlagsToTaobao5>, nullptr, nullptr,
        nullptr);
    if (registered != SQLITE_OK)
        return QString();
    return QString::fromLatin1(name) + QLatin1Char('(') + column + QLatin1Char(')');
}

} // namespace shopcsv
