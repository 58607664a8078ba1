#pragma once

#include "core/store/ItemOperations.h"

#include <QString>

#include <functional>

namespace shopcsv {

class TMainFrm;

// The commands on the items of the shown grid view: select all, tick,
// untick and reverse the selected rows, untick the whole category, tick the
// items that lack a picture, delete, refresh. A store operation that fails is told to storeFailed and leaves the
// grid as it was.
class ItemCommands
{
public:
    ItemCommands(TMainFrm &window, std::function<void(const QString &error)> storeFailed);

    // The bIDs of the rows selected in the shown view, joined by ",". Read in
    // one pass over the list, so a selection of every row of a large category
    // costs one query, not one per row.
    QString SelectedItemIds() const;
    // The key of the focused row of the shown view: its list's own key column
    // (bID, ID or pID), 0 without a row.
    qint64 FocusedKeyValue() const;
    // Re-reads the item lists and returns to the focused row (when a category is selected).
    void RefreshCurrentItems();

    void SelectAll();
    void SetTicks(TickMode mode);
    void UntickCategory();
    void DeleteSelected();
    void Refresh();
    // Ticks the items of the category that name a picture the store lacks,
    // in the format of the shown view; says so when there are none.
    void TickMissingPictures();

private:
    TMainFrm &m_window;
    std::function<void(const QString &error)> m_storeFailed;
};

} // namespace shopcsv
