#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace shopcsv {

class TDm;

// The record behind every category-tree node.
struct TCategory
{
    qint64 ID = 0;
    QString Name;
    QString ImPath;
    int TypeID = 0;
    // The parent ids from the top level down: 0 first, the parent last.
    QList<qint64> AncestorIDs;
};

// The object behind every entry of a category combo box; ID 0 is "全部分类".
struct TObjCat
{
    qint64 ID = 0;
    QString Name;
    QString ImPath;
};

// Statements on table Category. Names and paths are bound values; id texts and
// id lists are checked before any statement runs. Database errors pass to the
// caller as StoreError.

qint64 AddCategory(TDm &dm, const QString &name, const QString &imPath, qint64 parentId, int typeId, bool visible);
void UpdateCategory(TDm &dm, const QString &idText, const QString &name, const QString &imPath, int typeId);
void ShowCategories(TDm &dm, const QString &idList);
// A new top-level, visible category with these values; no items, no children.
qint64 CopyCategory(TDm &dm, const QString &name, const QString &imPath, int typeId);
// The first category made for this import folder, hidden ones included; -1 when none.
qint64 FindCategoryByPath(TDm &dm, const QString &imPath);
// Whether a category (hidden ones included) has the id.
bool CategoryExists(TDm &dm, qint64 id);
// The category's name; empty when there is none.
QString CategoryName(TDm &dm, qint64 id);
// The items of the listed categories, in all four item tables (never the staging table).
void DeleteCategoryItems(TDm &dm, const QString &idList);
// The items of one category, staged Taobao 5 rows included, become items of another.
void MoveCategoryItems(TDm &dm, qint64 fromId, qint64 toId);
// The listed categories and their items, as one transaction.
void DeleteCategories(TDm &dm, const QString &idList);

// All descendants of a category: its children, then each child's descendants in turn.
QString GetDescendantIds(TDm &dm, const QString &idText);
// The category itself (when it exists), then its descendants.
QString GetCategoryIdList(TDm &dm, const QString &idText);
// The direct children (hidden ones too), with ID and Name filled.
void ListChildCategories(TDm &dm, std::vector<std::unique_ptr<TCategory>> &list, qint64 parentId);

} // namespace shopcsv
