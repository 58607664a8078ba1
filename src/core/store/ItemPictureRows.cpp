/*
 * Streams a category's rows of one format to a callback, each reduced to its bID, its title and
 * its picture values. The statement is built from the format's info, so the column positions it
 * reads follow the order the select lists them in.
 */
#include "core/store/ItemPictureRows.h"

#include "core/store/Sql.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"

#include <QSqlError>
#include <QSqlQuery>

namespace shopcsv {

void ReadItemPictureRows(
    TDm &dm, ShopFormat format, qint64 categoryId, const std::function<bool(const ItemPictureRow &)> &row)
{
    const ShopFormatInfo &info = FormatInfo(format);
    const QStringList pictureColumns = PictureColumnsOfKind(format);
    if (pictureColumns.isEmpty())
        return;
    const QString list = info.pictureListColumn.toString();
    // The select lists bID, the title, the picture columns and then the list column if any, so the
    // pictures start at index 2 and the list follows them; with three picture columns they are
    // values 2 to 4 and the list is value 5.
    const QString statement = QStringLiteral("select bID, ") + info.nameField.toString() + QStringLiteral(", ")
        + pictureColumns.join(QStringLiteral(", ")) + (list.isEmpty() ? QString() : QStringLiteral(", ") + list)
        + QStringLiteral(" from ") + info.table.toString() + QStringLiteral(" where cID = ? order by ")
        + info.keyField.toString();
    auto query = Sql::query(dm);
    query.prepare(statement);
    query.addBindValue(categoryId);
    if (!query.exec())
        throw StoreError(dm.failureText(query.lastError()));
    const int first = 2;
    const int count = int(pictureColumns.size());
    // One object is reused for every row and its pictures are cleared each time, so the callback
    // sees only this row's values and must copy whatever it keeps.
    ItemPictureRow current;
    while (query.next()) {
        current.item = query.value(0).toLongLong();
        current.name = query.value(1).toString();
        current.pictures.clear();
        for (int c = 0; c < count; ++c)
            current.pictures << query.value(first + c).toString();
        current.pictureList = list.isEmpty() ? QString() : query.value(first + count).toString();
        // The callback returning false ends the reading at once; the remaining rows are not
        // fetched.
        if (!row(current))
            break;
    }
}

} // namespace shopcsv
