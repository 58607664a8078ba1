#include "core/store/ExportRows.h"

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
    m_fromAndWhere = QStringLiteral(" from ") + TableNameOfKind(format) + QStringLiteral("  where 1= 1");
    if (categoryId != 0)
        m_fromAndWhere += QStringLiteral("\n and cID= ") + QString::number(categoryId);
    if (onlyTicked)
        m_fromAndWhere += QStringLiteral("\n and ") + dm.dialect().isTrue(QStringLiteral("选择"));
}

qint64 ExportRows::open()
{
    const qint64 count = Sql::scalar(m_dm, QStringLiteral("select count(*)") + m_fromAndWhere).toLongLong();
    m_query = Sql::query(m_dm);
    if (!m_query.exec(SelectListOfKind(m_format, true) + m_fromAndWhere))
        throw StoreError(m_dm.failureText(m_query.lastError()));
    return count;
}

void ExportRows::checkEnd() const
{
    if (m_query.lastError().isValid())
        throw StoreError(m_dm.failureText(m_query.lastError()));
}

} // namespace shopcsv
