#include "core/store/ItemRowInsert.h"

#include "core/store/PostgresClient.h"
#include "core/store/Sql.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"

#include <QSqlError>

namespace shopcsv {

class ItemRowInsert::Rows
{
public:
    virtual ~Rows() = default;
    // row: the row's place among all rows given.
    virtual void insert(const QVariantList &values, qint64 row) = 0;
    virtual void flush() { }
};

namespace {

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
        if (!m_insert.prepare(QStringLiteral("insert into ") + table + QLatin1Char('(')
                + quotedNames(dm, columns).join(QLatin1Char(',')) + QStringLiteral(") values(")
                + m_marks.join(QLatin1Char(',')) + QLatin1Char(')')))
            throw StoreError(dm.failureText(m_insert.lastError()));
    }

    void insert(const QVariantList &values, qint64 row) override
    {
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
        m_line.resize(0);
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (i > 0)
                m_line += QLatin1Char('\t');
            appendValue(values.at(i));
        }
        m_line += QLatin1Char('\n');
        m_data += m_line.toUtf8();
        if (m_waiting.isEmpty())
            m_firstWaiting = row;
        m_waiting.append(values);
        if (m_waiting.size() >= RowsPerCopy)
            flush();
    }

    void flush() override
    {
        if (m_waiting.isEmpty())
            return;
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
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const qint64 row = m_firstWaiting + i;
            savepoint(QStringLiteral("SAVEPOINT shopcsv_row"), row);
            try {
                m_oneByOne.insert(rows.at(i), row);
            } catch (const RowRefusedError &) {
                savepoint(QStringLiteral("ROLLBACK TO SAVEPOINT shopcsv_row"), row);
                savepoint(QStringLiteral("RELEASE SAVEPOINT shopcsv_rows"), row);
                throw;
            }
            savepoint(QStringLiteral("RELEASE SAVEPOINT shopcsv_row"), row);
        }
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
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            m_line += QString::number(value.toLongLong());
            return;
        case QMetaType::Double:
            m_line += QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
            return;
        case QMetaType::Bool:
            m_line += value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
            return;
        default:
            break;
        }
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

} // namespace

ItemRowInsert::ItemRowInsert(TDm &dm, const QString &table, const QStringList &columns)
{
    if (dm.Adc().driverName() == u"QPSQL")
        m_rows = std::make_unique<CopyRows>(dm, table, columns);
    else
        m_rows = std::make_unique<PreparedRows>(dm, table, columns);
}

ItemRowInsert::~ItemRowInsert() = default;

void ItemRowInsert::insert(const QVariantList &row)
{
    m_rows->insert(row, m_inserted++);
}

void ItemRowInsert::flush()
{
    m_rows->flush();
}

} // namespace shopcsv
