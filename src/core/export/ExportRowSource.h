#pragma once

#include "core/store/ExportRows.h"
#include "core/store/ShopFormat.h"

#include <QStringList>
#include <QVariant>

#include <optional>

namespace shopcsv {

class ProgressSink;
class TDm;

// The rows an export writes, in the format's export columns: the format's
// table is first filled from the common rows where a category lacks them, and
// a Taobao 5 export reads rows staged under a mark of its own, which finish()
// removes again. Every step throws StoreError.
class ExportRowSource
{
public:
    // categoryId 0 stands for all categories; onlyTicked keeps the ticked items.
    ExportRowSource(TDm &dm, ShopFormat format, qint64 categoryId, bool onlyTicked);
    ExportRowSource(const ExportRowSource &) = delete;
    ExportRowSource &operator=(const ExportRowSource &) = delete;

    // Fills the format's table where needed and stages Taobao 5 rows;
    // waiting shows a wait for the store's lock.
    void prepare(ProgressSink *waiting);
    // Starts reading the rows; gives their number.
    qint64 open();
    // The next row; false at the end (checkEnd tells a failure from the end).
    bool next() { return m_rows && m_rows->next(); }
    QVariant value(int column) const { return m_rows->value(column); }
    void checkEnd() const;
    // Removes the rows staged for the run, if any.
    void finish();

    const QStringList &columns() const { return m_columns; }

private:
    void copyLackingRows(ProgressSink *waiting);
    void stageTaobao5Rows();

    TDm &m_dm;
    ShopFormat m_format;
    qint64 m_categoryId;
    bool m_onlyTicked;
    QStringList m_columns;
    std::optional<qint64> m_stagingMark;
    std::optional<ExportRows> m_rows;
};

} // namespace shopcsv
