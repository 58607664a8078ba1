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
    virtual void insert(const QVariantList &row) = 0;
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

    void insert(const QVariantList &row) override
    {
        for (qsizetype i = 0; i < row.size(); ++i)
            m_insert.bindValue(m_marks.at(i), row.at(i));
        if (!m_insert.exec())
            throw StoreError(m_dm.failureText(m_insert.lastError()));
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
    CopyRows(TDm &dm, const QString &table, const QStringList &columns)
        : m_dm(dm)
        , m_statement(dm.dialect().statement(QStringLiteral("COPY ") + table + QStringLiteral(" (")
              + quotedNames(dm, columns).join(QLatin1Char(',')) + QStringLiteral(") FROM STDIN")))
    { }

    void insert(const QVariantList &row) override
    {
        m_line.resize(0);
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                m_line += QLatin1Char('\t');
            appendValue(row.at(i));
        }
        m_line += QLatin1Char('\n');
        m_data += m_line.toUtf8();
        if (++m_waiting >= RowsPerCopy)
            flush();
    }

    void flush() override
    {
        if (m_waiting == 0)
            return;
        QString err;
        const bool sent = CopyIn(m_dm.Adc(), m_statement, m_data, &err);
        m_data.resize(0);
        m_waiting = 0;
        if (!sent)
            throw StoreError(err);
    }

private:
    static constexpr int RowsPerCopy = 1000;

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

    TDm &m_dm;
    QString m_statement;
    QString m_line;
    QByteArray m_data;
    int m_waiting = 0;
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
    m_rows->insert(row);
}

void ItemRowInsert::flush()
{
    m_rows->flush();
}

} // namespace shopcsv
