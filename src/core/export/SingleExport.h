#pragma once

#include "core/export/ExistingFileChoice.h"
#include "core/export/ExportCsvFile.h"
#include "core/store/ShopFormat.h"

#include <QString>

#include <functional>

namespace shopcsv {

class PictureCopier;
class ProgressSink;
class TDm;

// Where the pictures of a single export go (the list "与CSV文件同名" / "images").
enum class SinglePictureFolder : int {
    NamedLikeFile = 0, // the folder beside the file, named like it
    Images = 1, // "images" beside the file
};

// One category (or all) into one file, as the single page of the export
// dialog, the command line and a conversion ask for it.
struct SingleExportRequest
{
    // As typed: trimmed, and ".csv" appended unless it ends in exactly ".csv".
    QString filePath;
    ShopFormat format = ShopFormat::Taobao4;
    // 0 stands for all categories.
    qint64 categoryId = 0;
    ItemRange range = ItemRange::All;
    bool descriptionFiles = false;
    bool exportPictures = true;
    // A format whose pictures go only into the folder named like the file
    // (Paipai) always uses NamedLikeFile.
    SinglePictureFolder pictureFolder = SinglePictureFolder::Images;
    // The picture store; empty for "images" in the home folder.
    QString pictureStoreFolder;
};

enum class SingleExportOutcome {
    Written,
    Cancelled, // the question about the existing file was answered Cancel
    Failed,
};

struct SingleExportResult
{
    SingleExportOutcome outcome = SingleExportOutcome::Failed;
    // The file written (or meant), with ".csv" appended where needed.
    QString filePath;
    // The writer's reason of a failure.
    QString error;
};

// The path a typed file name is exported to.
QString ExportFilePathFor(const QString &typed);

// The yes/no/cancel question about a file that exists (yes overwrites, no merges).
QString ExistingSingleFileQuestion();

// Asked when the file exists (ExistingSingleFileQuestion is its text);
// Overwrite (or OverwriteAll) writes the file anew, Merge (or MergeAll)
// appends to it, anything else cancels. Null: cancel.
using SingleFileQuestion = std::function<ExistingFileChoice(const ExistingFile &file)>;

// Exports one category into one file. An existing file is replaced only when
// the export succeeds (never deleted beforehand). The picture folder and the
// picture store are made when pictures are exported.
SingleExportResult ExportSingleCategory(TDm &dm, const SingleExportRequest &request,
    const SingleFileQuestion &askExisting, ProgressSink *progress, PictureCopier *copier = nullptr);

} // namespace shopcsv
