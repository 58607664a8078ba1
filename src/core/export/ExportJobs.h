#pragma once

#include "core/content/FolderRange.h"
#include "core/content/PictureFiles.h"
#include "core/export/ExistingFileChoice.h"
#include "core/store/CategoryStore.h"
#include "core/store/JobLists.h"
#include "core/store/ShopFormat.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace shopcsv {

class ProgressSink;
class TDm;

// The settings of the multi-category export that decide its job list.
struct ExportJobListOptions
{
    // The format the files will have: a format whose pictures go only into
    // the folder named like the file (Paipai) always gets that folder.
    ShopFormat format = ShopFormat::Taobao4;
    // The folder that receives the files of the listed categories.
    QString exportFolder;
    // Sub-categories below the first level go into prefix + name + suffix.
    QString prefix;
    QString suffix;
    PictureFolderMode pictureMode = PictureFolderMode::Same;
    QString givenFolder;
    bool exportPictures = true;
    FolderRange range = FolderRange::All;
};

// The list of categories to export never holds a category together with one
// of its ancestors: a category already covered is not added, and adding one
// removes the listed categories it covers. True when it was added.
bool AddExportCategory(QList<TCategory> &list, const TCategory &category);

// How building the job list ended; message is the failure, shown after
// "查询导出文件失败，原因：".
struct ExportJobListOutcome
{
    bool built = false;
    QString message;
};

// Empties the job list (ExFile) and adds the jobs of each listed category, top
// to bottom. Folder, prefix, suffix and given folder are trimmed of blanks.
// A category gets a job when the range admits its depth and the common table
// holds items of it. Its file is folder/name.csv; the sub-categories of a
// listed category go into folder/name, deeper ones into
// folder/prefix+name+suffix. Jobs added before a failure stay.
ExportJobListOutcome BuildExportJobs(TDm &dm, const QList<TCategory> &listed, const ExportJobListOptions &options);

// A category name as one part of a path: separators and NUL become "_", and
// "." or ".." (or nothing) becomes "_", so no name reaches outside its folder.
QString CategoryFolderName(const QString &name);

// The job list is empty: nothing to export.
QString NoExportJobsMessage();

// The question about a job's file that exists already (seven answers).
QString ExistingExportFileQuestion(const QString &filePath);

// Asked for a file that exists, unless an "all" answer stands.
using ExistingFileQuestion = std::function<ExistingFileChoice(const ExistingFile &file)>;
// Asked after a failed job with the reason; false ends the run. Null: go on.
using ExportFailureQuestion = std::function<bool(const ExportJob &job, const QString &error)>;

struct ExportRunOptions
{
    ShopFormat format = ShopFormat::Taobao4;
    bool descriptionFiles = false;
    // The picture store; empty for "images" in the home folder (made when missing).
    QString pictureStoreFolder;
};

struct ExportRunResult
{
    int jobCount = 0;
    // Cancel was answered: the run ended at once.
    bool cancelled = false;
    // The result of the last job that ran (success when none ran), and its reason.
    bool lastSucceeded = true;
    QString lastError;
    // The first job's file, whose folder the caller may open afterwards.
    QString firstFile;
    int written = 0;
    int skipped = 0;
    int failed = 0;
};

// Runs the job list: each job's file is written with ExportCsvFile; a file that
// exists is asked about unless an "all" answer stands for the rest of the run;
// Skip passes it over, Cancel ends the run; a missing file is always written.
// The jobs' pictures share one copier, so each picture is copied once per
// target. jobs counts the jobs (its text names the file in hand), file shows
// the progress within the file; both may be null.
ExportRunResult RunExportJobs(TDm &dm, const ExportRunOptions &options, const ExistingFileQuestion &askExisting,
    const ExportFailureQuestion &goOn, ProgressSink *jobs, ProgressSink *file);

// Categories by id into a folder in one go: shopcsv-cli export-dir.
struct ExportFolderRequest
{
    // The categories as the export dialog's list holds them: visible ones,
    // none with an ancestor listed; 0 stands for every top-level category.
    QList<qint64> categoryIds;
    ExportJobListOptions list;
    ExportRunOptions run;
    // Whether a standing answer covers files that exist; without one, such
    // files refuse the run before anything is written.
    bool existingAnswered = false;
};

struct ExportFolderOutcome
{
    enum class Status {
        Ran, // run holds what the jobs did
        NoSuchCategory, // missingCategory names no visible category
        ListFailed, // message: why the job list could not be built
        NoJobs, // the categories hold no items
        FilesExist, // existingFiles exist and no answer covers them
        Failed, // message: the store could not be read
    };
    Status status = Status::Failed;
    qint64 missingCategory = 0;
    QStringList existingFiles;
    QString message;
    ExportRunResult run;
};

ExportFolderOutcome ExportFolder(TDm &dm, const ExportFolderRequest &request, const ExistingFileQuestion &askExisting,
    const ExportFailureQuestion &goOn, ProgressSink *jobs, ProgressSink *file);

} // namespace shopcsv
