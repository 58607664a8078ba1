#include "core/export/ExportRowSource.h"

#include "core/store/FormatCopies.h"
#include "core/store/IdList.h"
#include "core/store/ItemOperations.h"
#include "core/store/TDm.h"

namespace shopcsv {

ExportRowSource::ExportRowSource(TDm &dm, ShopFormat format, qint64 categoryId, bool onlyTicked)
    : m_dm(dm)
    , m_format(format)
    , m_categoryId(categoryId)
    , m_onlyTicked(onlyTicked)
    , m_columns(ColumnsOfKind(format, true))
{ }

void ExportRowSource::prepare(ProgressSink *waiting)
{
    copyLackingRows(waiting);
    if (m_format == ShopFormat::Taobao5)
        stageTaobao5Rows();
}

qint64 ExportRowSource::open()
{
    m_rows.emplace(m_dm, m_format, m_stagingMark ? *m_stagingMark : m_categoryId, m_onlyTicked);
    return m_rows->open();
}

void ExportRowSource::checkEnd() const
{
    if (m_rows)
        m_rows->checkEnd();
}

void ExportRowSource::finish()
{
    if (!m_stagingMark)
        return;
    const qint64 mark = *m_stagingMark;
    m_stagingMark.reset();
    ClearStaging(m_dm, mark);
}

// The format's table holds the category's items afterwards.
void ExportRowSource::copyLackingRows(ProgressSink *waiting)
{
    // Asked again under the write lock: two runs on categories that only
    // have common rows copy them once.
    const auto lacking = [&] {
        if (m_categoryId == 0)
            return CategoriesLackingItems(m_dm, m_format);
        return CategoryHasItems(m_dm, m_format, m_categoryId) ? QString() : QString::number(m_categoryId);
    };
    if (lacking().isEmpty())
        return;
    StoreTransaction transaction(m_dm, waiting);
    const QString ids = lacking();
    if (!ids.isEmpty())
        CopyFromCommonTable(m_dm, m_format, ids);
    transaction.commit();
}

// The Taobao rows to export go into the staging table under the run's own
// mark. All categories stage every category that has Taobao rows.
void ExportRowSource::stageTaobao5Rows()
{
    m_stagingMark = NewStagingMark();
    const QString idList
        = m_categoryId != 0 ? QString::number(m_categoryId) : JoinIds(CategoriesWithItems(m_dm, ShopFormat::Taobao4));
    if (!idList.isEmpty())
        CopyBabyDataToStaging(m_dm, idList, *m_stagingMark);
}

} // namespace shopcsv
