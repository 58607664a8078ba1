#include "core/store/PostgresDialect.h"

#include "core/store/Schema.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace shopcsv {

namespace {

// The schema's names by their lower-case form.
struct SchemaNames
{
    QHash<QString, QString> tables;
    // Per table (lower case) its columns; a name may differ by table only in
    // case (PPData.id and BabyData.ID), so a column is looked up in the
    // tables the statement names first.
    QHash<QString, QHash<QString, QString>> columns;
    QStringList tableOrder; // lower case, as the schema lists them
};

const SchemaNames &schemaNames()
{
    static const SchemaNames names = [] {
        SchemaNames n;
        for (const TableSchema &table : RequiredTables()) {
            const QString key = table.name.toLower();
            n.tables.insert(key, table.name);
            n.tableOrder << key;
            QHash<QString, QString> &columns = n.columns[key];
            for (const ColumnDef &column : table.columns)
                columns.insert(column.name.toLower(), column.name);
        }
        return n;
    }();
    return names;
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() >= 0x80;
}

struct NameToken
{
    qsizetype start = 0;
    qsizetype length = 0; // of the text replaced, brackets included
    QString name;
    bool bracketed = false;
    bool quoted = false; // already in the engine's form: never rewritten
};

// The names of a statement, outside its texts and quoted names; a named
// placeholder (:v0) is no name.
QList<NameToken> namesOf(const QString &text)
{
    QList<NameToken> names;
    const qsizetype size = text.size();
    qsizetype at = 0;
    while (at < size) {
        const QChar c = text.at(at);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype start = at;
            ++at;
            while (at < size) {
                if (text.at(at) == c) {
                    if (at + 1 < size && text.at(at + 1) == c) {
                        at += 2;
                        continue;
                    }
                    break;
                }
                ++at;
            }
            ++at;
            // A quoted table name tells which table the statement's columns belong to.
            if (c == QLatin1Char('"')) {
                const qsizetype end = std::min(at, size);
                QString name = text.mid(start + 1, end - start - 2);
                name.replace(QStringLiteral("\"\""), QStringLiteral("\""));
                names.append({ start, end - start, name, false, true });
            }
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = text.indexOf(QLatin1Char(']'), at + 1);
            const qsizetype end = close < 0 ? size : close;
            names.append({ at, end - at + (close < 0 ? 0 : 1), text.mid(at + 1, end - at - 1), true });
            at = end + 1;
        } else if (isNameChar(c)) {
            const qsizetype start = at;
            while (at < size && isNameChar(text.at(at)))
                ++at;
            const bool placeholder = start > 0 && text.at(start - 1) == QLatin1Char(':')
                && (start < 2 || text.at(start - 2) != QLatin1Char(':'));
            if (!placeholder)
                names.append({ start, at - start, text.mid(start, at - start), false });
        } else {
            ++at;
        }
    }
    return names;
}

QString quoted(const QString &name)
{
    QString text = name;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString PostgresDialect::statement(const QString &text) const
{
    const SchemaNames &schema = schemaNames();
    const QList<NameToken> names = namesOf(text);
    QStringList named; // the tables the statement names, lower case
    for (const NameToken &token : names) {
        const QString key = token.name.toLower();
        if (schema.tables.contains(key) && !named.contains(key))
            named << key;
    }
    QString result;
    result.reserve(text.size() + text.size() / 4);
    qsizetype copied = 0;
    for (const NameToken &token : names) {
        if (token.quoted)
            continue;
        const QString key = token.name.toLower();
        QString spelled = schema.tables.value(key);
        if (spelled.isEmpty()) {
            for (const QString &table : named + schema.tableOrder) {
                spelled = schema.columns.value(table).value(key);
                if (!spelled.isEmpty())
                    break;
            }
        }
        if (spelled.isEmpty() && token.bracketed)
            spelled = token.name;
        if (spelled.isEmpty())
            continue;
        result += QStringView(text).mid(copied, token.start - copied);
        result += quoted(spelled);
        copied = token.start + token.length;
    }
    result += QStringView(text).mid(copied);
    return result;
}

QString PostgresDialect::createTable(const TableSchema &table) const
{
    QStringList parts;
    for (const ColumnDef &column : table.columns) {
        QString type;
        switch (column.type) {
        case ColumnType::AutoIncrement:
            type = QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY");
            break;
        case ColumnType::Integer:
            type = QStringLiteral("BIGINT");
            break;
        case ColumnType::Decimal:
            type = QStringLiteral("NUMERIC(14,2)");
            break;
        case ColumnType::Text:
        case ColumnType::Memo:
            type = QStringLiteral("TEXT");
            break;
        case ColumnType::Bit:
            // Jet's Yes/No column is never empty: a row that names no value holds false.
            type = QStringLiteral("SMALLINT DEFAULT 0");
            break;
        }
        parts << name(column.name) + QLatin1Char(' ') + type;
    }
    parts << QStringLiteral("PRIMARY KEY(") + name(table.key) + QLatin1Char(')');
    return QStringLiteral("CREATE TABLE ") + name(table.name) + QLatin1Char('(') + parts.join(QStringLiteral(", "))
        + QLatin1Char(')');
}

QString PostgresDialect::createIndex(const QString &table, const QString &columns) const
{
    // An SQLite index holds the row's key after its columns, so rows of one
    // category come in key order; here the key is named.
    const TableSchema *schema = FindTableSchema(table);
    QStringList names = columns.split(QLatin1Char(','));
    for (QString &column : names)
        column = column.trimmed();
    if (schema && !names.contains(schema->key, Qt::CaseInsensitive))
        return SqlDialect::createIndex(table, columns + QStringLiteral(", ") + schema->key);
    return SqlDialect::createIndex(table, columns);
}

QStringList PostgresDialect::sessionSetup() const
{
    // "Already exists, skipping" and the like are no news.
    return { QStringLiteral("SET client_min_messages = warning") };
}

QStringList PostgresDialect::writeLock(int wait, int then) const
{
    // One lock for the store's writers (a database is one store), held to the
    // transaction's end. The waits are the transaction's own (LOCAL): a
    // rollback would undo a plain SET.
    return { QStringLiteral("SET LOCAL lock_timeout = ") + QString::number(std::max(wait, 1)),
        QStringLiteral("SELECT pg_advisory_xact_lock(7350183642571296611)"),
        QStringLiteral("SET LOCAL lock_timeout = ") + QString::number(std::max(then, 1)) };
}

QString PostgresDialect::lockWait(int milliseconds) const
{
    // 0 would wait for ever.
    return QStringLiteral("SET lock_timeout = ") + QString::number(std::max(milliseconds, 1));
}

bool PostgresDialect::lockBusy(const QSqlError &error) const
{
    return error.nativeErrorCode() == u"55P03"; // lock_not_available
}

QString PostgresDialect::fileFailureReason(const QSqlError &error, const QString &) const
{
    const QString state = error.nativeErrorCode();
    if (state == u"55P03")
        return QStringLiteral("数据库正被另一个程序写入，等待超时");
    if (state == u"53100")
        return QStringLiteral("数据库服务器的磁盘空间不足");
    if (state == u"42501")
        return QStringLiteral("没有写入权限");
    if (state.startsWith(u"08") || state == u"57P01" || state == u"57P02" || state == u"57P03")
        return QStringLiteral("与数据库服务器的连接中断了");
    return QString();
}

QString PostgresDialect::iif(const QString &condition, const QString &whenTrue, const QString &whenFalse) const
{
    return QStringLiteral("CASE WHEN ") + condition + QStringLiteral(" THEN ") + whenTrue + QStringLiteral(" ELSE ")
        + whenFalse + QStringLiteral(" END");
}

QString PostgresDialect::textFromDecimal(const QString &number) const
{
    return QStringLiteral("trim_scale(") + number + QStringLiteral(")::text");
}

QString PostgresDialect::replaceFlags(const QString &list, const QList<std::pair<QChar, QChar>> &steps) const
{
    // Matches do not overlap and the next search starts after one, as in the
    // program's scan.
    QString expression = list;
    for (const auto &[from, to] : steps) {
        expression = QStringLiteral("regexp_replace(") + expression + QStringLiteral(", ':") + from
            + QStringLiteral(":([0-9]):', ':") + to + QStringLiteral(":\\1:', 'g')");
    }
    return expression;
}

QString PostgresDialect::ascending(const QString &column) const
{
    return column + QStringLiteral(" NULLS FIRST");
}

QString PostgresDialect::numberFromText(const QString &text, bool integer) const
{
    const QString trimmed = QStringLiteral("btrim(") + text + QLatin1Char(')');
    QString value;
    if (integer) {
        // Beyond 64 bits the nearest 64-bit value, as SQLite's CAST gives.
        const QString number = QStringLiteral("greatest(least(") + trimmed
            + QStringLiteral("::numeric, 9223372036854775807), -9223372036854775808)");
        const QString truncated = QStringLiteral("trunc(") + number + QLatin1Char(')');
        // A half to the even neighbour, as the import rounds.
        value = QStringLiteral("(CASE WHEN abs(") + number + QStringLiteral(" - ") + truncated
            + QStringLiteral(") = 0.5 THEN ") + truncated + QStringLiteral(" + mod(") + truncated
            + QStringLiteral(", 2) ELSE round(") + number + QStringLiteral(") END)::bigint");
    } else {
        // NUMERIC(14,2) refuses more: null, as Jet sets a field it cannot convert.
        const QString rounded = QStringLiteral("round(") + trimmed + QStringLiteral("::numeric, 2)");
        value = QStringLiteral("CASE WHEN abs(") + rounded + QStringLiteral(") < 1000000000000 THEN ") + rounded
            + QStringLiteral(" END");
    }
    return QStringLiteral("CASE WHEN ") + trimmed + QStringLiteral(" ~ '^[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)$' THEN ")
        + value + QStringLiteral(" END");
}

bool PostgresDialect::tableNames(const QSqlDatabase &db, QStringList *names, QString *err) const
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    names->clear();
    // The catalog, not information_schema, which hides the tables a user may not read.
    if (!query.exec(QStringLiteral("SELECT tablename FROM pg_catalog.pg_tables "
                                   "WHERE schemaname = current_schema() ORDER BY tablename"))) {
        *err = query.lastError().databaseText().trimmed();
        return false;
    }
    while (query.next())
        names->append(query.value(0).toString());
    return true;
}

} // namespace shopcsv
