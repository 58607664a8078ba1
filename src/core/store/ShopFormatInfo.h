#pragma once

#include "core/store/ShopFormat.h"

#include <QString>
#include <QStringList>

namespace shopcsv {

// The item table of a format, exactly as the statements name it.
QString TableNameOfKind(ShopFormat format);
// The key column of the format's rows.
QString KeyFieldOfKind(ShopFormat format);
// The title column: a row without it is not an item.
QString NameFieldOfKind(ShopFormat format);

// The export dialog's format list (淘宝助理4.X格式, 淘宝助理5.X格式, 拍拍助理格式, 通用格式).
ShopFormat KindOfFormatIndex(int index);
// A category's view type (its tID).
ShopFormat KindOfView(int viewType);

// The start of the SELECT that lists the format's file columns in file order.
QString SelectListOfKind(ShopFormat format, bool forExport);
// The same columns as a list of names (brackets of quoted names removed).
QStringList ColumnsOfKind(ShopFormat format, bool forExport);

// The four tables that hold an item's rows, in the order they are updated.
const QStringList &ItemTables();

} // namespace shopcsv
