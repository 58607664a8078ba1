#pragma once

#include "core/content/FolderRange.h"
#include "core/content/PictureFiles.h"
#include "core/import/ImportOutcome.h"
#include "core/store/JobLists.h"
#include "core/store/ShopFormat.h"

#include <QString>

#include <optional>

namespace shopcsv {

class ProgressSink;
class TDm;

// Where the items of an import go: a new category, or one that exists
// (optionally taking the new name).
struct ImportTarget
{
    bool existingCategory = false;
    qint64 existingId = 0; // 0: none chosen
    bool replaceName = false;
};

// One shop file into a category: the import dialog's first page, shopcsv-cli
// import and the first half of convert.
struct ImportFileRequest
{
    QString filePath;
    // As the user chose it: Taobao4 (a Taobao 5 file turns it into Taobao5), Paipai or Youa.
    ShopFormat format = ShopFormat::Taobao4;
    ImportTarget target;
    bool importPictures = true;
    QString pictureFolder;
};

// A folder tree scanned into the import job list, one category per file.
struct FolderImport
{
    QString folder;
    QString prefix;
    QString suffix;
    FolderRange range = FolderRange::All;
    bool importPictures = true;
    PictureFolderMode pictureMode = PictureFolderMode::Same;
    QString givenPictureFolder;
    ImportTarget target;
    // The chosen category's new name and path wait for the import's final
    // steps (FolderScanOutcome::pendingUpdate) instead of being written now.
    bool deferCategoryUpdate = false;
};

// The new name and path of an existing category that receives an import.
// They are written with the import's final steps, so that a failed import
// leaves the category as it was. id 0: nothing to change.
struct CategoryUpdate
{
    qint64 id = 0;
    QString name;
    QString path;
    // The hidden category that holds the imported rows until the final steps
    // move them into the category; 0: they went into it directly.
    qint64 stagedIn = 0;
};

// What a folder scan made: the folder's category and, when the update was
// deferred, the chosen category's change for the import's final steps.
struct FolderScanOutcome
{
    bool scanned = false;
    QString message; // the failure, shown after "查询导入文件失败，原因："
    qint64 categoryId = 0;
    CategoryUpdate pendingUpdate;
};

// The job list's import: the dialog's second page after its scan, and the
// second half of shopcsv-cli import-dir.
struct ImportJobsRequest
{
    ShopFormat format = ShopFormat::Taobao4;
    // The category whose tree the final steps finish; 0 for the top
    // categories of the jobs' categories (a job list of an earlier session).
    qint64 topCategory = 0;
    CategoryUpdate update;
};

// Progress of a run over a job list: the run as a whole and the file in hand.
struct RunProgress
{
    ProgressSink *run = nullptr;
    ProgressSink *file = nullptr;
};

// The use cases, one call per user action; none throws.

// Checks, imports and finishes one file (CheckSingleFileImport, ImportSingleFile
// with the chosen category's change deferred, FinishImport).
ImportOutcome ImportFile(TDm &dm, const ImportFileRequest &request, ProgressSink *progress);
// Makes the folder's top category and fills the job list (ImFile) from a fresh scan.
FolderScanOutcome ScanImportFolder(TDm &dm, const FolderImport &options);
// Imports the job list and finishes its categories. An empty list, or one
// that names a deleted category, is refused before anything is imported.
ImportOutcome ImportJobs(TDm &dm, const ImportJobsRequest &request, const RunProgress &progress);
// What would stop ImportJobs before it starts (a refusal, or the store
// failing); none when the job list can be imported.
std::optional<ImportOutcome> CheckImportJobs(TDm &dm, ShopFormat format);
// The folder's scan (the chosen category's change deferred) and its import:
// shopcsv-cli import-dir. A failed scan ends with step Scan.
ImportOutcome ImportFolder(TDm &dm, FolderImport options, ShopFormat format, const RunProgress &progress);

// The checks before a single file is imported, and their messages.
ImportCheck CheckSingleFileImport(const ImportFileRequest &request);
QString ImportCheckMessage(ImportCheck check);

// The message of a refused existing-category choice.
QString NoExistingCategoryMessage();
// The job list is empty: nothing to import.
QString NoImportJobsMessage();
// A job of the list names a category that was deleted after the list was
// made (ImportJobsNameDeletedCategories): the whole list is refused before
// anything is imported.
QString DeletedJobCategoryMessage();
// The picture store, made when missing.
QString PictureStoreFolder();
// The picture folder proposed for a CSV file: the folder named like the file
// when there is one, else "images" beside it.
QString ProposedPictureFolder(const QString &csvPath);

// The steps of the use cases.

// The category that receives a single file: a new hidden one named after the
// file, or the chosen one renamed (or not) and pointed at the file. With
// deferred given, the chosen one's change goes there instead, for
// FinishImport, and the rows are imported into a hidden category (stagedIn)
// that the final steps empty into the chosen one. Throws StoreError.
qint64 PrepareFileCategory(
    TDm &dm, const QString &filePath, const ImportTarget &target, CategoryUpdate *deferred = nullptr);

// Imports one file into its category, the pictures into the picture store
// ("images" in the home folder); the outcome's category is set even on
// failure. deferred: as for PrepareFileCategory.
ImportOutcome ImportSingleFile(
    TDm &dm, const ImportFileRequest &request, ProgressSink *progress, CategoryUpdate *deferred = nullptr);

// Imports every file of the job list, each into its own category; stops at
// the first failing file with its message.
ImportOutcome ImportJobList(TDm &dm, ShopFormat format, const RunProgress &progress);

// After a successful import, in one transaction: the rows of a staging
// category move into the existing one and its update is written, the
// category and its descendants become visible (a Taobao 5 import's rows were
// stored in BabyData as Taobao 4 rows: the format turns back to Taobao4), and
// their common rows are rebuilt. After a failure or a crash nothing of it is done: the categories
// stay hidden (or as they were), and the outcome keeps the format.
ImportOutcome FinishImport(TDm &dm, qint64 categoryId, ShopFormat format, const CategoryUpdate &update = {});

} // namespace shopcsv
