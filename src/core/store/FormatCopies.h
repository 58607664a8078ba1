#pragma once

#include "core/store/ShopFormat.h"

#include <QString>

namespace shopcsv {

class TDm;

// Copies between the layouts, each an INSERT…SELECT inside the database.
// On failure they return false with the engine's message in *err and leave
// the store as it was (each runs as one transaction).

// Rebuilds the common rows of the listed categories from their Taobao 4 or
// Paipai rows and links the source rows to them (bID).
bool CopyToCommonTable(TDm &dm, ShopFormat format, const QString &idList, QString *err);
// Adds Taobao 4 (also for Taobao 5) or Paipai rows made from the common rows;
// other formats: nothing to do, success.
bool CopyFromCommonTable(TDm &dm, ShopFormat format, const QString &idList, QString *err);
// Moves the staged Taobao 5 rows of an import's categories into BabyData
// (main-picture flag 1 becomes 0, 2 becomes 1). Staged rows of other
// categories stay: another import may be filling them.
bool MoveStagingToBabyData(TDm &dm, const QString &idList, QString *err);

// The staging table also holds the rows of a Taobao 5 export while its file
// is written. They are marked as that export's own, with a negative number in
// cID that no category has, so that no other job reads or removes them.
qint64 NewStagingMark();
// Fills the staging table with Taobao 5 rows made from the BabyData rows of
// the listed categories (flag 1 becomes 2, 0 becomes 1), each under the mark.
bool CopyBabyDataToStaging(TDm &dm, const QString &idList, qint64 mark, QString *err);
// Removes the rows staged under the mark.
bool ClearStaging(TDm &dm, qint64 mark, QString *err);

// The picture-list flag shifts of the two Taobao layouts.
QString ShiftPictureFlagsToTaobao4(const QString &pictureList);
QString ShiftPictureFlagsToTaobao5(const QString &pictureList);

} // namespace shopcsv
