#pragma once

#include "core/store/CategoryStore.h"

#include <QString>

#include <memory>

namespace shopcsv {

class TDm;

// How deep the tree may grow: a category has at most two levels below the top.
constexpr int MaxCategoryDepth = 2;

// A tree of category nodes as the store fills it: the window's tree view, or
// an in-memory tree for the command line. Each node owns its TCategory record.
class CategoryNodeSink
{
public:
    using Node = void *; // nullptr stands for the top level

    // Node images: top level 45 (44 while selected), below it 53 (52).
    static constexpr int TopImage = 45;
    static constexpr int TopSelectedImage = 44;
    static constexpr int ChildImage = 53;
    static constexpr int ChildSelectedImage = 52;

    virtual ~CategoryNodeSink() = default;
    virtual void beginUpdate() { }
    virtual void endUpdate() { }
    // Appends a node as the last child of parent and gives it the record.
    virtual Node appendNode(
        Node parent, const QString &caption, std::unique_ptr<TCategory> record, int image, int selectedImage)
        = 0;
    virtual TCategory *record(Node node) const = 0;
    virtual Node selectedNode() const = 0;
    virtual void setCaption(Node node, const QString &caption) = 0;
    virtual void expand(Node node) = 0;
    // Removes every node and releases its record.
    virtual void clearNodes() = 0;
};

// A combo box of categories; each entry carries its TObjCat.
class CategoryComboSink
{
public:
    virtual ~CategoryComboSink() = default;
    virtual void beginUpdate() { }
    virtual void endUpdate() { }
    virtual void appendEntry(const QString &text, std::unique_ptr<TObjCat> object) = 0;
};

// Appends under parent the visible categories whose parent it is, each with its
// subtree; records FirstRootCategoryID at the top level. Throws StoreError.
void LoadCategoryTree(TDm &dm, CategoryNodeSink &nodes, CategoryNodeSink::Node parent);
void ClearCategoryTree(CategoryNodeSink &nodes, bool bracket);
// Stores a new visible category under parent (or at the top) and appends its node.
qint64 AddCategoryNode(TDm &dm, const QString &name, CategoryNodeSink &tree, CategoryNodeSink::Node parent);
// Renames the selected node's category; its caption keeps the import path held in memory.
void RenameCategoryNode(TDm &dm, const QString &idText, const QString &newName, CategoryNodeSink &tree);
void FillCategoryCombo(TDm &dm, CategoryComboSink &combo, bool addAllEntry, bool topLevelOnly);

} // namespace shopcsv
