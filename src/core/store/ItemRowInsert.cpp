#include "core/store/ItemRowInsert.h"

#include "core/store/Sql.h"
#include "core/store/SqliteNative.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"

#include <QSqlError>

#include <sqlite3.h>

namespace shopcsv {

class ItemRowInsert::Rows
{
public:
    virtual ~Rows() = default;
    virtual void insert(const QVariantList &row) = 0;
    virtual void flush() { }
};

namespace {

QString insertStatement(const TDm &dm, const QString &table, const QStringList &columns, const QStringList &marks)
{
    // Quoted: 7天免邮包退 is no plain identifier.
    QStringList names;
    for (const QString &column : columns)
        names << dm.dialect().name(column);
    return QStringLiteral("insert into ") + table + QLatin1Char('(') + names.join(QLatin1Char(','))
        + QStringLiteral(") values(") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

class PreparedRows final : public ItemRowInsert::Rows
{
public:
    PreparedRows(TDm &dm, const QString &table, const QStringList &columns)
        : m_dm(dm)
        , m_insert(Sql::query(dm))
    {
        // Named marks, bound by name: binding by position costs QtSql ten
        // times more (it makes the mark's name from the number for every value).
        for (qsizetype i = 0; i < columns.size(); ++i)
            m_marks << QStringLiteral(":v") + QString::number(i);
        if (!m_insert.prepare(insertStatement(dm, table, columns, m_marks)))
            throw StoreError(dm.failureText(m_insert.lastError()));
    }

    void insert(const QVariantList &row) override
    {
        for (qsizetype i = 0; i < row.size(); ++i)
            m_insert.bindValue(m_marks.at(i), row.at(i));
        if (!m_insert.exec())
            throw StoreError(m_dm.failureText(m_insert.lastError()));
    }

private:
    TDm &m_dm;
    QSqlQuery m_insert;
    QStringList m_marks;
};

// The values bound as QSQLITE binds them, without its per-value lookups.
class SqliteRows final : public ItemRowInsert::Rows
{
public:
    SqliteRows(TDm &dm, sqlite3 *db, const QString &table, const QStringList &columns)
        : m_dm(dm)
        , m_db(db)
        , m_columns(int(columns.size()))
    {
        const QString statement = insertStatement(dm, table, columns, QStringList(columns.size(), QStringLiteral("?")));
        const int prepared
            = sqlite3_prepare16_v2(m_db, statement.utf16(), int(statement.size() * 2), &m_statement, nullptr);
        if (prepared != SQLITE_OK) {
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
            throw StoreError(
                dm.failureText(SqliteError(m_db, prepared, QStringLiteral("Unable to execute statement"))));
        }
    }

    ~SqliteRows() override { sqlite3_finalize(m_statement); }

    void insert(const QVariantList &row) override
    {
        static const QVariant none;
        for (int i = 0; i < m_columns; ++i) {
            const int bound = bind(i + 1, i < row.size() ? row.at(i) : none);
            if (bound != SQLITE_OK) {
                sqlite3_clear_bindings(m_statement);
                throw StoreError(
                    m_dm.failureText(SqliteError(m_db, bound, QStringLiteral("Unable to bind parameters"))));
            }
        }
        const int stepped = sqlite3_step(m_statement);
        // The texts were bound in place: no value may point into the row after it.
        const int reset = sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        if (stepped != SQLITE_DONE)
            throw StoreError(m_dm.failureText(SqliteError(m_db, reset, QStringLiteral("Unable to fetch row"))));
    }

private:
    int bind(int index, const QVariant &value)
    {
        if (value.isNull())
            return sqlite3_bind_null(m_statement, index);
        switch (value.typeId()) {
        case QMetaType::QString: {
            // A null text is a null, as QtSql has it.
            const auto *text = static_cast<const QString *>(value.constData());
            if (text->isNull())
                return sqlite3_bind_null(m_statement, index);
            return sqlite3_bind_text16(m_statement, index, text->utf16(), int(text->size() * 2), SQLITE_STATIC);
        }
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Char:
        case QMetaType::Bool:
        case QMetaType::UInt:
        case QMetaType::UShort:
            return sqlite3_bind_int64(m_statement, index, value.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            return sqlite3_bind_double(m_statement, index, value.toDouble());
        case QMetaType::QByteArray: {
            const auto *bytes = static_cast<const QByteArray *>(value.constData());
            return sqlite3_bind_blob(m_statement, index, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
        }
        default:
            break;
        }
        const QString text = value.toString();
        return sqlite3_bind_text16(m_statement, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
    }

    TDm &m_dm;
    sqlite3 *m_db;
    int m_columns;
    sqlite3_stmt *m_statement = nullptr;
};

} // namespace

ItemRowInsert::ItemRowInsert(TDm &dm, const QString &table, const QStringList &columns)
{
    if (sqlite3 *db = SqliteHandle(dm))
        m_rows = std::make_unique<SqliteRows>(dm, db, table, columns);
    else
        m_rows = std::make_unique<PreparedRows>(dm, table, columns);
}

ItemRowInsert::~ItemRowInsert() = default;

void ItemRowInsert::insert(const QVariantList &row)
{
    m_rows->insert(row);
}

void ItemRowInsert::flush()
{
    m_rows->flush();
}

} // namespace shopcsv
