/*
 * Reads every Category row in one statement and maps each result row into a CategoryRow by column
 * position. Three correlated subqueries count that category's rows in BaseData, BabyData and
 * PPData. Rows come back in cID order, hidden categories included.
 */
#include "core/store/CategoryRows.h"

#include "core/store/Sql.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"

#include <QSqlError>
#include <QSqlQuery>

namespace shopcsv {

QList<CategoryRow> ListAllCategories(TDm &dm)
{
    StoreQuery query = Sql::query(dm);
    // The column order here fixes the indexes read below: 0 to 5 are the category's own fields and
    // 6 to 8 are the counts. A category with no items gets 0 from count(*), not null.
    const QString statement = QStringLiteral("SELECT c.cID, c.pID, c.cName, c.cImPath, c.tID, c.isVisible, "
                                             "(SELECT count(*) FROM BaseData WHERE cID = c.cID), "
                                             "(SELECT count(*) FROM BabyData WHERE cID = c.cID), "
                                             "(SELECT count(*) FROM PPData WHERE cID = c.cID) "
                                             "FROM Category c ORDER BY c.cID");
    if (!query.exec(statement))
        throw StoreError(TDm::errorText(query.lastError()));
    QList<CategoryRow> rows;
    while (query.next()) {
        CategoryRow row;
        row.id = query.value(0).toLongLong();
        row.parent = query.value(1).toLongLong();
        row.name = query.value(2).toString();
        row.path = query.value(3).toString();
        row.type = query.value(4).toInt();
        // isVisible is stored as -1 for shown and 0 for hidden, so any non-zero value counts as
        // visible.
        row.visible = query.value(5).toInt() != 0;
        row.commonItems = query.value(6).toLongLong();
        row.taobaoItems = query.value(7).toLongLong();
        row.paipaiItems = query.value(8).toLongLong();
        rows.append(row);
    }
    return rows;
}

} // namespace shopcsv
