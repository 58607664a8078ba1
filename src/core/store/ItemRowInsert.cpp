/*
 * Appends rows to a table through one of three Rows implementations, chosen by the constructor:
 * batched COPY on a QPSQL connection, direct sqlite3 binding when a native SQLite handle is
 * available, and a QtSql prepared insert otherwise. ItemRowInsert numbers every row it is given
 * from 0 and passes that number down, so a refused row can be named in RowRefusedError. Only the
 * COPY path holds rows back, which is why flush matters before commit.
 */
#include "core/store/ItemRowInsert.h"

#include "core/config/TextUtils.h"
#include "core/store/PostgresClient.h"
#include "core/store/Sql.h"
#include "core/store/SqliteNative.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"

#include <QSqlError>

#include <sqlite3.h>

namespace shopcsv {

// Stores or queues one row per insert; the default flush does nothing, since the prepared and
// SQLite kinds store each row at once.
class ItemRowInsert::Rows
{
public:
    virtual ~Rows() = default;
    // row: the row's place among all rows given.
    virtual void insert(const QVariantList &values, qint64 row) = 0;
    virtual void flush() { }
};

namespace {

// Names keep the columns' order, so they line up with each row's values.
QStringList quotedNames(const TDm &dm, const QStringList &columns)
{
    // Quoted: 7天免邮包退 is no plain identifier.
    QStringList names;
    for (const QString &column : columns)
        names << dm.dialect().name(column);
    return names;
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
        // A missing table or column fails here, before any row is given.
        if (!m_insert.prepare(QStringLiteral("insert into ") + table + QLatin1Char('(')
                + quotedNames(dm, columns).join(QLatin1Char(',')) + QStringLiteral(") values(")
                + m_marks.join(QLatin1Char(',')) + QLatin1Char(')')))
            throw StoreError(dm.failureText(m_insert.lastError()));
    }

    void insert(const QVariantList &values, qint64 row) override
    {
        // Value i goes to mark :vi, so values must come in column order.
        for (qsizetype i = 0; i < values.size(); ++i)
            m_insert.bindValue(m_marks.at(i), values.at(i));
        if (!m_insert.exec())
            throw RowRefusedError(m_dm.failureText(m_insert.lastError()), row);
    }

private:
    TDm &m_dm;
    StoreQuery m_insert;
    QStringList m_marks;
};

// COPY sends a batch of rows at once: a prepared insert waits for the server
// once per row.
class CopyRows final : public ItemRowInsert::Rows
{
public:
    // The prepared insert tells a missing table or column at once, and finds
    // the row a failed COPY stumbled on.
    CopyRows(TDm &dm, const QString &table, const QStringList &columns)
        : m_dm(dm)
        , m_statement(dm.dialect().statement(QStringLiteral("COPY ") + table + QStringLiteral(" (")
              + quotedNames(dm, columns).join(QLatin1Char(',')) + QStringLiteral(") FROM STDIN")))
        , m_oneByOne(dm, table, columns)
    { }

    void insert(const QVariantList &values, qint64 row) override
    {
        // m_line is reused as each row's buffer: tab-separated values ending in a newline,
        // appended as UTF-8 to m_data. The values "x", null and "a<TAB>b" give x, TAB, \N, TAB,
        // a\tb and a newline.
        m_line.resize(0);
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (i > 0)
                m_line += QLatin1Char('\t');
            appendValue(values.at(i));
        }
        m_line += QLatin1Char('\n');
        m_data += m_line.toUtf8();
        // The first queued row's number is kept, so a failed batch can name its rows as
        // m_firstWaiting plus their offset.
        if (m_waiting.isEmpty())
            m_firstWaiting = row;
        m_waiting.append(values);
        // At 1000 waiting rows the batch goes at once: rows 0 to 999 are sent on the thousandth
        // insert, later ones wait for the next batch or flush.
        if (m_waiting.size() >= RowsPerCopy)
            flush();
    }

    void flush() override
    {
        if (m_waiting.isEmpty())
            return;
        // The queue and data are taken out before sending, so a throw below leaves nothing that a
        // later flush would send again.
        const QList<QVariantList> rows = std::move(m_waiting);
        m_waiting.clear();
        const QByteArray data = std::move(m_data);
        m_data.clear();
        // A failed statement fails the whole transaction there: the batch
        // goes back to its savepoint, and the rows go again one by one, so
        // that those before a refused row stay as they do on SQLite.
        savepoint(QStringLiteral("SAVEPOINT shopcsv_rows"), m_firstWaiting);
        QString err;
        if (CopyIn(m_dm.Adc(), m_statement, data, &err)) {
            savepoint(QStringLiteral("RELEASE SAVEPOINT shopcsv_rows"), m_firstWaiting);
            return;
        }
        savepoint(QStringLiteral("ROLLBACK TO SAVEPOINT shopcsv_rows"), m_firstWaiting);
        // With a batch starting at row 2000, its fourth row is retried as row 2003, each in its
        // own savepoint.
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const qint64 row = m_firstWaiting + i;
            savepoint(QStringLiteral("SAVEPOINT shopcsv_row"), row);
            try {
                m_oneByOne.insert(rows.at(i), row);
            } catch (const RowRefusedError &) {
                // Both savepoints are unwound before rethrowing, so the transaction stays usable
                // and keeps the batch's rows before the refused one.
                savepoint(QStringLiteral("ROLLBACK TO SAVEPOINT shopcsv_row"), row);
                savepoint(QStringLiteral("RELEASE SAVEPOINT shopcsv_rows"), row);
                throw;
            }
            savepoint(QStringLiteral("RELEASE SAVEPOINT shopcsv_row"), row);
        }
        // Reached when COPY failed yet every row went in alone; the batch's savepoint is released
        // with all rows kept.
        savepoint(QStringLiteral("RELEASE SAVEPOINT shopcsv_rows"), m_firstWaiting);
    }

private:
    static constexpr qsizetype RowsPerCopy = 1000;

    // A value in COPY's text format: \N for null, texts with their
    // backslashes, TABs and line breaks escaped.
    void appendValue(const QVariant &value)
    {
        if (value.isNull()) {
            m_line += QStringLiteral("\\N");
            return;
        }
        // A value AppendNativeNumber has written needs no text escaping.
        if (AppendNativeNumber(m_line, value))
            return;
        const QString text = value.toString();
        for (const QChar c : text) {
            switch (c.unicode()) {
            case u'\\':
                m_line += QStringLiteral("\\\\");
                break;
            case u'\t':
                m_line += QStringLiteral("\\t");
                break;
            case u'\n':
                m_line += QStringLiteral("\\n");
                break;
            case u'\r':
                m_line += QStringLiteral("\\r");
                break;
            case u'\0':
                break; // a server's text holds no NUL
            default:
                m_line += c;
            }
        }
    }

    // A failing savepoint statement is reported as a refusal of the given row, so callers see only
    // one kind of error.
    void savepoint(const QString &statement, qint64 row)
    {
        QString err;
        if (!Sql::exec(m_dm, statement, &err))
            throw RowRefusedError(err, row);
    }

    TDm &m_dm;
    QString m_statement;
    PreparedRows m_oneByOne;
    QString m_line;
    QByteArray m_data;
    QList<QVariantList> m_waiting;
    qint64 m_firstWaiting = 0;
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
        const QString statement = QStringLiteral("insert into ") + table + QLatin1Char('(')
            + quotedNames(dm, columns).join(QLatin1Char(',')) + QStringLiteral(") values(")
            + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
        // The length is given in bytes, two per UTF-16 unit. On failure the statement is finalized
        // and set to null, so the destructor's finalize has nothing left to release.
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

    void insert(const QVariantList &values, qint64 row) override
    {
        static const QVariant none;
        // Exactly m_columns parameters are bound; missing values bind as null, so five columns and
        // three values leave parameters 4 and 5 null.
        for (int i = 0; i < m_columns; ++i) {
            const int bound = bind(i + 1, i < values.size() ? values.at(i) : none);
            if (bound != SQLITE_OK) {
                sqlite3_clear_bindings(m_statement);
                throw RowRefusedError(
                    m_dm.failureText(SqliteError(m_db, bound, QStringLiteral("Unable to bind parameters"))), row);
            }
        }
        const int stepped = sqlite3_step(m_statement);
        // The texts were bound in place: no value may point into the row after it.
        const int reset = sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        // The message uses reset's code, which repeats the error of the failed step.
        if (stepped != SQLITE_DONE)
            throw RowRefusedError(
                m_dm.failureText(SqliteError(m_db, reset, QStringLiteral("Unable to fetch row"))), row);
    }

private:
    // Texts and blobs are bound with SQLITE_STATIC, pointing into the caller's QVariant without a
    // copy, which is valid only until insert resets the statement. Integer kinds are widened to 64
    // bits; any other type falls through to a converted string, which is temporary and so is bound
    // with SQLITE_TRANSIENT, making SQLite copy it.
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
    // The driver decides the kind of Rows: COPY on PostgreSQL, direct binding when a native SQLite
    // handle exists, QtSql otherwise.
    if (dm.Adc().driverName() == u"QPSQL")
        m_rows = std::make_unique<CopyRows>(dm, table, columns);
    else if (sqlite3 *db = SqliteHandle(dm))
        m_rows = std::make_unique<SqliteRows>(dm, db, table, columns);
    else
        m_rows = std::make_unique<PreparedRows>(dm, table, columns);
}

ItemRowInsert::~ItemRowInsert() = default;

void ItemRowInsert::insert(const QVariantList &row)
{
    // The counter advances even for a refused row, and the post-increment makes the first row
    // given row 0.
    m_rows->insert(row, m_inserted++);
}

void ItemRowInsert::flush()
{
    // Only CopyRows has rows waiting; for the other kinds this does nothing.
    m_rows->flush();
}

} // namespace shopcsv
