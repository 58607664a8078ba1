#include "core/store/SqlDialect.h"

#include "core/store/PostgresDialect.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

namespace shopcsv {

namespace {

// Maps a schema column type to a SQLite declaration. AutoIncrement is plain INTEGER here, because
// createTable spells the column itself when it is also the table's key.
QString columnType(const ColumnDef &column)
{
    switch (column.type) {
    case ColumnType::AutoIncrement:
    case ColumnType::Integer:
        return QStringLiteral("INTEGER");
    case ColumnType::Decimal:
        return QStringLiteral("DECIMAL(14,2)");
    case ColumnType::Text:
    case ColumnType::Memo:
        return QStringLiteral("TEXT");
    case ColumnType::Bit:
        // Jet's Yes/No column is never empty: a row that names no value holds false.
        return QStringLiteral("INTEGER DEFAULT 0");
    }
    // A type value not listed above is declared as text.
    return QStringLiteral("TEXT");
}

class SqliteDialect final : public SqlDialect
{
public:
    QString createTable(const TableSchema &table) const override
    {
        QStringList parts;
        bool keyInline = false;
        for (const ColumnDef &column : table.columns) {
            // SQLite accepts AUTOINCREMENT only on an INTEGER PRIMARY KEY column, so only the
            // AutoIncrement column that is also the key gets it. An AutoIncrement column that is
            // not the key stays a plain INTEGER.
            if (column.type == ColumnType::AutoIncrement && column.name == table.key) {
                // Like Jet's counter, ids are never handed out twice.
                parts << name(column.name) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
                keyInline = true;
            } else {
                parts << name(column.name) + QLatin1Char(' ') + columnType(column);
            }
        }
        // Any other key becomes a table constraint, and an empty key gives no key at all. For
        // example, id (AutoIncrement) and title (Text) with key id give CREATE TABLE "T"("id"
        // INTEGER PRIMARY KEY AUTOINCREMENT, "title" TEXT).
        if (!keyInline && !table.key.isEmpty())
            parts << QStringLiteral("PRIMARY KEY(") + name(table.key) + QLatin1Char(')');
        return QStringLiteral("CREATE TABLE ") + name(table.name) + QLatin1Char('(') + parts.join(QStringLiteral(", "))
            + QLatin1Char(')');
    }

    QStringList sessionSetup() const override
    {
        // Run on each new connection. The WAL journal lets readers go on while another connection
        // writes, and foreign-key checks stay off.
        return { QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA synchronous=NORMAL"),
            QStringLiteral("PRAGMA foreign_keys=OFF") };
    }

    QString probe() const override { return QStringLiteral("SELECT count(*) FROM sqlite_master"); }

    // IMMEDIATE takes SQLite's write lock at the BEGIN itself, so a busy lock shows up there,
    // where TDm::beginWrite retries it, and not at a later statement.
    QString beginWrite() const override { return QStringLiteral("BEGIN IMMEDIATE"); }

    // AUTOINCREMENT hands out one more than the highest id it ever gave
    // (sqlite_sequence) or found in the table.
    QString firstFreeId(const QString &table, const QString &key) const override
    {
        // For example, with seq 40 in sqlite_sequence and a highest id of 37 this gives 41. A
        // table that never had an id gives max(0, 0) + 1 = 1.
        return QStringLiteral("select max(coalesce((select seq from sqlite_sequence where name = '") + table
            + QStringLiteral("'), 0), coalesce((select max(") + name(key) + QStringLiteral(") from ") + name(table)
            + QStringLiteral("), 0)) + 1");
    }

    QStringList takeIdsUpTo(const QString &table) const override
    {
        // Both statements bind the same id once. The first raises an existing sequence row to at
        // least that id and never lowers it; the second adds the row only when the table has none
        // yet. With seq 41, binding 50 sets 50; with no row it inserts (table, 50).
        return { QStringLiteral("update sqlite_sequence set seq = max(seq, ?) where name = '") + table
                + QLatin1Char('\''),
            QStringLiteral("insert into sqlite_sequence(name, seq) select '") + table
                + QStringLiteral("', ? where not exists (select 1 from sqlite_sequence where name = '") + table
                + QStringLiteral("')") };
    }

    // SQLite's like compares Latin letters without case already; lower() on
    // every row would double the cost of a filter.
    QString containsIgnoringCase(const QString &column) const override
    {
        // The bound value must come from ContainsPattern, whose escapes use "!".
        return column + QStringLiteral(" like ? escape '!'");
    }

    QString lockWait(int milliseconds) const override
    {
        // SQLite then retries a locked database for up to this many milliseconds before it reports
        // busy.
        return QStringLiteral("PRAGMA busy_timeout=") + QString::number(milliseconds);
    }

    bool lockBusy(const QSqlError &error) const override
    {
        const int code = resultCode(error);
        return code == SqliteBusy || code == SqliteLocked;
    }

    QString fileFailureReason(const QSqlError &error, const QString &databaseFile) const override
    {
        // For CANTOPEN the file on disk is examined to tell three cases apart, checked in order: a
        // folder given as the file, a missing folder, and missing permission.
        switch (resultCode(error)) {
        case SqliteBusy:
        case SqliteLocked:
            return QStringLiteral("数据库正被另一个程序写入，等待超时");
        case SqliteFull:
            return QStringLiteral("磁盘空间不足");
        case SqlitePerm:
        case SqliteReadOnly:
            return QStringLiteral("没有写入权限");
        case SqliteIoError:
            return QStringLiteral("读写磁盘出错");
        case SqliteCantOpen: {
            const QFileInfo file(databaseFile);
            if (file.isDir())
                return QStringLiteral("这是一个文件夹");
            // The file and its journal files beside it are made in its folder.
            const QFileInfo folder(file.absolutePath());
            if (!folder.isDir())
                return QStringLiteral("文件夹不存在");
            // Permission is checked on the folder and, when the file already exists, on the file
            // as well.
            if (!folder.isWritable() || (file.exists() && !file.isWritable()))
                return QStringLiteral("没有写入权限");
            return QStringLiteral("无法打开数据库文件");
        }
        default:
            // Other codes, and a code that is not numeric, give empty, so TDm::errorText adds no
            // reason line.
            return QString();
        }
    }

private:
    // SQLite's primary result codes; QtSql passes the code on as the native one.
    enum : int {
        SqlitePerm = 3,
        SqliteBusy = 5,
        SqliteLocked = 6,
        SqliteReadOnly = 8,
        SqliteIoError = 10,
        SqliteFull = 13,
        SqliteCantOpen = 14,
    };

    static int resultCode(const QSqlError &error)
    {
        bool ok = false;
        const int code = error.nativeErrorCode().toInt(&ok);
        // The native code arrives as text. Masking with 0xFF reduces an extended result code to
        // its primary one, so 261 gives 5 (busy). Text that is not a number gives -1, which
        // matches no case.
        return ok ? (code & 0xFF) : -1;
    }
};

} // namespace

std::unique_ptr<SqlDialect> SqlDialect::forDriver(const QString &driverName)
{
    // Only an exact "QPSQL" selects PostgreSQL.
    if (driverName == u"QPSQL")
        return std::make_unique<PostgresDialect>();
    return std::make_unique<SqliteDialect>();
}

QString SqlDialect::createIndex(const QString &table, const QString &columns) const
{
    // The index name is the table and the column list with spaces dropped and commas turned to
    // underscores. For example, table Item with "cat, name" gives "ix_Item_cat_name" ON
    // "Item"(cat, name). The column list is passed on as written.
    QString indexName = QStringLiteral("ix_") + table + QLatin1Char('_') + columns;
    indexName.remove(QLatin1Char(' '));
    indexName.replace(QLatin1Char(','), QLatin1Char('_'));
    return QStringLiteral("CREATE INDEX IF NOT EXISTS ") + name(indexName) + QStringLiteral(" ON ") + name(table)
        + QLatin1Char('(') + columns + QLatin1Char(')');
}

QString SqlDialect::lockWait(int) const
{
    // An empty statement means no lock wait; TDm::applyLockTimeout and beginWrite skip it.
    return QString();
}

bool SqlDialect::lockBusy(const QSqlError &) const
{
    // Without an override no failure counts as a busy lock, so beginWrite tries only once.
    return false;
}

QString SqlDialect::fileFailureReason(const QSqlError &, const QString &) const
{
    return QString();
}

QString SqlDialect::name(const QString &identifier) const
{
    QString quoted = identifier;
    // Doubling each embedded double quote keeps the name one identifier: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString SqlDialect::iif(const QString &condition, const QString &whenTrue, const QString &whenFalse) const
{
    return QStringLiteral("iif(") + condition + QLatin1Char(',') + whenTrue + QLatin1Char(',') + whenFalse
        + QLatin1Char(')');
}

QString SqlDialect::equalsIgnoringCase(const QString &column, const QString &literal) const
{
    // Both sides are lowered, so a literal in any case matches.
    return QStringLiteral("lower(") + column + QStringLiteral(") = lower(") + literal + QLatin1Char(')');
}

QString SqlDialect::containsIgnoringCase(const QString &column) const
{
    // lower() on both sides: an engine's like may compare with case (PostgreSQL's does).
    return QStringLiteral("lower(") + column + QStringLiteral(") like lower(?) escape '!'");
}

QString SqlDialect::ContainsPattern(const QString &text)
{
    QString pattern;
    // The reserved size counts the two wildcards; each escaped character grows the string by one
    // more.
    pattern.reserve(text.size() + 2);
    pattern += QLatin1Char('%');
    for (const QChar c : text) {
        // "!" is itself the escape character, so it is escaped too. For example, 50%_off! becomes
        // %50!%!_off!!%.
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            pattern += QLatin1Char('!');
        pattern += c;
    }
    pattern += QLatin1Char('%');
    return pattern;
}

QString SqlDialect::isTrue(const QString &column) const
{
    // Any nonzero value counts as true, not only trueValue()'s -1.
    return QStringLiteral("(") + column + QStringLiteral(" <> 0)");
}

QString SqlDialect::concat(const QStringList &parts) const
{
    return parts.join(QStringLiteral(" || "));
}

QString SqlDialect::numberFromText(const QString &text, bool integer) const
{
    // A sign at most, then digits with one "." at most: GLOB, as SQLite has no
    // test of its own and CAST makes 0 of any word.
    const QString trimmed = QStringLiteral("trim(") + text + QLatin1Char(')');
    // ltrim strips every leading "+" and "-", so the length difference counts the signs. A
    // difference of at most 1 allows one sign.
    const QString unsigned_ = QStringLiteral("ltrim(") + trimmed + QStringLiteral(", '+-')");
    // For example, " -3.5 " passes. "+-3" fails the sign test, "." has no digit, "1e5" has a
    // character other than a digit or ".", and "1.2.3" has two dots.
    const QString isNumber = QStringLiteral("length(") + trimmed + QStringLiteral(") - length(") + unsigned_
        + QStringLiteral(") <= 1 and ") + unsigned_ + QStringLiteral(" glob '*[0-9]*' and ") + unsigned_
        + QStringLiteral(" not glob '*[^0-9.]*' and ") + unsigned_ + QStringLiteral(" not glob '*.*.*'");
    // Integer text exactly (a double holds 53 bits); decimal text to the
    // nearest, a half to the even neighbour as the import rounds.
    QString value;
    if (integer) {
        const QString real = QStringLiteral("CAST(") + trimmed + QStringLiteral(" AS REAL)");
        const QString truncated = QStringLiteral("CAST(") + real + QStringLiteral(" AS INTEGER)");
        // For text without a dot, the integer cast is exact. For an exact half, truncated +
        // truncated % 2 reaches the even neighbour: 2.5 gives 2 + 0 = 2, 3.5 gives 3 + 1 = 4, and
        // -3.5 gives -3 + (-1) = -4. Any other fraction uses round, so 2.7 gives 3.
        value = QStringLiteral("CASE WHEN ") + unsigned_ + QStringLiteral(" not glob '*.*' THEN CAST(") + trimmed
            + QStringLiteral(" AS INTEGER) WHEN abs(") + real + QStringLiteral(" - ") + truncated
            + QStringLiteral(") = 0.5 THEN ") + truncated + QStringLiteral(" + ") + truncated
            + QStringLiteral(" % 2 ELSE CAST(round(") + real + QStringLiteral(") AS INTEGER) END");
    } else {
        // Decimal text is cast to REAL and rounded to two places, so "7" gives 7.0.
        value = QStringLiteral("round(CAST(") + trimmed + QStringLiteral(" AS REAL), 2)");
    }
    // With no ELSE, text that failed the test yields NULL.
    return QStringLiteral("CASE WHEN ") + isNumber + QStringLiteral(" THEN ") + value + QStringLiteral(" END");
}

QString SqlDialect::joinedUpdate(
    const QString &target, const QString &source, const QString &assignments, const QString &condition) const
{
    // Both SQLite and PostgreSQL accept UPDATE ... FROM. The assignments and the condition must
    // name the tables as t and s.
    return QStringLiteral("UPDATE ") + target + QStringLiteral(" AS t SET ") + assignments + QStringLiteral(" FROM ")
        + source + QStringLiteral(" AS s WHERE ") + condition;
}

QString SqlDialect::firstFreeId(const QString &, const QString &) const
{
    // Empty means the engine hands out its ids itself.
    return QString();
}

QStringList SqlDialect::takeIdsUpTo(const QString &) const
{
    return {};
}

bool SqlDialect::tableNames(const QSqlDatabase &db, QStringList *names, QString *err) const
{
    *names = db.tables(QSql::AllTables);
    if (!db.lastError().isValid())
        return true;
    *err = db.lastError().databaseText().trimmed();
    if (err->isEmpty())
        *err = db.lastError().text();
    return false;
}

} // namespace shopcsv
