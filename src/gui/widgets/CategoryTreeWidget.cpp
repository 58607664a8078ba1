/*
 * Implements the category tree as a QTreeWidget that is also the store's node sink: the store
 * appends CategoryTreeItem nodes, each owning its TCategory record, through Node handles that
 * itemOf casts back. beginUpdate and endUpdate count nesting so repainting resumes only at the
 * outermost end, and selectionCommand keeps a single-selection tree from losing its selection on a
 * click.
 */
#include "gui/widgets/CategoryTreeWidget.h"

#include "gui/widgets/WindowLook.h"

#include <QHeaderView>

namespace shopcsv {

CategoryTreeItem::CategoryTreeItem(
    std::unique_ptr<TCategory> record, const QString &caption, int image, int selectedImage)
    : QTreeWidgetItem(ItemType)
    , m_record(std::move(record))
{
    setText(0, caption);
    setIcon(0, CategoryNodeIcon(image, selectedImage));
    // The picture numbers are kept in item data so they can be read back; the icon alone does not
    // carry them.
    setData(0, ImageRole, image);
    setData(0, SelectedImageRole, selectedImage);
}

int CategoryTreeItem::depth() const
{
    int depth = 0;
    // Counts ancestors: a top-level item has no parent and gets 0, its child 1.
    for (const QTreeWidgetItem *up = parent(); up; up = up->parent())
        ++depth;
    return depth;
}

CategoryTreeWidget::CategoryTreeWidget(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tvwCat"));
    setColumnCount(1);
    setHeaderHidden(true);
    setIndentation(27);
    setFont(SongFont(14));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
}

CategoryTreeItem *CategoryTreeWidget::selectedItem() const
{
    QTreeWidgetItem *item = currentItem();
    return item && item->type() == CategoryTreeItem::ItemType ? static_cast<CategoryTreeItem *>(item) : nullptr;
}

TCategory *CategoryTreeWidget::selectedRecord() const
{
    CategoryTreeItem *item = selectedItem();
    return item ? item->record() : nullptr;
}

void CategoryTreeWidget::beginUpdate()
{
    // Only the first begin turns repainting off; for begin, begin, end, end it comes back on at
    // the second end.
    if (m_updates++ == 0)
        setUpdatesEnabled(false);
}

void CategoryTreeWidget::endUpdate()
{
    // An end without a begin is ignored instead of driving the count below zero.
    if (m_updates > 0 && --m_updates == 0)
        setUpdatesEnabled(true);
}

CategoryNodeSink::Node CategoryTreeWidget::appendNode(
    Node parent, const QString &caption, std::unique_ptr<TCategory> record, int image, int selectedImage)
{
    auto *item = new CategoryTreeItem(std::move(record), caption, image, selectedImage);
    // itemOf casts without a type check, so a non-null parent must be a Node made by appendNode.
    if (parent)
        itemOf(parent)->addChild(item);
    else
        addTopLevelItem(item);
    return item;
}

TCategory *CategoryTreeWidget::record(Node node) const
{
    return node ? itemOf(node)->record() : nullptr;
}

void CategoryTreeWidget::setCaption(Node node, const QString &caption)
{
    itemOf(node)->setText(0, caption);
}

void CategoryTreeWidget::expand(Node node)
{
    itemOf(node)->setExpanded(true);
}

void CategoryTreeWidget::clearNodes()
{
    // clear deletes every item, and each item's destructor frees its record.
    clear();
}

QItemSelectionModel::SelectionFlags CategoryTreeWidget::selectionCommand(
    const QModelIndex &index, const QEvent *event) const
{
    // A tree that picks several nodes (the export dialog's) selects as usual.
    if (selectionMode() != QAbstractItemView::SingleSelection)
        return QTreeWidget::selectionCommand(index, event);
    // A click on empty space changes nothing, so the current selection stays.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags flags = QTreeWidget::selectionCommand(index, event);
    // A Ctrl-click on the selected node would deselect it; turning Deselect or Toggle into
    // ClearAndSelect keeps it selected.
    if (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::ClearAndSelect;
    return flags;
}

} // namespace shopcsv
