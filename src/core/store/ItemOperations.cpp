/*
 * Applies tick, untick and delete changes to items across every item table, and answers which
 * categories have or lack rows of a format. Each write function first checks its id text, then
 * builds one statement per table from a head, the table name and a tail, and runs them all inside
 * one StoreTransaction that is committed only after the last succeeds. The read functions query
 * only the format's own item table, with Taobao5 mapped onto the Taobao4 table.
 */
#include "core/store/ItemOperations.h"

#include "core/store/IdList.h"
#include "core/store/ShopFormat.h"
#include "core/store/Sql.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"

#include <QSqlError>
#include <QSqlQuery>

namespace shopcsv {

namespace {

// Runs one statement per item table in one transaction.
void runOnItemTables(TDm &dm, const QString &head, const QString &tail)
{
    // Commit comes only after every table's statement succeeded; a throw from execOrThrow skips
    // it.
    StoreTransaction transaction(dm);
    for (const QString &table : ItemTables())
        Sql::execOrThrow(dm, head + table + tail);
    transaction.commit();
}

QString itemTableOf(ShopFormat format)
{
    // Taobao5 has no table of its own here: it shares the Taobao4 table's name.
    return TableNameOfKind(format == ShopFormat::Taobao5 ? ShopFormat::Taobao4 : format);
}

void requireIdText(const QString &text, bool list)
{
    // list selects the check: an id list for the "in (...)" statements, a single id for "cID=".
    // The text goes into the statements as it stands, so it must pass this check first.
    if (!(list ? IsIdList(text) : IsIdText(text)))
        throw StoreError(InvalidIdListMessage(text));
}

} // namespace

void SetCheckMarks(TDm &dm, ShopFormat, const QString &idList, TickMode mode)
{
    requireIdText(idList, true);
    const SqlDialect &sql = dm.dialect();
    QString value;
    switch (mode) {
    case TickMode::Tick:
        value = sql.trueValue();
        break;
    case TickMode::Reverse:
        // Reverse flips each row's own 选择 inside the one update: a ticked row becomes unticked and
        // an unticked one ticked.
        value = sql.iif(sql.isTrue(QStringLiteral("选择")), sql.falseValue(), sql.trueValue());
        break;
    case TickMode::Untick:
        value = sql.falseValue();
        break;
    }
    // With idList "3,7" and Tick, each item table gets "Update <table> Set 选择=<true value> where
    // bID in (3,7)".
    runOnItemTables(dm, QStringLiteral("Update "),
        QStringLiteral(" Set 选择=") + value + QStringLiteral(" where bID  in (") + idList + QLatin1Char(')'));
}

void ClearCheckMarks(TDm &dm, const QString &idText)
{
    requireIdText(idText, false);
    runOnItemTables(dm, QStringLiteral("Update "), QStringLiteral(" Set 选择=0 where cID=") + idText);
}

void DeleteItems(TDm &dm, ShopFormat, const QString &idList)
{
    requireIdText(idList, true);
    runOnItemTables(dm, QStringLiteral("Delete From "), QStringLiteral("  Where bId in (") + idList + QLatin1Char(')'));
}

bool CategoryHasItems(TDm &dm, ShopFormat format, qint64 categoryId)
{
    const QString table = itemTableOf(format);
    // "exists" stops at the first row; a count would read the whole category.
    const QVariant found = Sql::scalar(dm,
        QStringLiteral("Select 1 from ") + table + QStringLiteral(" where cID=") + QString::number(categoryId)
            + QStringLiteral(" limit 1"));
    // True only when the limit-1 select gave a valid value, that is, when it found a row.
    return found.isValid();
}

QList<qint64> CategoriesWithItems(TDm &dm, ShopFormat format)
{
    StoreQuery query = Sql::query(dm);
    // Null cIDs and categories marked isVisible = 0 are left out; with no order by, the ids come
    // in the engine's order.
    if (!query.exec(QStringLiteral("select distinct cID from ") + itemTableOf(format)
            + QStringLiteral(" where cID is not null and cID not in (select cID from Category where isVisible = 0)")))
        throw StoreError(dm.failureText(query.lastError()));
    QList<qint64> ids;
    while (query.next())
        ids.append(query.value(0).toLongLong());
    return ids;
}

QString CategoriesLackingItems(TDm &dm, ShopFormat format)
{
    const QString table = itemTableOf(format);
    StoreQuery query = Sql::query(dm);
    // The subquery's "cID is not null" matters: under SQL's NOT IN, a single null cID there would
    // make every comparison unknown and the query would return no categories at all.
    if (!query.exec(QStringLiteral("select distinct cID from BaseData where cID is not null and cID not in "
                                   "(select cID from ")
            + table + QStringLiteral(" where cID is not null) order by cID")))
        throw StoreError(TDm::errorText(query.lastError()));
    QList<qint64> ids;
    while (query.next())
        ids.append(query.value(0).toLongLong());
    return JoinIds(ids);
}

} // namespace shopcsv
