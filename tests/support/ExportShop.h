#pragma once

#include "support/TestStore.h"

#include <QString>

namespace shopcsv::test {

// A store for exports: its categories each hold one common item with picture
// a (in the picture store) and the description file desc/d.htm.
struct ExportShop
{
    ExportShop();

    TestStore store;

    // Adds a category, with its item unless withItem is false; returns its id.
    qint64 category(const QString &name, qint64 parent = 0, bool withItem = true);
    // A path below the home folder.
    QString path(const QString &relative) const;
};

} // namespace shopcsv::test
