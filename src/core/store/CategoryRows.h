#pragma once

#include <QList>
#include <QString>

namespace shopcsv {

class TDm;

// One row of Category with the item counts of its formats, for listings.
struct CategoryRow
{
    qint64 id = 0;
    qint64 parent = 0;
    QString name;
    QString path;
    int type = 0;
    bool visible = false;
    qint64 commonItems = 0;
    qint64 taobaoItems = 0;
    qint64 paipaiItems = 0;
};

// Every category, hidden ones included, in id order. Throws StoreError.
QList<CategoryRow> ListAllCategories(TDm &dm);

} // namespace shopcsv
