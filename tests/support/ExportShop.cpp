/*
 * A test fixture that owns a TestStore whose home holds one picture file and one description file.
 * Categories added through category() each get, by default, one BaseData item. That item names the
 * picture "a" and the full path of the description file, and belongs to the new category.
 */
#include "support/ExportShop.h"

#include <QDir>

namespace shopcsv::test {

ExportShop::ExportShop()
{
    store.home.writeFile(QStringLiteral("images/a.jpg"), "A");
    store.home.writeFile(QStringLiteral("desc/d.htm"), "<p>d</p>");
}

qint64 ExportShop::category(const QString &name, qint64 parent, bool withItem)
{
    const qint64 id = store.addCategory(name, parent);
    if (withItem) {
        // The bound values fill the placeholders in order: the item name, the description path,
        // then the category id. The quantity is 1 and 选择 is 0.
        store.exec(QStringLiteral("insert into BaseData(商品名称, 商品数量, 图片1, 商品描述, cID, 选择) "
                                  "values(?, 1, 'a', ?, ?, 0)"),
            { name, store.home.file(QStringLiteral("desc/d.htm")), id });
    }
    return id;
}

QString ExportShop::path(const QString &relative) const
{
    // The relative path is joined to the store's home folder without checking that it exists.
    return QDir(store.home.path()).filePath(relative);
}

} // namespace shopcsv::test
