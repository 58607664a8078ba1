/*
 * Fills category trees and combo boxes from table Category through the abstract sinks, and keeps
 * the tree's in-memory records in step with the rows it inserts and updates. LoadCategoryTree
 * reads one level of visible children, hands each record to the sink, then recurses into the new
 * node, so the visible subtree is built depth-first. Each record carries its ancestor ids: the
 * parent record's list copied, with the parent's id appended. UpdateBracket pairs beginUpdate with
 * endUpdate, so the sink's bracket closes even when a store call throws.
 */
#include "core/store/CategoryTree.h"

#include "core/config/Messages.h"
#include "core/store/ShopFormat.h"
#include "core/store/Sql.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <functional>

namespace shopcsv {

namespace {

// Closes an update bracket on every path.
class UpdateBracket
{
public:
    // The lambda holds a reference to sink, so the sink must outlive the bracket. beginUpdate runs
    // in the body, after m_end is already set.
    template<typename Sink>
    explicit UpdateBracket(Sink &sink)
        : m_end([&sink] { sink.endUpdate(); })
    {
        sink.beginUpdate();
    }
    ~UpdateBracket() { m_end(); }
    UpdateBracket(const UpdateBracket &) = delete;
    UpdateBracket &operator=(const UpdateBracket &) = delete;

private:
    std::function<void()> m_end;
};

// Executes the statement unprepared. A failure throws StoreError carrying the driver's error text.
StoreQuery openQuery(TDm &dm, const QString &statement)
{
    StoreQuery query = Sql::query(dm);
    if (!query.exec(statement))
        throw StoreError(TDm::errorText(query.lastError()));
    return query;
}

} // namespace

void LoadCategoryTree(TDm &dm, CategoryNodeSink &nodes, CategoryNodeSink::Node parent)
{
    // A null parent means the top level, whose rows have pID 0.
    const TCategory *parentRecord = parent ? nodes.record(parent) : nullptr;
    const qint64 parentId = parentRecord ? parentRecord->ID : 0;

    // The whole level is read before descending.
    std::vector<std::unique_ptr<TCategory>> level;
    {
        // The braces end this query before any recursive call opens its own.
        StoreQuery query = openQuery(dm,
            QStringLiteral("select cID, cName, cImPath, tID from Category "
                           "where isVisible=-1 and pID = ")
                + QString::number(parentId) + QStringLiteral(" order by cID"));
        while (query.next()) {
            auto record = std::make_unique<TCategory>();
            record->ID = query.value(0).toLongLong();
            // Only the first top-level row, which is the lowest visible cID, sets
            // FirstRootCategoryID. With no visible root the field keeps its earlier value.
            if (parentId == 0 && level.empty())
                dm.FirstRootCategoryID = record->ID;
            record->Name = query.value(1).toString();
            record->ImPath = query.value(2).toString();
            record->TypeID = query.value(3).toInt();
            // A root gets [0]: an empty list with 0 appended. A child of root 4 copies [0] and
            // appends 4, giving [0,4].
            if (parentRecord)
                record->AncestorIDs = parentRecord->AncestorIDs;
            record->AncestorIDs.append(parentId);
            level.push_back(std::move(record));
        }
    }
    for (auto &record : level) {
        const QString caption = ComposeCategoryCaption(record->Name, record->ImPath);
        const bool child = parentId != 0;
        // appendNode takes ownership of the record, leaving record empty after this line. The
        // returned node handle is how the recursion reaches the record again.
        CategoryNodeSink::Node node = nodes.appendNode(parent, caption, std::move(record),
            child ? CategoryNodeSink::ChildImage : CategoryNodeSink::TopImage,
            child ? CategoryNodeSink::ChildSelectedImage : CategoryNodeSink::TopSelectedImage);
        LoadCategoryTree(dm, nodes, node);
    }
}

// bracket decides whether clearing is wrapped in beginUpdate and endUpdate; without it, no update
// calls are made.
void ClearCategoryTree(CategoryNodeSink &nodes, bool bracket)
{
    if (!bracket) {
        nodes.clearNodes();
        return;
    }
    UpdateBracket update(nodes);
    nodes.clearNodes();
}

qint64 AddCategoryNode(TDm &dm, const QString &name, CategoryNodeSink &tree, CategoryNodeSink::Node parent)
{
    // The bracket opens before AddCategory, so if the insert throws it is still closed and no node
    // is appended.
    UpdateBracket update(tree);
    auto record = std::make_unique<TCategory>();
    record->Name = name;
    record->TypeID = CommonView;
    const TCategory *parentRecord = parent ? tree.record(parent) : nullptr;
    // The row is inserted first, so the node gets the engine's new id. New categories are
    // CommonView, visible, and have no import path.
    record->ID = AddCategory(dm, name, QString(), parentRecord ? parentRecord->ID : 0, CommonView, true);
    if (parentRecord) {
        record->AncestorIDs = parentRecord->AncestorIDs;
        record->AncestorIDs.append(parentRecord->ID);
    } else {
        // A top-level node gets [0], the same list LoadCategoryTree gives a root.
        record->AncestorIDs = { 0 };
    }
    const qint64 id = record->ID;
    if (parent) {
        tree.appendNode(
            parent, name, std::move(record), CategoryNodeSink::ChildImage, CategoryNodeSink::ChildSelectedImage);
        // Only a child insert expands its parent so the new node shows.
        tree.expand(parent);
    } else {
        tree.appendNode(
            nullptr, name, std::move(record), CategoryNodeSink::TopImage, CategoryNodeSink::TopSelectedImage);
    }
    return id;
}

void RenameCategoryNode(TDm &dm, const QString &idText, const QString &newName, CategoryNodeSink &tree)
{
    // Acts on the selected node, not on a node looked up by idText. Nothing is stored when no node
    // is selected.
    CategoryNodeSink::Node node = tree.selectedNode();
    if (!node)
        return;
    TCategory *record = tree.record(node);
    record->Name = newName;
    // The update also writes an empty import path and resets tID to CommonView.
    UpdateCategory(dm, idText, newName, QString(), CommonView);
    // The stored row has no import path now: the node shows what is stored.
    record->ImPath.clear();
    tree.setCaption(node, ComposeCategoryCaption(record->Name, record->ImPath));
}

void FillCategoryCombo(TDm &dm, CategoryComboSink &combo, bool addAllEntry, bool topLevelOnly)
{
    UpdateBracket update(combo);
    // Entries come only from visible categories, in cID order; with topLevelOnly, only those whose
    // pID is 0.
    StoreQuery query = openQuery(dm,
        topLevelOnly ? QStringLiteral("select cID, cName, cImPath from Category Where "
                                      "pID =0 and isVisible=-1 order by cID")
                     : QStringLiteral("select cID, cName, cImPath from Category Where "
                                      "isVisible=-1 order by cID"));
    while (query.next()) {
        auto object = std::make_unique<TObjCat>();
        object->ID = query.value(0).toLongLong();
        object->Name = query.value(1).toString();
        object->ImPath = query.value(2).toString();
        const QString text = ComposeCategoryCaption(object->Name, object->ImPath);
        combo.appendEntry(text, std::move(object));
    }
    // The all-categories entry goes last, with ID 0 and no path.
    if (addAllEntry) {
        const QString text = QStringLiteral("全部分类");
        auto all = std::make_unique<TObjCat>();
        all->Name = text;
        combo.appendEntry(text, std::move(all));
    }
}

} // namespace shopcsv
