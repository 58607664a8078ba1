/*
 * Runs the statements on table Category and on the item tables keyed by its cID. Names and paths
 * are bound through runBound. Id texts and comma-separated id lists are spliced into the SQL text,
 * so requireIdText and requireIdList check them before a statement is built. Changes that span
 * several tables run inside a StoreTransaction whose commit is reached only when every statement
 * succeeded. Descendant lists come from recursive reads of pID, one level at a time.
 */
#include "core/store/CategoryStore.h"

#include "core/store/IdList.h"
#include "core/store/ShopFormat.h"
#include "core/store/Sql.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace shopcsv {

namespace {

// Throws before any SQL is built when idText fails IsIdText, which is what makes appending it to a
// statement acceptable.
void requireIdText(const QString &idText)
{
    if (!IsIdText(idText))
        throw StoreError(InvalidIdListMessage(idText));
}

void requireIdList(const QString &idList)
{
    if (!IsIdList(idList))
        throw StoreError(InvalidIdListMessage(idList));
}

// Prepares the statement, binds the values by position in list order (one per ?), then executes.
// The returned query stands before its first row, so callers call next() to read a result.
StoreQuery runBound(TDm &dm, const QString &statement, const QVariantList &values)
{
    StoreQuery query = Sql::query(dm);
    if (!query.prepare(statement))
        throw StoreError(dm.failureText(query.lastError()));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw StoreError(dm.failureText(query.lastError()));
    return query;
}

// Collects column 0 of every result row as text, in the order the statement returns them. An empty
// result gives an empty list.
QStringList readIds(TDm &dm, const QString &statement)
{
    StoreQuery query = Sql::query(dm);
    if (!query.exec(statement))
        throw StoreError(dm.failureText(query.lastError()));
    QStringList ids;
    while (query.next())
        ids << query.value(0).toString();
    return ids;
}

// visible is stored as -1 for true and 0 for false, the same encoding ShowCategories writes and
// the tree loader filters on with isVisible=-1.
qint64 insertCategory(TDm &dm, const QString &name, const QString &imPath, qint64 parentId, int typeId, bool visible)
{
    // The id of our own insert, from the engine, not the highest id of the table.
    StoreQuery query = runBound(dm,
        QStringLiteral("Insert into category(cName,cImPath,pID,tID,isVisible) values(?,?,?,?,?) returning cID"),
        { BoundText(name), BoundText(imPath), parentId, typeId, visible ? -1 : 0 });
    // An insert whose returning clause yields no row is reported as a failure rather than
    // returning an id of 0.
    if (!query.next())
        throw StoreError(dm.failureText(query.lastError()));
    return query.value(0).toLongLong();
}

} // namespace

qint64 AddCategory(TDm &dm, const QString &name, const QString &imPath, qint64 parentId, int typeId, bool visible)
{
    return insertCategory(dm, name, imPath, parentId, typeId, visible);
}

void UpdateCategory(TDm &dm, const QString &idText, const QString &name, const QString &imPath, int typeId)
{
    requireIdText(idText);
    // idText is spliced into the Where clause after the check, while name, path and type are
    // bound. An id that matches no row updates nothing and does not throw.
    runBound(dm, QStringLiteral("Update category Set cName=?,cImPath=?,tID=? Where cId=") + idText,
        { BoundText(name), BoundText(imPath), typeId });
}

void ShowCategories(TDm &dm, const QString &idList)
{
    requireIdList(idList);
    // Sets isVisible to -1, the shown value, for every id in the list at once.
    Sql::execOrThrow(
        dm, QStringLiteral("Update category Set isVisible = -1 Where cId in (") + idList + QLatin1Char(')'));
}

qint64 CopyCategory(TDm &dm, const QString &name, const QString &imPath, int typeId)
{
    // The same insert as AddCategory, with parent 0 and visible true.
    return insertCategory(dm, name, imPath, 0, typeId, true);
}

qint64 FindCategoryByPath(TDm &dm, const QString &imPath)
{
    // Because of order by cID, the lowest id wins when several categories share one import path.
    StoreQuery query = runBound(
        dm, QStringLiteral("Select cID from Category where cImPath = ? order by cID"), { BoundText(imPath) });
    return query.next() ? query.value(0).toLongLong() : -1;
}

bool CategoryExists(TDm &dm, qint64 id)
{
    // Selecting the constant 1 gives a valid scalar only when a row matches, so validity stands
    // for existence.
    return Sql::scalar(dm, QStringLiteral("select 1 from Category where cID = ") + QString::number(id)).isValid();
}

QString CategoryName(TDm &dm, qint64 id)
{
    return Sql::scalar(dm, QStringLiteral("select cName from Category where cID = ") + QString::number(id)).toString();
}

void DeleteCategoryItems(TDm &dm, const QString &idList)
{
    requireIdList(idList);
    // All item tables are deleted in one transaction. If one delete throws, the commit is skipped
    // and the exception leaves the function.
    StoreTransaction transaction(dm);
    for (const QString &table : ItemTables())
        Sql::execOrThrow(dm,
            QStringLiteral("Delete From ") + table + QStringLiteral("  Where cId in (") + idList + QLatin1Char(')'));
    transaction.commit();
}

void MoveCategoryItems(TDm &dm, qint64 fromId, qint64 toId)
{
    StoreTransaction transaction(dm);
    // The Taobao 5 staging table is added to the item tables here, unlike in DeleteCategoryItems.
    // Both ids are formatted numbers, so no id check is needed. Moving 7 to 3 runs "Update <table>
    // Set cID=3 Where cID=7" on each table.
    for (const QString &table : ItemTables() + QStringList { TableNameOfKind(ShopFormat::Taobao5) })
        Sql::execOrThrow(dm,
            QStringLiteral("Update ") + table + QStringLiteral(" Set cID=") + QString::number(toId)
                + QStringLiteral(" Where cID=") + QString::number(fromId));
    transaction.commit();
}

void DeleteCategories(TDm &dm, const QString &idList)
{
    requireIdList(idList);
    StoreTransaction transaction(dm);
    // The items go first, through DeleteCategoryItems and its own StoreTransaction, and then the
    // category rows are deleted.
    DeleteCategoryItems(dm, idList);
    Sql::execOrThrow(dm, QStringLiteral("Delete From category Where cID in (") + idList + QLatin1Char(')'));
    transaction.commit();
}

// Builds the list level by level. Take root 1 with children 2 and 5, where 2 has child 3: the
// result is "2,5,3", meaning the whole first level, then each child's descendants in child order.
// A leaf gives an empty string.
QString GetDescendantIds(TDm &dm, const QString &idText)
{
    requireIdText(idText);
    // The whole level is read before descending.
    const QStringList children
        = readIds(dm, QStringLiteral("Select cID from Category where pID=") + idText + QStringLiteral(" order by cID"));
    QString result = children.join(QLatin1Char(','));
    for (const QString &child : children) {
        const QString below = GetDescendantIds(dm, child);
        // Skipping empty results keeps stray commas out of the joined list.
        if (below.isEmpty())
            continue;
        if (!result.isEmpty())
            result += QLatin1Char(',');
        result += below;
    }
    return result;
}

QString GetCategoryIdList(TDm &dm, const QString &idText)
{
    requireIdText(idText);
    // The self-select lets a missing id drop out. For id 1 in the example above the result is
    // "1,2,5,3"; an id with no row yields only rows whose pID equals it.
    const QStringList self = readIds(dm, QStringLiteral("Select cID from Category where cID=") + idText);
    QString result = self.isEmpty() ? QString() : self.constFirst();
    const QString below = GetDescendantIds(dm, idText);
    if (!result.isEmpty() && !below.isEmpty())
        result += QLatin1Char(',');
    return result + below;
}

void ListChildCategories(TDm &dm, std::vector<std::unique_ptr<TCategory>> &list, qint64 parentId)
{
    // Appends to list without clearing it. Unlike the tree loader, it does not filter on isVisible
    // and fills only ID and Name.
    StoreQuery query = Sql::query(dm);
    if (!query.exec(QStringLiteral("Select cID,cName from Category where pID=") + QString::number(parentId)
            + QStringLiteral(" order by cID")))
        throw StoreError(dm.failureText(query.lastError()));
    while (query.next()) {
        auto record = std::make_unique<TCategory>();
        record->ID = query.value(0).toLongLong();
        record->Name = query.value(1).toString();
        list.push_back(std::move(record));
    }
}

} // namespace shopcsv
