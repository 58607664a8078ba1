#pragma once

#include "core/export/ExistingFileChoice.h"
#include "core/store/ShopFormat.h"

#include <QString>
#include <QStringList>

namespace shopcsv {

class PictureCopier;
class ProgressSink;
class TDm;

// Which items of a category an export writes (the list "导出范围").
enum class ItemRange : int {
    All = 0,
    Checked = 1, // only the ticked items
};

// One call of the CSV writer: which items go into which file, and how.
struct ExportFileRequest
{
    // The full path of the CSV file.
    QString filePath;
    ShopFormat format = ShopFormat::Taobao4;
    // 0 stands for all categories.
    qint64 categoryId = 0;
    ItemRange range = ItemRange::All;
    // Common only: descriptions as .htm files beside the CSV file, not inline.
    bool descriptionFiles = false;
    bool exportPictures = false;
    // Receives the pictures and the description files; may be empty.
    QString targetFolder;
    // The picture store ("images" in the home folder); may be empty.
    QString pictureStoreFolder;
    // Whether the file existed when the caller asked about it.
    bool fileExists = false;
    // Merge or MergeAll on an existing file appends; everything else creates
    // the file. Cancel stands for "nothing was asked".
    ExistingFileChoice choice = ExistingFileChoice::Cancel;
};

// Writes the items of one category (or of all) in one shop format into one
// file: UTF-16LE, TAB between cells, CR LF after every record. The format's
// item table is filled from the common table first when it lacks the
// category's items; Taobao 5 goes through the staging table, which is empty
// again afterwards. Rows are read one after another and each line is written
// as soon as it is complete.
//
// Create mode never harms an existing file: it is replaced by a temporary file
// written beside it only when the whole run succeeds, and a new file of a run
// that fails is removed. Append mode adds the records (no byte-order mark, no
// header lines) after the file's last byte.
//
// Pictures and description files go through copier when given, so that the
// files of one run copy each picture once. False with the reason in *error.
bool ExportCsvFile(
    TDm &dm, const ExportFileRequest &request, ProgressSink *progress, QString *error, PictureCopier *copier = nullptr);

// The folder named like the CSV file, beside it: it receives the description
// files of an export without pictures.
QString FolderNamedLikeFile(const QString &filePath);

} // namespace shopcsv
