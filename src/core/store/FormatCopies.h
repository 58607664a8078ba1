#pragma once

#include "core/store/ShopFormat.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace shopcsv {

class TDm;

// Copies between the layouts, each an INSERT…SELECT inside the database.
// A failure throws StoreError with the engine's message and leaves the store
// as it was (each runs as one transaction, or as part of the caller's).

// Rebuilds the common rows of the listed categories from their Taobao 4 or
// Paipai rows and links the source rows to them (bID).
void CopyToCommonTable(TDm &dm, ShopFormat format, const QString &idList);
// The final step of an import: the common rows of the listed categories,
// which are still hidden. When each of their Taobao 4 or Paipai rows carries
// the id of its common row (the import reserved them, TakeCommonIds), the
// common rows are made under those ids and nothing needs linking afterwards;
// otherwise (a row without one, or one in a visible category, whose old
// common row other rows may name) they are rebuilt as CopyToCommonTable does.
void CopyImportedToCommonTable(TDm &dm, ShopFormat format, const QString &idList);

// Ids for the common rows of the rows an import stores, handed out inside its
// write transaction: the first free one (0 when the engine hands out none in
// advance), and the last one used, after which the engine goes on.
qint64 FirstFreeCommonId(TDm &dm);
void TakeCommonIds(TDm &dm, qint64 last);

// Adds Taobao 4 (also for Taobao 5) or Paipai rows made from the common rows;
// other formats: nothing to do.
void CopyFromCommonTable(TDm &dm, ShopFormat format, const QString &idList);
// Moves the staged Taobao 5 rows of an import's categories into BabyData
// (main-picture flag 1 becomes 0, 2 becomes 1). Staged rows of other
// categories stay: another import may be filling them.
void MoveStagingToBabyData(TDm &dm, const QString &idList);

// A Taobao 5 row made a BabyData row as MoveStagingToBabyData makes it, so
// that an import stores its Taobao 5 rows in BabyData at once: the columns
// both layouts share, the Taobao 5 codes turned into Taobao 4 ones and the
// picture flags shifted.
class Taobao4RowFromTaobao5
{
public:
    // The Taobao 5 row's columns; throws StoreError when a shared one is missing.
    explicit Taobao4RowFromTaobao5(const QStringList &taobao5Columns);

    // BabyData's columns of the converted row.
    const QStringList &columns() const { return m_columns; }
    // The place of a Taobao 5 column's value in the converted row; -1: not kept.
    int placeOf(int taobao5Column) const { return m_placeOf.value(taobao5Column, -1); }
    QVariantList convert(const QVariantList &taobao5Row) const;

private:
    enum class Conversion { Same, Condition, SaleMethod, Freight, Warehouse, PictureFlags };

    QStringList m_columns;
    QList<int> m_from;
    QList<Conversion> m_conversions;
    QList<int> m_placeOf;
};

// The staging table also holds the rows of a Taobao 5 export while its file
// is written. They are marked as that export's own, with a negative number in
// cID that no category has, so that no other job reads or removes them.
qint64 NewStagingMark();
// Fills the staging table with Taobao 5 rows made from the BabyData rows of
// the listed categories (flag 1 becomes 2, 0 becomes 1), each under the mark.
void CopyBabyDataToStaging(TDm &dm, const QString &idList, qint64 mark);
// Removes the rows staged under the mark.
void ClearStaging(TDm &dm, qint64 mark);

// The picture-list flag shifts of the two Taobao layouts.
QString ShiftPictureFlagsToTaobao4(const QString &pictureList);
QString ShiftPictureFlagsToTaobao5(const QString &pictureList);

} // namespace shopcsv
