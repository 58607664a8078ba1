#pragma once

#include "core/content/FolderRange.h"
#include "core/content/PictureFiles.h"
#include "core/store/JobLists.h"
#include "core/store/ShopFormat.h"

#include <QString>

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

// Progress of a run over a job list: the run as a whole and the file in hand.
struct RunProgress
{
    ProgressSink *run = nullptr;
    ProgressSink *file = nullptr;
};

// The checks before a single file is imported, in the order they run.
enum class ImportCheck { Ok, NoCategoryChosen, FileMissing, NotCsv, PictureFolderMissing };
ImportCheck CheckSingleFileImport(
    const QString &filePath, const ImportTarget &target, bool importPictures, const QString &pictureFolder);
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

// The category that receives a single file: a new hidden one named after the
// file, or the chosen one renamed (or not) and pointed at the file. With
// deferred given, the chosen one's change goes there instead, for
// FinishImport, and the rows are imported into a hidden category (stagedIn)
// that the final steps empty into the chosen one. Throws StoreError.
qint64 PrepareFileCategory(
    TDm &dm, const QString &filePath, const ImportTarget &target, CategoryUpdate *deferred = nullptr);

// Imports one file into its category, the pictures into the picture store
// ("images" in the home folder). The category id is set even on failure.
// deferred: as for PrepareFileCategory.
bool ImportSingleFile(TDm &dm, const QString &filePath, const ImportTarget &target, bool importPictures,
    const QString &pictureFolder, ShopFormat &format, ProgressSink *progress, qint64 *categoryId, QString *error,
    CategoryUpdate *deferred = nullptr);

// Walks a folder for files of the extension, making (hidden) categories for
// files and sub-folders and a job row per file.
bool CollectImportFiles(TDm &dm, const QString &folder, const QString &folderCategoryName, const QString &prefix,
    const QString &suffix, const QString &givenFolder, PictureFolderMode mode, bool importPictures, int level,
    FolderRange range, qint64 parentId, const QString &extension, QString *error);

// Makes the top category of a folder import and fills the job list (ImFile)
// from a fresh scan. deferred: as for PrepareFileCategory, for the chosen top category.
bool BuildImportJobList(
    TDm &dm, const FolderImport &options, qint64 *categoryId, QString *error, CategoryUpdate *deferred = nullptr);

// Imports every file of the job list, each into its own category; stops at
// the first failing file with its message.
bool ImportJobList(TDm &dm, ShopFormat &format, const RunProgress &progress, QString *error);

// After a successful import, in one transaction: the rows of a staging
// category move into the existing one and its update is written, the
// category and its descendants become visible, their
// staged Taobao 5 rows move into BabyData (format back to Taobao4), and their
// common rows are rebuilt. After a failure or a crash nothing of it is done:
// the categories stay hidden (or as they were).
bool FinishImport(TDm &dm, qint64 categoryId, ShopFormat &format, QString *error, const CategoryUpdate &update = {});

} // namespace shopcsv
