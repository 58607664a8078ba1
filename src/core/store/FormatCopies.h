#pragma once

#include "core/store/ShopFormat.h"

#include <QString>

namespace shopcsv {

class TDm;

// Copies between the layouts, each an INSERT…SELECT inside the database.
// A failure throws StoreError with the engine's message and leaves the store
// as it was (each runs as one transaction, or as part of the caller's).

// Rebuilds the common rows of the listed categories from their Taobao 4 or
// Paipai rows and links the source rows to them (bID).
void CopyToCommonTable(TDm &dm, ShopFormat format, const QString &idList);
// Adds Taobao 4 (also for Taobao 5) or Paipai rows made from the common rows;
// other formats: nothing to do.
void CopyFromCommonTable(TDm &dm, ShopFormat format, const QString &idList);
// Moves the staged Taobao 5 rows of an import's categories into BabyData
// (main-picture flag 1 becomes 0, 2 becomes 1). Staged rows of other
// categories stay: another import may be filling them.
void MoveStagingToBabyData(TDm &dm, const QString &idList);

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
