#pragma once

#include "core/store/ShopFormat.h"

#include <QString>

namespace shopcsv {

class PictureCopier;
class ProgressSink;
class TDm;

// Where one file's pictures come from and go to.
struct PictureImport
{
    bool enabled = false;
    QString sourceFolder; // the folder that comes with the CSV file
    QString targetFolder; // the picture store, "images" in the home folder
};

// Imports one shop CSV file into a category: one row per record in the item
// table of the file's format, values converted by column type, descriptions
// into description files, pictures into the picture store. Rows go through
// one prepared insert in batched transactions; rows stored before a failure
// stay stored. format may change from Taobao4 to Taobao5 (the caller keeps
// it). On failure *error holds the message to show. copier, when given,
// remembers the pictures of a whole run so that each is copied once.
bool ImportCsvFile(TDm &dm, const QString &filePath, qint64 categoryId, ProgressSink *progress,
    const PictureImport &pictures, ShopFormat &format, QString *error, PictureCopier *copier = nullptr);

// The store's columns of a format's file, in file order (the Paipai list
// without 市场价格 when the file lacks it).
QStringList ImportColumnsOf(ShopFormat format, bool lacksMarketPrice);

} // namespace shopcsv
