/*
 * Rebuilds and searches category trees with two scope guards: NotReady clears the owner's ready
 * flag and Bracket holds the tree's update bracket until the scope ends, even when loading throws.
 * Nodes are matched by the ID of the TCategory record that a CategoryTreeItem owns.
 */
#include "gui/widgets/CategoryTreeRoutines.h"

#include "core/store/CategoryTree.h"
#include "gui/widgets/CategoryTreeWidget.h"

#include <QTreeWidgetItemIterator>

namespace shopcsv {

namespace {

// Sets a flag for a scope and sets it back to true on every path.
class NotReady
{
public:
    explicit NotReady(bool &flag)
        : m_flag(flag)
    {
        m_flag = false;
    }
    ~NotReady() { m_flag = true; }
    NotReady(const NotReady &) = delete;
    NotReady &operator=(const NotReady &) = delete;

private:
    bool &m_flag;
};

// Pairs beginUpdate with endUpdate for a scope; the widget counts nesting, so brackets may nest.
class Bracket
{
public:
    explicit Bracket(CategoryTreeWidget &tree)
        : m_tree(tree)
    {
        m_tree.beginUpdate();
    }
    ~Bracket() { m_tree.endUpdate(); }
    Bracket(const Bracket &) = delete;
    Bracket &operator=(const Bracket &) = delete;

private:
    CategoryTreeWidget &m_tree;
};

// -1 stands for items that are not category nodes or carry no record.
qint64 idOf(const QTreeWidgetItem *item)
{
    if (item->type() != CategoryTreeItem::ItemType)
        return -1;
    const TCategory *record = static_cast<const CategoryTreeItem *>(item)->record();
    return record ? record->ID : -1;
}

QTreeWidgetItem *findDeep(QTreeWidgetItem *node, qint64 id)
{
    if (idOf(node) == id)
        return node;
    // Children are searched from the last to the first, so the last child's subtree is searched
    // before earlier ones.
    for (int i = node->childCount() - 1; i >= 0; --i) {
        if (QTreeWidgetItem *found = findDeep(node->child(i), id))
            return found;
    }
    return nullptr;
}

} // namespace

void ReloadCategoryTree(TDm &dm, CategoryTreeWidget &tree, bool &treeReady)
{
    // Declared before Bracket, so the bracket closes and repainting resumes before the flag turns
    // true again.
    NotReady notReady(treeReady);
    Bracket bracket(tree);
    ClearCategoryTree(tree, false);
    LoadCategoryTree(dm, tree, nullptr);
    tree.expandAll();
}

void EmptyCategoryTree(CategoryTreeWidget &tree, bool &treeReady)
{
    NotReady notReady(treeReady);
    ClearCategoryTree(tree, true);
}

void SelectCategoryById(qint64 id, CategoryTreeWidget &tree, bool &treeReady)
{
    NotReady notReady(treeReady);
    // The iterator walks every node in pre-order, expanded or not, so the first match in index
    // order is selected.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if (idOf(*it) == id) {
            tree.setCurrentItem(*it);
            return;
        }
    }
}

bool SelectCategoryDeep(CategoryTreeWidget &tree, qint64 id)
{
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        if (QTreeWidgetItem *found = findDeep(tree.topLevelItem(i), id)) {
            tree.setCurrentItem(found);
            return true;
        }
    }
    return false;
}

void DeleteChildNodes(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // Going from the last child down keeps the lower indexes valid while deleting; each subtree is
    // freed before its root, whose destructor also frees its owned record.
    for (int i = node->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *child = node->child(i);
        DeleteChildNodes(child);
        delete child;
    }
}

} // namespace shopcsv
