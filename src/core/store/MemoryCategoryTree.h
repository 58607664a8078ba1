#pragma once

#include "core/store/CategoryTree.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace shopcsv {

// A category tree held in memory, for the command line and for tests.
class MemoryCategoryTree final : public CategoryNodeSink
{
public:
    struct Item
    {
        QString caption;
        std::unique_ptr<TCategory> record;
        int image = 0;
        int selectedImage = 0;
        bool expanded = false;
        Item *parent = nullptr;
        std::vector<std::unique_ptr<Item>> children;
    };

    Node appendNode(
        Node parent, const QString &caption, std::unique_ptr<TCategory> record, int image, int selectedImage) override;
    TCategory *record(Node node) const override;
    Node selectedNode() const override { return m_selected; }
    void setCaption(Node node, const QString &caption) override;
    void expand(Node node) override;
    void clearNodes() override;

    void select(Node node) { m_selected = node; }
    const std::vector<std::unique_ptr<Item>> &topLevel() const { return m_top; }
    static Item *item(Node node) { return static_cast<Item *>(node); }
    // The first node of the category in index order, or nullptr.
    Node find(qint64 id) const;
    // Every node's caption, indented two blanks per level, in index order.
    QStringList outline() const;

private:
    std::vector<std::unique_ptr<Item>> m_top;
    Node m_selected = nullptr;
};

} // namespace shopcsv
