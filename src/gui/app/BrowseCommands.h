#pragma once

#include "core/store/ShopFormat.h"
#include "gui/app/ItemGrid.h"

#include <functional>

namespace shopcsv {

class ItemCommands;
class TMainFrm;

// Shows the selected category in another format's view. Rows of a format
// are built from the common rows the first time only; later they are shown
// as they are, even when the common rows changed since.
class BrowseCommands
{
public:
    // storeFailed receives the reason of a copy that failed.
    BrowseCommands(TMainFrm &window, ItemCommands &items, std::function<void(const QString &error)> storeFailed);

    void BrowseAs(ShopFormat format, int viewType, GridLevel level);

private:
    TMainFrm &m_window;
    ItemCommands &m_items;
    std::function<void(const QString &error)> m_storeFailed;
};

} // namespace shopcsv
