/*
 * Builds the multi-category export's job list from categories and runs it file by file.
 * ExportFolder resolves ids to categories through listCategories and AddExportCategory, then
 * BuildExportJobs empties the stored job list and walks each category's subtree with
 * addCategoryExportJobs to add one job per category with common items. RunExportJobs reads that
 * list back from the store, so it only sees jobs that a BuildExportJobs call stored. It writes
 * each file through ExportCsvFile, shares one PictureCopier across all files, and carries the
 * answer about existing files from job to job.
 */
#include "core/export/ExportJobs.h"

#include "core/config/AppHome.h"
#include "core/config/PathUtils.h"
#include "core/config/ProgressSink.h"
#include "core/content/PictureCopier.h"
#include "core/export/ExportCsvFile.h"
#include "core/store/ItemOperations.h"
#include "core/store/JobLists.h"
#include "core/store/MemoryCategoryTree.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"

#include <QDir>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace shopcsv {

namespace {

// What the writer is asked for one job's file.
ExportFileRequest jobRequest(const ExportJob &job, const ExportRunOptions &options, const QString &pictureStore,
    bool exists, ExistingFileChoice choice)
{
    ExportFileRequest request;
    request.filePath = job.filePath;
    request.format = options.format;
    request.categoryId = job.categoryId;
    request.range = ItemRange::All;
    request.descriptionFiles = options.descriptionFiles;
    request.exportPictures = job.exportPictures;
    // The picture folder is passed only when the job exports pictures, so a job without pictures
    // gets an empty target folder.
    request.targetFolder = job.exportPictures ? job.picturePath : QString();
    request.pictureStoreFolder = pictureStore;
    request.fileExists = exists;
    request.choice = choice;
    return request;
}

// Only the three "all" answers carry over to later files; Overwrite, Merge and Skip cover one
// file, so the next existing file is asked about again.
bool standsForTheRun(ExistingFileChoice choice)
{
    return choice == ExistingFileChoice::OverwriteAll || choice == ExistingFileChoice::MergeAll
        || choice == ExistingFileChoice::SkipAll;
}

} // namespace

bool AddExportCategory(QList<TCategory> &list, const TCategory &category)
{
    // Walks backwards so that removeAt(i) only shifts entries already visited. Example: list [B,
    // C] with B a child of A; adding A removes B, keeps C and appends A, giving [C, A]. Adding B
    // to [A] instead returns false because B's ancestors hold A.
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        const TCategory &entry = list.at(i);
        if (entry.ID == category.ID)
            return false;
        if (entry.AncestorIDs.contains(category.ID)) {
            list.removeAt(i);
            continue;
        }
        if (category.AncestorIDs.contains(entry.ID))
            return false;
    }
    list.append(category);
    return true;
}

QString CategoryFolderName(const QString &name)
{
    QString part = name;
    // Each separator or U+0000 becomes "_", so "a/b\c" gives "a_b_c".
    for (QChar &c : part) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.isNull())
            c = QLatin1Char('_');
    }
    // Only an empty, "." or ".." name is replaced whole; "..x" stays as it is.
    if (part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral(".."))
        return QStringLiteral("_");
    return part;
}

namespace {

// The jobs of one category at a depth and those of its sub-categories.
// Throws StoreError.
void addCategoryExportJobs(TDm &dm, const ExportJobListOptions &options, qint64 categoryId, const QString &name,
    const QString &parentName, const QString &folder, int depth)
{
    // Worked paths with export folder E, prefix "p-" and an empty suffix: top "Shoes" writes
    // E/Shoes.csv; its child "Men" writes E/Shoes/Men.csv; Men's child "Boots" writes
    // E/Shoes/p-Men/Boots.csv.
    const QString part = CategoryFolderName(name);
    // A category without common items gets no job, but its sub-categories are still visited below.
    if (RangeAdmits(options.range, depth) && CategoryHasItems(dm, ShopFormat::Common, categoryId)) {
        const QString pictures
            = PictureFolderFor(options.pictureMode, folder, options.givenFolder, part, /*useNameAsIs=*/true);
        AddExportJob(dm, JoinPath(folder, part + QStringLiteral(".csv")), pictures, name, parentName,
            QString::number(categoryId), options.exportPictures);
    }
    // MainOnly returns before the children are listed, so no deeper category is visited.
    if (options.range == FolderRange::MainOnly)
        return;
    std::vector<std::unique_ptr<TCategory>> children;
    ListChildCategories(dm, children, categoryId);
    const QString childFolder = depth == 0
        ? JoinPath(folder, part)
        : JoinPath(folder, CategoryFolderName(options.prefix + name + options.suffix));
    for (const auto &child : children)
        addCategoryExportJobs(dm, options, child->ID, child->Name, name, childFolder, depth + 1);
}

} // namespace

ExportJobListOutcome BuildExportJobs(TDm &dm, const QList<TCategory> &listed, const ExportJobListOptions &options)
{
    // Trimming works on a copy, so the caller's options stay unchanged.
    ExportJobListOptions trimmed = options;
    trimmed.exportFolder = options.exportFolder.trimmed();
    trimmed.prefix = options.prefix.trimmed();
    trimmed.suffix = options.suffix.trimmed();
    trimmed.givenFolder = options.givenFolder.trimmed();
    // The program of such a format finds its pictures nowhere else.
    if (FormatInfo(options.format).picturesNamedLikeFile)
        trimmed.pictureMode = PictureFolderMode::Same;
    // An empty folder would put the files into the working folder.
    if (trimmed.exportFolder.isEmpty())
        return { false, QStringLiteral("请先选择导出目录！") };
    // The old job list is removed before any new job is added, so a failure part way leaves only
    // the jobs added so far.
    try {
        ClearExportJobs(dm);
        for (const TCategory &category : listed)
            addCategoryExportJobs(dm, trimmed, category.ID, category.Name, QString(), trimmed.exportFolder, 0);
    } catch (const StoreError &e) {
        return { false, e.message() };
    }
    return { true, QString() };
}

QString NoExportJobsMessage()
{
    return QStringLiteral(
        "当前没有CSV文件可导出，请先按上面的步骤操作，点击“查询导出文件”之后，表格里面有记录才可以导出！");
}

QString ExistingExportFileQuestion(const QString &filePath)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("将要导出的文件：") + crlf + filePath + crlf + crlf
        + QStringLiteral("已经存在，导出时是否重写、合并还是忽略该文件？") + crlf + crlf
        + QStringLiteral("选择“全部”将对所有已存在的文件执行同样的操作。") + crlf + crlf
        + QStringLiteral("导出之前，建议将已存在的文件转移到其它位置或者重命名文件。");
}

// The stored choice starts as Overwrite, which is no "all" answer, so the first existing file is
// always asked about.
ExportRunResult RunExportJobs(TDm &dm, const ExportRunOptions &options, const ExistingFileQuestion &askExisting,
    const ExportFailureQuestion &goOn, ProgressSink *jobs, ProgressSink *file)
{
    ExportRunResult result;
    QList<ExportJob> list;
    try {
        list = ListExportJobs(dm);
    } catch (const StoreError &e) {
        result.lastSucceeded = false;
        result.lastError = e.message();
        return result;
    }
    result.jobCount = int(list.size());
    if (jobs) {
        jobs->setPosition(0);
        jobs->setMaximum(result.jobCount);
    }
    QString store = options.pictureStoreFolder;
    if (store.isEmpty())
        store = AppHome::file(QStringLiteral("images"));
    QDir().mkpath(store);

    // One copier for the run: a picture named by many files goes to each target once.
    PictureCopier copier;
    ExistingFileChoice choice = ExistingFileChoice::Overwrite;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const ExportJob &job = list.at(i);
        // The first file is recorded even when the run is cancelled at that job.
        if (i == 0)
            result.firstFile = job.filePath;
        // The label names the file in hand while it is written.
        if (jobs)
            jobs->setText(QStringLiteral("正在导出文件(当前/总数：") + QString::number(i + 1) + QLatin1Char('/')
                + QString::number(list.size()) + QStringLiteral("):\r\n") + job.filePath);
        const bool exists = QFileInfo::exists(job.filePath);
        if (exists && !standsForTheRun(choice)) {
            // Without a question callback, an existing file ends the run as Cancel.
            choice = askExisting ? askExisting(ExistingFile { job.filePath }) : ExistingFileChoice::Cancel;
            if (choice == ExistingFileChoice::Cancel) {
                result.cancelled = true;
                return result;
            }
        }
        // Skip applies only to a file that exists; a missing file is written whatever the standing
        // answer.
        if (exists && (choice == ExistingFileChoice::Skip || choice == ExistingFileChoice::SkipAll)) {
            ++result.skipped;
        } else {
            QString error;
            // lastSucceeded and lastError are replaced by each job that runs, so after the loop
            // they describe the last written or failed job, not any earlier failure.
            result.lastSucceeded
                = ExportCsvFile(dm, jobRequest(job, options, store, exists, choice), file, &error, &copier);
            result.lastError = error;
            if (result.lastSucceeded) {
                ++result.written;
            } else {
                ++result.failed;
                // A null goOn keeps the run going after a failure.
                if (goOn && !goOn(job, error))
                    return result;
            }
        }
        // The position also advances for skipped jobs, but not when the run stops at a cancel or a
        // refused failure.
        if (jobs)
            jobs->setPosition(i + 1);
    }
    return result;
}

namespace {

// The listed categories of the ids, as the dialog's list would hold them;
// false with the id that names no visible category. Throws StoreError.
bool listCategories(TDm &dm, const QList<qint64> &ids, QList<TCategory> *listed, qint64 *missing)
{
    MemoryCategoryTree tree;
    LoadCategoryTree(dm, tree, nullptr);
    for (const qint64 id : ids) {
        // Id 0 adds every top-level category, and AddExportCategory drops any already listed
        // descendants of them.
        if (id == 0) {
            for (const auto &top : tree.topLevel())
                AddExportCategory(*listed, *top->record);
            continue;
        }
        const CategoryNodeSink::Node node = tree.find(id);
        if (!node) {
            *missing = id;
            return false;
        }
        AddExportCategory(*listed, *tree.record(node));
    }
    return true;
}

} // namespace

ExportFolderOutcome ExportFolder(TDm &dm, const ExportFolderRequest &request, const ExistingFileQuestion &askExisting,
    const ExportFailureQuestion &goOn, ProgressSink *jobs, ProgressSink *file)
{
    using Status = ExportFolderOutcome::Status;
    // The default status Failed is what a StoreError leaves, with only the message set.
    ExportFolderOutcome outcome;
    QList<ExportJob> list;
    try {
        QList<TCategory> listed;
        if (!listCategories(dm, request.categoryIds, &listed, &outcome.missingCategory)) {
            outcome.status = Status::NoSuchCategory;
            return outcome;
        }
        ExportJobListOptions options = request.list;
        options.format = request.run.format;
        const ExportJobListOutcome built = BuildExportJobs(dm, listed, options);
        if (!built.built) {
            outcome.status = Status::ListFailed;
            outcome.message = built.message;
            return outcome;
        }
        list = ListExportJobs(dm);
    } catch (const StoreError &e) {
        outcome.message = e.message();
        return outcome;
    }
    if (list.isEmpty()) {
        outcome.status = Status::NoJobs;
        return outcome;
    }
    // Without a standing answer, every existing file is collected before the run is refused. The
    // job list has been rebuilt by then, so it stays replaced.
    if (!request.existingAnswered) {
        for (const ExportJob &job : std::as_const(list)) {
            if (QFileInfo::exists(job.filePath))
                outcome.existingFiles << job.filePath;
        }
        if (!outcome.existingFiles.isEmpty()) {
            outcome.status = Status::FilesExist;
            return outcome;
        }
    }
    outcome.run = RunExportJobs(dm, request.run, askExisting, goOn, jobs, file);
    outcome.status = Status::Ran;
    return outcome;
}

} // namespace shopcsv
