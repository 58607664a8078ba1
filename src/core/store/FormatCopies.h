#pragma once

#include "store/ShopFormat.h"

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
// Moves the staged Taobao 5 rows of an import into BabyData (main-picture flag
// 1 becomes 0, 2 becomes 1) and empties the staging table.
bool MoveStagingToBabyData(TDm &dm, const QString &idList, QString *err);
// Fills the staging table with Taobao 5 rows made from BabyData rows (flag 1
// becomes 2, 0 becomes 1), for an export in that layout.
bool CopyBabyDataToStaging(TDm &dm, const QString &idList, QString *err);
bool ClearStaging(TDm &dm, QString *err);

// The picture-list flag shifts of the two Taobao layouts.
QString ShiftPictureFlagsToTaobao4(const QString &pictureList);
QString ShiftPictureFlagsToTaobao5(const QString &pictureList);

} // namespace shopcsv
