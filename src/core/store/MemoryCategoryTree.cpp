/*
 * Holds a category tree in memory as owned Item nodes, with each Node handle being a raw Item
 * pointer. The top level lives in m_top, and each Item owns its children. appendNode builds an
 * Item and hangs it under its parent or at the top. find and outline walk the tree depth-first in
 * insertion order. clearNodes drops the selection together with the nodes, since the selection
 * points into the tree.
 */
#include "core/store/MemoryCategoryTree.h"

#include <functional>

namespace shopcsv {

CategoryNodeSink::Node MemoryCategoryTree::appendNode(
    Node parent, const QString &caption, std::unique_ptr<TCategory> record, int image, int selectedImage)
{
    auto node = std::make_unique<Item>();
    node->caption = caption;
    node->record = std::move(record);
    node->image = image;
    node->selectedImage = selectedImage;
    node->parent = item(parent);
    Item *raw = node.get();
    (parent ? item(parent)->children : m_top).push_back(std::move(node));
    return raw;
}

TCategory *MemoryCategoryTree::record(Node node) const
{
    return node ? item(node)->record.get() : nullptr;
}

void MemoryCategoryTree::setCaption(Node node, const QString &caption)
{
    item(node)->caption = caption;
}

void MemoryCategoryTree::expand(Node node)
{
    item(node)->expanded = true;
}

void MemoryCategoryTree::clearNodes()
{
    m_selected = nullptr;
    m_top.clear();
}

CategoryNodeSink::Node MemoryCategoryTree::find(qint64 id) const
{
    std::function<Item *(const std::vector<std::unique_ptr<Item>> &)> search
        = [&](const std::vector<std::unique_ptr<Item>> &items) -> Item * {
        for (const auto &node : items) {
            if (node->record && node->record->ID == id)
                return node.get();
            if (Item *found = search(node->children))
                return found;
        }
        return nullptr;
    };
    return search(m_top);
}

QStringList MemoryCategoryTree::outline() const
{
    QStringList lines;
    std::function<void(const std::vector<std::unique_ptr<Item>> &, int)> walk
        = [&](const std::vector<std::unique_ptr<Item>> &items, int depth) {
              for (const auto &node : items) {
                  lines << QString(depth * 2, QLatin1Char(' ')) + node->caption;
                  walk(node->children, depth + 1);
              }
          };
    walk(m_top, 0);
    return lines;
}

} // namespace shopcsv
