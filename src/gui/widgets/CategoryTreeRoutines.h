#pragma once

#include <QtGlobal>

class QTreeWidgetItem;

namespace shopcsv {

class CategoryTreeWidget;
class TDm;

// Rebuilding and searching a category tree (the window's, the export
// dialog's). treeReady is its owner's flag: false while the tree changes, so
// that the selection handler opens no item lists meanwhile.

// Empties the tree, loads the visible categories and expands every node.
// Throws StoreError; the flag is set again and the update bracket closed on every path.
void ReloadCategoryTree(TDm &dm, CategoryTreeWidget &tree, bool &treeReady);
void EmptyCategoryTree(CategoryTreeWidget &tree, bool &treeReady);
// Selects the first node of the category in index order, if any.
void SelectCategoryById(qint64 id, CategoryTreeWidget &tree, bool &treeReady);
// Selects the node of the category; false when there is none.
bool SelectCategoryDeep(CategoryTreeWidget &tree, qint64 id);
// Removes every descendant of the node, deepest first, with their records.
void DeleteChildNodes(QTreeWidgetItem *node);

} // namespace shopcsv
