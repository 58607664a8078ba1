/*
 * Switches the main window's grid to another shop format's view for the selected category. When
 * that format has no rows for the category, they are first copied from the common table. Copy
 * failures are passed to the callback given at construction.
 */
#include "gui/app/BrowseCommands.h"

#include "core/store/CategoryStore.h"
#include "core/store/FormatCopies.h"
#include "core/store/ItemOperations.h"
#include "core/store/StoreError.h"
#include "gui/app/ItemCommands.h"
#include "gui/app/TMainFrm.h"

namespace shopcsv {

BrowseCommands::BrowseCommands(
    TMainFrm &window, ItemCommands &items, std::function<void(const QString &error)> storeFailed)
    : m_window(window)
    , m_items(items)
    , m_storeFailed(std::move(storeFailed))
{ }

void BrowseCommands::BrowseAs(ShopFormat format, int viewType, GridLevel level)
{
    TCategory *category = m_window.SelectedCategory();
    if (!category)
        return;
    if (!CategoryHasItems(m_window.dm(), format, category->ID)) {
        // A failed copy is only noted; the view is switched all the same.
        try {
            CopyFromCommonTable(m_window.dm(), format, QString::number(category->ID));
        } catch (const StoreError &e) {
            m_storeFailed(e.message());
        }
        m_items.RefreshCurrentItems();
    }
    // The view type is set only on the category record the window holds; this method writes
    // nothing about it to the store.
    category->TypeID = viewType;
    m_window.cxGrid()->setActiveLevel(level);
}

} // namespace shopcsv
