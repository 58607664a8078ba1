#pragma once

#include "core/store/ShopFormat.h"

#include <QList>
#include <QString>

namespace shopcsv {

// One column of a grid view: its header, the table column it shows, its width.
struct GridColumn
{
    QString header;
    QString field;
    int width = 100;
};

// The columns of the common, Taobao and Paipai views, in order; none for other formats.
QList<GridColumn> GridColumnsOf(ShopFormat format);

} // namespace shopcsv
