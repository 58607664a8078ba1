/*
 * Implements the category tree commands of the main window. Each reads the selected tree node or
 * its record, asks the user through the window's prompts, changes the store through the category
 * store routines, then mirrors the change in the tree widget. Add, AddChild, Rename and Copy run
 * inside reportFailure, which turns a StoreError into an information prompt. Delete and Clear do
 * not, so their errors reach the caller. After a delete or clear, the item lists are refreshed
 * using the focused item's key, read before the store changes.
 */
#include "gui/app/CategoryCommands.h"

#include "core/config/Messages.h"
#include "core/store/CategoryStore.h"
#include "core/store/ItemListModel.h"
#include "core/store/StoreError.h"
#include "gui/app/ItemCommands.h"
#include "gui/app/TMainFrm.h"
#include "gui/dialogs/TEditCatFrm.h"
#include "gui/dialogs/UserPrompts.h"
#include "gui/widgets/CategoryTreeRoutines.h"
#include "gui/widgets/CategoryTreeWidget.h"

namespace shopcsv {

namespace {

// Keeps a widget from repainting for a scope.
class NoRepaint
{
public:
    // Updates stay off until the destructor runs, also when the scope is left by an exception, so
    // Delete's tree edits cause a single repaint.
    explicit NoRepaint(QWidget &widget)
        : m_widget(widget)
    {
        m_widget.setUpdatesEnabled(false);
    }
    ~NoRepaint() { m_widget.setUpdatesEnabled(true); }
    NoRepaint(const NoRepaint &) = delete;
    NoRepaint &operator=(const NoRepaint &) = delete;

private:
    QWidget &m_widget;
};

} // namespace

CategoryCommands::CategoryCommands(TMainFrm &window, ItemCommands &items)
    : m_window(window)
    , m_items(items)
{ }

void CategoryCommands::reportFailure(const QString &failureText, const std::function<void()> &command)
{
    try {
        command();
    } catch (const StoreError &e) {
        m_window.prompts().information(&m_window, m_window.windowTitle(), failureText + e.message());
    }
}

void CategoryCommands::Add()
{
    reportFailure(QStringLiteral("添加数据分类失败，原因："), [this] {
        const std::optional<QString> name
            = TEditCatFrm::ask(m_window.prompts(), &m_window, QStringLiteral("添加数据分类"));
        if (!name)
            return;
        CategoryTreeWidget &tree = *m_window.tvwCat();
        CategoryTreeItem *selected = tree.selectedItem();
        // The new node goes under the selected node's parent, making it a sibling. With no
        // selection, or a top-level one, nodeOf receives null.
        AddCategoryNode(
            m_window.dm(), *name, tree, CategoryTreeWidget::nodeOf(selected ? selected->parent() : nullptr));
    });
}

void CategoryCommands::AddChild()
{
    CategoryTreeItem *selected = m_window.tvwCat()->selectedItem();
    if (!selected)
        return;
    // The depth limit is checked before the name dialog, so a node already at MaxCategoryDepth
    // never opens it.
    if (selected->depth() >= MaxCategoryDepth) {
        m_window.prompts().information(
            &m_window, m_window.windowTitle(), QStringLiteral("很抱歉，只能添加两层子分类！"));
        return;
    }
    reportFailure(QStringLiteral("添加子分类失败，原因："), [this, selected] {
        const std::optional<QString> name
            = TEditCatFrm::ask(m_window.prompts(), &m_window, QStringLiteral("添加子分类"));
        if (name)
            AddCategoryNode(m_window.dm(), *name, *m_window.tvwCat(), selected);
    });
}

void CategoryCommands::Rename()
{
    const TCategory *record = m_window.SelectedCategory();
    if (!record)
        return;
    reportFailure(QStringLiteral("修改数据分类失败，原因："), [this, record] {
        const std::optional<QString> name = TEditCatFrm::ask(
            m_window.prompts(), &m_window, QStringLiteral("修改数据分类"), record->Name, record->ImPath);
        if (name)
            RenameCategoryNode(m_window.dm(), QString::number(record->ID), *name, *m_window.tvwCat());
    });
}

void CategoryCommands::Copy()
{
    const TCategory *source = m_window.SelectedCategory();
    if (!source)
        return;
    reportFailure(QStringLiteral("复制数据分类失败，原因："), [this, source] {
        auto record = std::make_unique<TCategory>();
        record->Name = source->Name;
        record->ImPath = source->ImPath;
        record->TypeID = source->TypeID;
        // The copy takes the source's name, ImPath and view type and gets the new ID that
        // CopyCategory returns. CopyCategory is not given the source's ID, so no items come along.
        // The new node is appended at the top level with the top-level images.
        record->ID = CopyCategory(m_window.dm(), record->Name, record->ImPath, record->TypeID);
        const QString caption = ComposeCategoryCaption(record->Name, record->ImPath);
        m_window.tvwCat()->appendNode(
            nullptr, caption, std::move(record), CategoryNodeSink::TopImage, CategoryNodeSink::TopSelectedImage);
    });
}

void CategoryCommands::Delete()
{
    CategoryTreeWidget &tree = *m_window.tvwCat();
    CategoryTreeItem *selected = tree.selectedItem();
    if (!selected)
        return;
    if (!m_window.prompts().askYesNo(&m_window, QStringLiteral("提示"), QStringLiteral("是否删除选中的数据分类？")))
        return;
    // key starts at 0, so a failure before FocusedKeyValue still refreshes the lists with key 0.
    qint64 key = 0;
    try {
        NoRepaint noRepaint(tree);
        key = m_items.FocusedKeyValue();
        // The ID list of the selected category and its subtree comes from the store. An empty list
        // skips the store delete, but the tree nodes are still removed.
        const QString ids = GetCategoryIdList(m_window.dm(), QString::number(selected->record()->ID));
        if (!ids.isEmpty())
            DeleteCategories(m_window.dm(), ids);
        DeleteChildNodes(selected);
        // Removing the selected node selects another, whose items open meanwhile.
        delete selected;
        // Reselecting the tree's current item keeps the selection on the node that became current
        // after the removal.
        if (QTreeWidgetItem *current = tree.currentItem())
            current->setSelected(true);
    } catch (...) {
        // The lists are reloaded from the store on failure too, and then the exception is rethrown
        // to the caller.
        RefreshItemLists(m_window.dm(), key, ItemLists::All);
        throw;
    }
    RefreshItemLists(m_window.dm(), key, ItemLists::All);
}

void CategoryCommands::Clear()
{
    const TCategory *record = m_window.SelectedCategory();
    if (!record)
        return;
    if (!m_window.prompts().askYesNo(
            &m_window, QStringLiteral("提示"), QStringLiteral("是否清中选中的分类的所有数据？")))
        return;
    // Only this category's own items are deleted; the node and its child categories with their
    // items stay.
    DeleteCategoryItems(m_window.dm(), QString::number(record->ID));
    RefreshItemLists(m_window.dm(), m_items.FocusedKeyValue(), ItemLists::All);
}

} // namespace shopcsv
