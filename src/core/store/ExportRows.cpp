/*
 * Reads one format's table for a shop file. The constructor builds a single from-and-where clause,
 * which open uses twice: once to count the rows, once to select the export columns ordered by the
 * table's key. next, value and checkEnd then walk that one query. open must be called first;
 * before it, next returns false and value returns an empty QVariant.
 */
#include "core/store/ExportRows.h"

#include "core/store/Schema.h"
#include "core/store/ShopFormat.h"
#include "core/store/Sql.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"

#include <QSqlError>

namespace shopcsv {

ExportRows::ExportRows(TDm &dm, ShopFormat format, qint64 categoryId, bool onlyTicked)
    : m_dm(dm)
    , m_format(format)
{
    // The where 1= 1 lets each later filter be appended as one more and-clause, whichever filters
    // apply.
    m_fromAndWhere = QStringLiteral(" from ") + TableNameOfKind(format) + QStringLiteral("  where 1= 1");
    // Any nonzero id selects that one cID, a negative staging mark included.
    if (categoryId != 0)
        m_fromAndWhere += QStringLiteral("\n and cID= ") + QString::number(categoryId);
    else // not the rows of an import that has not finished (a hidden category)
        m_fromAndWhere
            += QStringLiteral("\n and (cID is null or cID not in (select cID from Category where isVisible = 0))");
    if (onlyTicked)
        m_fromAndWhere += QStringLiteral("\n and ") + dm.dialect().isTrue(QStringLiteral("选择"));
}

ExportRows::~ExportRows() = default;

qint64 ExportRows::open()
{
    // The count runs as its own statement with the same clause, before any row is read.
    const qint64 count = Sql::scalar(m_dm, QStringLiteral("select count(*)") + m_fromAndWhere).toLongLong();
    // A server returns rows in no order of its own unless asked.
    QString order;
    // A table with no schema entry gets no order by clause.
    if (const TableSchema *table = FindTableSchema(TableNameOfKind(m_format)))
        order = QStringLiteral(" order by ") + table->key;
    m_query = std::make_unique<StoreQuery>(m_dm);
    if (!m_query->exec(SelectListOfKind(m_format, true, m_dm.dialect()) + m_fromAndWhere + order))
        throw StoreError(m_dm.failureText(m_query->lastError()));
    return count;
}

bool ExportRows::next()
{
    return m_query && m_query->next();
}

QVariant ExportRows::value(int column) const
{
    return m_query ? m_query->value(column) : QVariant();
}

void ExportRows::checkEnd() const
{
    if (m_query && m_query->lastError().isValid())
        throw StoreError(m_dm.failureText(m_query->lastError()));
}

} // namespace shopcsv
