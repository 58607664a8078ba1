#pragma once

#include "core/store/ShopFormat.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace shopcsv {

class TDm;

// What one item row says about its pictures.
struct ItemPictureRow
{
    qint64 item = 0; // bID; 0 for a row of no item
    QString name; // the format's title column
    QStringList pictures; // the values of the format's picture columns, in order
    QString pictureList; // the format's picture list (新图片); empty without one
};

// Reads the picture columns of a category's rows of the format, in key order,
// one row at a time: memory stays flat whatever the category's size. row
// returns false to stop. A format without picture columns reads nothing.
// Throws StoreError.
void ReadItemPictureRows(
    TDm &dm, ShopFormat format, qint64 categoryId, const std::function<bool(const ItemPictureRow &)> &row);

} // namespace shopcsv
