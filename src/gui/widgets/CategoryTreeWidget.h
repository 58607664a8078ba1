#pragma once

#include "core/store/CategoryTree.h"

#include <QTreeWidget>

namespace shopcsv {

// A node of the category tree; it owns its category record.
class CategoryTreeItem final : public QTreeWidgetItem
{
public:
    static constexpr int ItemType = QTreeWidgetItem::UserType + 1;
    // The numbers of the node's pictures, for Qt::UserRole + n.
    static constexpr int ImageRole = Qt::UserRole + 1;
    static constexpr int SelectedImageRole = Qt::UserRole + 2;

    CategoryTreeItem(std::unique_ptr<TCategory> record, const QString &caption, int image, int selectedImage);

    TCategory *record() const { return m_record.get(); }
    // Depth 0 at the top level.
    int depth() const;

private:
    std::unique_ptr<TCategory> m_record;
};

// The category tree tvwCat: read-only captions, one node selected at a time,
// filled by the store through the node sink.
class CategoryTreeWidget final : public QTreeWidget, public CategoryNodeSink
{
    Q_OBJECT
public:
    explicit CategoryTreeWidget(QWidget *parent = nullptr);

    // The selected node and its record, or nullptr.
    CategoryTreeItem *selectedItem() const;
    TCategory *selectedRecord() const;
    static CategoryTreeItem *itemOf(Node node) { return static_cast<CategoryTreeItem *>(node); }
    static Node nodeOf(QTreeWidgetItem *item)
    {
        return item && item->type() == CategoryTreeItem::ItemType ? static_cast<CategoryTreeItem *>(item) : nullptr;
    }

    void beginUpdate() override;
    void endUpdate() override;
    Node appendNode(
        Node parent, const QString &caption, std::unique_ptr<TCategory> record, int image, int selectedImage) override;
    TCategory *record(Node node) const override;
    Node selectedNode() const override { return selectedItem(); }
    void setCaption(Node node, const QString &caption) override;
    void expand(Node node) override;
    void clearNodes() override;

protected:
    // A click never leaves a tree of single selection without a selected node.
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex &index, const QEvent *event = nullptr) const override;

private:
    int m_updates = 0;
};

} // namespace shopcsv
