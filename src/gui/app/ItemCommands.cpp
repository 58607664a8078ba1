/*
 * Runs the item commands against the active grid view and the data module. Each store-changing
 * command first gathers the selected bIDs or the selected category and bails out when either is
 * missing. It then calls one store operation inside a try. A StoreError's message goes to the
 * storeFailed callback and the command returns without refreshing. Otherwise it re-reads the item
 * lists through RefreshCurrentItems, which passes the focused row's key so the view can return to
 * that row.
 */
#include "gui/app/ItemCommands.h"

#include "core/content/PictureStore.h"
#include "core/store/CategoryStore.h"
#include "core/store/IdList.h"
#include "core/store/ItemListModel.h"
#include "core/store/ShopFormat.h"
#include "core/store/StoreError.h"
#include "gui/app/ItemGrid.h"
#include "gui/app/ItemPictures.h"
#include "gui/app/ItemTableView.h"
#include "gui/app/TMainFrm.h"
#include "gui/dialogs/UserPrompts.h"

#include <QGuiApplication>

namespace shopcsv {

ItemCommands::ItemCommands(TMainFrm &window, std::function<void(const QString &error)> storeFailed)
    : m_window(window)
    , m_storeFailed(std::move(storeFailed))
{ }

QString ItemCommands::SelectedItemIds() const
{
    // No active view, or a view with no list (the YA level), gives an empty result.
    const ItemTableView *view = m_window.ActiveItemView();
    const ItemListModel *list = view ? view->list() : nullptr;
    if (!list)
        return QString();
    const QList<int> rows = view->selectedRowNumbers();
    if (rows.isEmpty())
        return QString();
    QList<qint64> ids;
    ids.reserve(rows.size());
    // One columnValues call reads the bID of every selected row at once. The rows come ascending
    // and distinct from selectedRowNumbers.
    for (const QVariant &value : list->columnValues(QStringLiteral("bID"), rows)) {
        // A row that belongs to no item has nothing to tick or delete.
        if (!value.isNull())
            ids.append(value.toLongLong());
    }
    // For example, rows whose bIDs are 15, null and 42 give "15,42".
    return JoinIds(ids);
}

qint64 ItemCommands::FocusedKeyValue() const
{
    const ItemTableView *view = m_window.ActiveItemView();
    const ItemListModel *list = view ? view->list() : nullptr;
    if (!list)
        return 0;
    // The key column depends on the active level. A row-less or null value converts to 0.
    return list->currentValue(ItemGrid::keyColumnOf(m_window.cxGrid()->activeLevel())).toLongLong();
}

void ItemCommands::RefreshCurrentItems()
{
    // Without a selected category nothing is re-read.
    if (!m_window.SelectedCategory())
        return;
    RefreshItemLists(m_window.dm(), FocusedKeyValue(), ItemLists::All);
}

void ItemCommands::SelectAll()
{
    if (ItemTableView *view = m_window.ActiveItemView())
        view->selectAll();
}

void ItemCommands::SetTicks(TickMode mode)
{
    const QString ids = SelectedItemIds();
    const TCategory *category = m_window.SelectedCategory();
    // With nothing selected, or no category, the store is not touched.
    if (ids.isEmpty() || !category)
        return;
    try {
        // The category's TypeID is turned into the kind that the tick operation needs.
        SetCheckMarks(m_window.dm(), KindOfView(category->TypeID), ids, mode);
    } catch (const StoreError &e) {
        m_storeFailed(e.message());
        return;
    }
    RefreshCurrentItems();
}

void ItemCommands::UntickCategory()
{
    const TCategory *category = m_window.SelectedCategory();
    if (!category)
        return;
    try {
        // The category's ID is passed as its decimal text.
        ClearCheckMarks(m_window.dm(), QString::number(category->ID));
    } catch (const StoreError &e) {
        m_storeFailed(e.message());
        return;
    }
    RefreshCurrentItems();
}

void ItemCommands::DeleteSelected()
{
    // The question comes before the selection is read. Any answer other than No goes on.
    if (m_window.prompts().ask(&m_window, m_window.windowTitle(), QStringLiteral("您确定要删除选中的数据吗？"),
            QMessageBox::Yes | QMessageBox::No, UserPrompts::Icon::Information)
        == QMessageBox::No)
        return;
    const QString ids = SelectedItemIds();
    const TCategory *category = m_window.SelectedCategory();
    if (ids.isEmpty() || !category)
        return;
    try {
        DeleteItems(m_window.dm(), KindOfView(category->TypeID), ids);
    } catch (const StoreError &e) {
        m_storeFailed(e.message());
        return;
    }
    RefreshCurrentItems();
}

void ItemCommands::Refresh()
{
    // Pictures may have been put into the store meanwhile.
    m_window.itemPictures().forget();
    m_window.itemPictures().thumbnails().clear();
    RefreshCurrentItems();
}

void ItemCommands::TickMissingPictures()
{
    const TCategory *category = m_window.SelectedCategory();
    const GridLevel level = m_window.cxGrid()->activeLevel();
    // The YA level has no list, so there is nothing to tick.
    if (!category || level == GridLevel::YA)
        return;
    const ShopFormat format = ItemGrid::formatOf(level);
    PictureStore &store = m_window.itemPictures().store(format);
    // The store's lookups are dropped so the check sees the files present now.
    store.forget();
    qint64 ticked = 0;
    try {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        ticked = TickItemsMissingPictures(m_window.dm(), format, category->ID, store);
        // The wait cursor is restored on the normal path and again in the StoreError handler.
        QGuiApplication::restoreOverrideCursor();
    } catch (const StoreError &e) {
        QGuiApplication::restoreOverrideCursor();
        m_storeFailed(e.message());
        return;
    }
    // When nothing was ticked, the user is told so and the lists are not re-read.
    if (ticked == 0) {
        m_window.prompts().information(
            &m_window, m_window.windowTitle(), QStringLiteral("当前分类没有图片缺失的商品。"));
        return;
    }
    RefreshCurrentItems();
}

} // namespace shopcsv
