#pragma once

#include "core/store/ShopFormat.h"

#include <QList>
#include <QString>

namespace shopcsv {

class TDm;

// How SetCheckMarks changes 选择.
enum class TickMode : int {
    Tick = 0,
    Reverse = 1,
    Untick = 2,
};

// Ticks, reverses or unticks the items of idList (bIDs) in all four item
// tables, as one transaction. The format is not used: an item's rows in every
// format change together. Throws StoreError, like the others here.
void SetCheckMarks(TDm &dm, ShopFormat format, const QString &idList, TickMode mode);
// Unticks every item of the category (not of its sub-categories).
void ClearCheckMarks(TDm &dm, const QString &idText);
// Deletes the items of idList (bIDs) from all four item tables; never the staging table.
void DeleteItems(TDm &dm, ShopFormat format, const QString &idList);
// Whether the category has rows of the format (Taobao 5 counts the Taobao table).
// Throws StoreError.
bool CategoryHasItems(TDm &dm, ShopFormat format, qint64 categoryId);

// The categories that have rows of the format (Taobao 5 counts the Taobao
// table), as the engine lists them; not the hidden ones, whose rows belong
// to an import that has not finished. Throws StoreError.
QList<qint64> CategoriesWithItems(TDm &dm, ShopFormat format);

// The categories that have common rows but no rows of the format (Taobao 5
// counts the Taobao table), as an id list; empty when there are none.
// Throws StoreError.
QString CategoriesLackingItems(TDm &dm, ShopFormat format);

} // namespace shopcsv
