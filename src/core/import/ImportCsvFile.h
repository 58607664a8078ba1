#pragma once

#include "core/import/ImportOutcome.h"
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
// stay stored. The outcome's format is the file's: Taobao5 for a Taobao 4
// import of a Taobao 5 file (the caller keeps it for the files that follow);
// its categories hold categoryId. copier, when given, remembers the pictures
// of a whole run so that each is copied once.
ImportOutcome ImportCsvFile(TDm &dm, const QString &filePath, qint64 categoryId, ShopFormat format,
    ProgressSink *progress, const PictureImport &pictures, PictureCopier *copier = nullptr);

// The store's columns of a format's file, in file order (the Paipai list
// without 市场价格 when the file lacks it).
QStringList ImportColumnsOf(ShopFormat format, bool lacksMarketPrice);

} // namespace shopcsv
