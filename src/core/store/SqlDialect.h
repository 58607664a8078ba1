#pragma once

#include "core/store/Schema.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

class QSqlDatabase;
class QSqlError;

namespace shopcsv {

// The engine's spelling of what the statements need beyond plain SQL: table
// creation, the bit values, IIf, string joining, the joined update. Callers
// build statements through it and never name an engine.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    // The dialect of a QtSql driver name; SQLite's for anything unknown.
    static std::unique_ptr<SqlDialect> forDriver(const QString &driverName);

    // A statement as the engine reads it. Statements are written with names
    // as Jet takes them: without case and unquoted, or in Jet's brackets
    // ([7天免邮包退]). An engine that folds or refuses such names gets each
    // name in the schema's own spelling, quoted.
    virtual QString statement(const QString &text) const { return text; }

    virtual QString createTable(const TableSchema &table) const = 0;
    // CREATE INDEX IF NOT EXISTS on the columns (a "a, b" list) of the table.
    virtual QString createIndex(const QString &table, const QString &columns) const;
    // Statements that set up a freshly opened connection.
    virtual QStringList sessionSetup() const { return {}; }
    // A statement that fails unless the connection reaches a usable database.
    virtual QString probe() const { return QStringLiteral("SELECT 1"); }
    // The statements run first in a write transaction that make the other
    // programs' write transactions wait, as SQLite's single writer does: they
    // wait up to wait ms for the lock, and the transaction's later statements
    // up to then ms. Empty when beginWrite() takes that lock itself.
    virtual QStringList writeLock(int wait, int then) const
    {
        Q_UNUSED(wait);
        Q_UNUSED(then);
        return {};
    }

    // Begins a transaction that writes: it takes the write lock at once, so
    // a later statement of it never fails on a lock that another program took.
    virtual QString beginWrite() const { return QStringLiteral("BEGIN"); }
    // Whether a failed statement makes the whole transaction fail.
    virtual bool failureEndsTransaction() const { return false; }
    // Sets how long a statement waits for another program's lock; empty when
    // the engine has no such setting.
    virtual QString lockWait(int milliseconds) const;
    // Whether a statement failed because another program held the lock too long.
    virtual bool lockBusy(const QSqlError &error) const;
    // What a failure says about the database file itself (full disk, no
    // permission, the lock held too long); empty for any other failure.
    virtual QString fileFailureReason(const QSqlError &error, const QString &databaseFile) const;

    // A column or table name, quoted for this engine.
    virtual QString name(const QString &identifier) const;
    QString trueValue() const { return QStringLiteral("-1"); }
    QString falseValue() const { return QStringLiteral("0"); }
    QString boolValue(bool value) const { return value ? trueValue() : falseValue(); }

    // IIf(condition, whenTrue, whenFalse).
    virtual QString iif(const QString &condition, const QString &whenTrue, const QString &whenFalse) const;
    // column = literal, letters compared without case as Jet compares text.
    virtual QString equalsIgnoringCase(const QString &column, const QString &literal) const;
    // A condition that holds where the text column contains the one bound
    // value, a pattern of ContainsPattern: Latin letters compared without
    // case on every engine.
    virtual QString containsIgnoringCase(const QString &column) const;
    // The value to bind for containsIgnoringCase: the text with its "%", "_"
    // and escape characters taken literally.
    static QString ContainsPattern(const QString &text);
    // True when a bit column holds true.
    virtual QString isTrue(const QString &column) const;
    // Text pieces joined into one text.
    virtual QString concat(const QStringList &parts) const;
    // An expression of a DECIMAL column as text, the way SQLite writes one:
    // no trailing zeros ("12.5", "12").
    virtual QString textFromDecimal(const QString &number) const { return number; }
    // An expression of a picture list (name:flag:digit:rest;...) with the
    // flags changed by the steps in turn (from, to), as ShiftPictureFlagsTo*
    // change them; empty when the engine cannot, and the program does it.
    virtual QString replaceFlags(const QString &list, const QList<std::pair<QChar, QChar>> &steps) const
    {
        Q_UNUSED(list);
        Q_UNUSED(steps);
        return QString();
    }
    // An ascending ORDER BY term that puts nulls first, as SQLite does.
    virtual QString ascending(const QString &column) const { return column; }
    // A text expression as an integer (the nearest) or a decimal (two places)
    // where it holds a plain number ("12", "-3.5"), else null, as a Jet append
    // query sets a field it cannot convert to null.
    virtual QString numberFromText(const QString &text, bool integer) const;

    // UPDATE target SET assignments FROM source WHERE condition, with the
    // aliases t and s for the two tables.
    virtual QString joinedUpdate(
        const QString &target, const QString &source, const QString &assignments, const QString &condition) const;

    // Ids of a table's AutoIncrement key that the program hands out itself
    // inside a write transaction, for rows made later under them: the query
    // of the first free id, and the statements (each binding the id once)
    // that mark the ids up to one as used, so that the engine never hands
    // them out. Empty where the engine hands out its ids only itself.
    virtual QString firstFreeId(const QString &table, const QString &key) const;
    virtual QStringList takeIdsUpTo(const QString &table) const;

    // Table names of the open database, system tables included; false with
    // the engine's message in *err when they cannot be read.
    virtual bool tableNames(const QSqlDatabase &db, QStringList *names, QString *err) const;
};

} // namespace shopcsv
