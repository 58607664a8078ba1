/*
 * Takes imports from a single file or a folder down to ImportCsvFile and its final steps. A single
 * file is checked, given a category (or a hidden staging category when the chosen one's update is
 * deferred), imported, and then finished by FinishImport. A folder is first scanned by FolderScan
 * into a job list of hidden categories and job rows; ImportJobs then checks that list, imports the
 * jobs in order with one shared PictureCopier, and finishes each top category. The format a file
 * turns out to be carries over to the files after it and into FinishImport, which turns Taobao5
 * back to Taobao4 only when it succeeds.
 */
#include "core/import/ImportRun.h"

#include "core/config/AppHome.h"
#include "core/config/FaultPoint.h"
#include "core/config/PathUtils.h"
#include "core/config/ProgressSink.h"
#include "core/content/PictureCopier.h"
#include "core/import/ImportCsvFile.h"
#include "core/store/CategoryStore.h"
#include "core/store/FormatCopies.h"
#include "core/store/JobLists.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace shopcsv {

namespace {

// Compared exactly in CheckSingleFileImport, but without regard to case in the folder scan.
const QString csvExtension = QStringLiteral(".csv");

// The extension as the folder scan compares it: from the last "." on.
QString extensionOf(const QString &name)
{
    // For "a.b.CSV" this gives ".CSV"; a name without a dot gives an empty extension, which never
    // matches.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

// A folder without the separators it may end with, so its last part is its name.
QString withoutTrailingSeparators(QString folder)
{
    // The size test keeps a root made of one separator from becoming empty.
    while (folder.size() > 1 && folder.endsWith(PathSeparator()))
        folder.chop(1);
    return folder;
}

// The walk of a folder tree that fills the job list: a (hidden) category for
// each file and sub-folder, and a job row for each file. Throws StoreError.
class FolderScan
{
public:
    FolderScan(TDm &dm, const FolderImport &options)
        : m_dm(dm)
        , m_options(options)
    { }

    // Adds the entries of folder, at depth level, under the category parentId; sub-folders recurse
    // through enterFolder with the level one higher.
    void collect(const QString &folder, const QString &folderCategoryName, int level, qint64 parentId)
    {
        // The folders entered so far (as their real paths): a link back to an
        // ancestor is not entered again.
        const QString real = QFileInfo(folder).canonicalFilePath();
        // A folder whose real path cannot be found is skipped like one already entered.
        if (real.isEmpty() || m_visited.contains(real))
            return;
        m_visited.insert(real);
        // Sorted by name without regard to case, as the Windows file systems list them.
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        const FolderRange range = m_options.range;
        for (const QFileInfo &entry : entries) {
            const bool isFolder = entry.isDir();
            // A file whose name ends in .csv becomes a job when the range admits its level; with
            // MainOnly a folder named like that is taken as a file too. Any other folder is
            // entered unless the range is MainOnly, and any other file is skipped.
            if ((!isFolder || range == FolderRange::MainOnly) && RangeAdmits(range, level)
                && extensionOf(entry.fileName()).compare(csvExtension, Qt::CaseInsensitive) == 0)
                addFile(folder, entry.fileName(), folderCategoryName, parentId);
            else if (isFolder && range != FolderRange::MainOnly)
                enterFolder(folder, entry.fileName(), level, parentId);
        }
    }

private:
    // Reuses the category found for the file's path without its extension, renaming it and
    // pointing it at the CSV path; otherwise adds a hidden category under parentId. The job row
    // then ties file, picture folder and category together.
    void addFile(const QString &folder, const QString &fileName, const QString &folderCategoryName, qint64 parentId)
    {
        const QString csvPath = JoinPath(folder, fileName);
        const QString pictureFolder
            = PictureFolderFor(m_options.pictureMode, folder, m_options.givenPictureFolder.trimmed(), fileName, false);
        const QString name = StripExtension(fileName);
        qint64 id = FindCategoryByPath(m_dm, JoinPath(folder, name));
        if (id < 0)
            id = AddCategory(m_dm, name, csvPath, parentId, CommonView, false);
        else
            UpdateCategory(m_dm, QString::number(id), name, csvPath, CommonView);
        AddImportJob(
            m_dm, csvPath, pictureFolder, name, folderCategoryName, QString::number(id), m_options.importPictures);
    }

    // A sub-folder is entered only when its name starts with the trimmed prefix and ends with the
    // trimmed suffix, each when given; both are cut off for the category name, so prefix "p_" and
    // suffix "_x" turn "p_shoes_x" into "shoes".
    void enterFolder(const QString &folder, const QString &entryName, int level, qint64 parentId)
    {
        const QString prefix = m_options.prefix.trimmed();
        const QString suffix = m_options.suffix.trimmed();
        if ((!prefix.isEmpty() && !entryName.startsWith(prefix)) || (!suffix.isEmpty() && !entryName.endsWith(suffix)))
            return;
        QString name = entryName;
        if (!prefix.isEmpty() && name.startsWith(prefix))
            name.remove(0, prefix.size());
        if (!suffix.isEmpty() && name.endsWith(suffix))
            name.chop(suffix.size());
        const QString path = JoinPath(folder, name);
        qint64 id = FindCategoryByPath(m_dm, path);
        // A category recorded for a file of the same path plus ".csv" serves the folder as well.
        if (id < 0)
            id = FindCategoryByPath(m_dm, path + csvExtension);
        // A category found for the folder is kept as it is; only a new one is added under
        // parentId.
        if (id < 0)
            id = AddCategory(m_dm, name, path, parentId, CommonView, false);
        // The scan goes on in the real entry name, while the category carries the shortened one.
        collect(JoinPath(folder, entryName), name, level + 1, id);
    }

    TDm &m_dm;
    const FolderImport &m_options;
    QSet<QString> m_visited;
};

ImportOutcome withStep(ImportOutcome outcome, ImportOutcome::Step step)
{
    outcome.step = step;
    return outcome;
}

} // namespace

// The checks run in ImportCheck's order and the first that fails is returned; path and picture
// folder are trimmed first.
ImportCheck CheckSingleFileImport(const ImportFileRequest &request)
{
    if (request.target.existingCategory && request.target.existingId <= 0)
        return ImportCheck::NoCategoryChosen;
    const QString path = request.filePath.trimmed();
    if (!QFileInfo(path).isFile())
        return ImportCheck::FileMissing;
    // Unlike the folder scan, "a.CSV" is refused here as NotCsv.
    if (extensionOf(FileNameOf(path)) != csvExtension)
        return ImportCheck::NotCsv;
    if (request.importPictures && !QFileInfo(request.pictureFolder.trimmed()).isDir())
        return ImportCheck::PictureFolderMissing;
    return ImportCheck::Ok;
}

QString ImportCheckMessage(ImportCheck check)
{
    // Ok gives an empty message.
    switch (check) {
    case ImportCheck::Ok:
        break;
    case ImportCheck::NoCategoryChosen:
        return NoExistingCategoryMessage();
    case ImportCheck::FileMissing:
        return QStringLiteral("当前导入文件不存在，无法导入，请选择CSV数据文件再导入！");
    case ImportCheck::NotCsv:
        return QStringLiteral("当前导入不是CSV文件，无法导入，请选择CSV数据文件再导入！");
    case ImportCheck::PictureFolderMissing:
        return QStringLiteral("当前导入图片目录不存在，请先选择正确的图片目录再导入数据！");
    }
    return QString();
}

QString NoExistingCategoryMessage()
{
    return QStringLiteral("请先选择已有的分类...");
}

QString NoImportJobsMessage()
{
    return QStringLiteral(
        "当前没有CSV文件可导入，请先按上面的步骤操作，点击“查询导入文件”之后，表格里面有记录才可以导入！");
}

QString DeletedJobCategoryMessage()
{
    return QStringLiteral("导入列表中的分类已被删除，请重新查询导入文件！");
}

QString PictureStoreFolder()
{
    return ForceJoinedDir(AppHome::dir() + PathSeparator(), QStringLiteral("images"));
}

QString ProposedPictureFolder(const QString &csvPath)
{
    // For "/d/shop.csv" this is "/d/shop" when that folder exists, otherwise "images" appended to
    // the directory part of "/d/shop".
    const QString named = StripExtension(csvPath);
    return QFileInfo(named).isDir() ? named : DirectoryOf(named) + QStringLiteral("images");
}

// Returns the category the rows belong to: a new one named after the file when no existing
// category is chosen, else the chosen one, which is renamed at once or, with deferred, left for
// FinishImport while a staging category takes the rows.
qint64 PrepareFileCategory(TDm &dm, const QString &filePath, const ImportTarget &target, CategoryUpdate *deferred)
{
    const QString fileName = StripExtension(FileNameOf(filePath));
    if (!target.existingCategory)
        return AddCategory(dm, fileName, filePath, 0, CommonView, false);
    // Thrown rather than returned, so callers report it as a failure.
    if (target.existingId <= 0)
        throw StoreError(NoExistingCategoryMessage());
    const QString name = target.replaceName ? fileName : CategoryName(dm, target.existingId);
    if (deferred) {
        // The rows wait in a hidden category of their own: whatever becomes
        // of the import, the chosen category shows nothing half-done.
        const qint64 staging = AddCategory(dm, fileName, filePath, 0, CommonView, false);
        *deferred = { target.existingId, name, filePath, staging };
    } else {
        UpdateCategory(dm, QString::number(target.existingId), name, filePath, CommonView);
    }
    return target.existingId;
}

ImportOutcome ImportSingleFile(
    TDm &dm, const ImportFileRequest &request, ProgressSink *progress, CategoryUpdate *deferred)
{
    const QString path = request.filePath.trimmed();
    qint64 categoryId = 0;
    try {
        categoryId = PrepareFileCategory(dm, path, request.target, deferred);
    } catch (const StoreError &e) {
        return ImportOutcome::failed(e.message(), request.format);
    }
    PictureImport pictures;
    if (request.importPictures) {
        pictures.enabled = true;
        pictures.sourceFolder = request.pictureFolder.trimmed();
        pictures.targetFolder = PictureStoreFolder();
    }
    // With a staging category the rows are stored there; FinishImport later moves them into the
    // chosen one.
    const qint64 into = deferred && deferred->stagedIn != 0 ? deferred->stagedIn : categoryId;
    ImportOutcome outcome = ImportCsvFile(dm, path, into, request.format, progress, pictures);
    // The outcome names the chosen category rather than the staging one, also after a failure.
    outcome.categories = { categoryId };
    return outcome;
}

ImportOutcome ImportFile(TDm &dm, const ImportFileRequest &request, ProgressSink *progress)
{
    const ImportCheck check = CheckSingleFileImport(request);
    if (check != ImportCheck::Ok)
        return ImportOutcome::refused(ImportCheckMessage(check), request.format, check);
    CategoryUpdate update;
    const ImportOutcome imported = ImportSingleFile(dm, request, progress, &update);
    if (!imported.imported())
        return imported;
    // FinishImport applies the deferred name and path and moves the staged rows.
    return FinishImport(dm, imported.categories.value(0), imported.format, update);
}

FolderScanOutcome ScanImportFolder(TDm &dm, const FolderImport &options)
{
    FolderScanOutcome outcome;
    // Separators are stripped after trimming so that FileNameOf gives the folder's own name.
    const QString folder = withoutTrailingSeparators(options.folder.trimmed());
    // An empty field would scan the working folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        outcome.message = QStringLiteral("导入目录不存在：") + folder;
        return outcome;
    }
    const ImportTarget &target = options.target;
    if (target.existingCategory && target.existingId <= 0) {
        outcome.message = NoExistingCategoryMessage();
        return outcome;
    }
    try {
        // The top category's name: the folder's, or the chosen category's own.
        QString name = FileNameOf(folder);
        if (!target.existingCategory) {
            outcome.categoryId = AddCategory(dm, name, folder, 0, CommonView, false);
        } else {
            outcome.categoryId = target.existingId;
            if (!target.replaceName)
                name = CategoryName(dm, outcome.categoryId);
            // Deferred: the new name and path are applied by FinishImport after the jobs are
            // imported.
            if (options.deferCategoryUpdate)
                outcome.pendingUpdate = { outcome.categoryId, name, folder };
            else
                UpdateCategory(dm, QString::number(outcome.categoryId), name, folder, CommonView);
        }
        // The old job list is cleared only once the top category is settled.
        ClearImportJobs(dm);
        // The scan starts at level 0 with the top category as parent of everything found.
        FolderScan(dm, options).collect(folder, name, 0, outcome.categoryId);
    } catch (const StoreError &e) {
        outcome.message = e.message();
        return outcome;
    }
    outcome.scanned = true;
    return outcome;
}

ImportOutcome ImportJobList(TDm &dm, ShopFormat format, const RunProgress &progress)
{
    QList<ImportJob> jobs;
    try {
        // Rows of a deleted category would be stored, invisible in the window
        // and yet exported with all categories.
        if (ImportJobsNameDeletedCategories(dm))
            return ImportOutcome::refused(DeletedJobCategoryMessage(), format);
        jobs = ListImportJobs(dm);
    } catch (const StoreError &e) {
        return ImportOutcome::failed(e.message(), format);
    }
    if (jobs.isEmpty())
        return ImportOutcome::refused(NoImportJobsMessage(), format);
    if (progress.run) {
        // The run's progress counts files, one step per finished job.
        progress.run->setMaximum(jobs.size());
        progress.run->setPosition(0);
    }
    const QString store = PictureStoreFolder();
    PictureCopier copier; // one run: each picture is copied once
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        const ImportJob &job = jobs.at(i);
        const PictureImport pictures { job.importPictures, job.pictureFolder.trimmed(), store };
        const ImportOutcome file
            = ImportCsvFile(dm, job.filePath, job.categoryId, format, progress.file, pictures, &copier);
        // The format a file turned out to be holds for the files after it.
        format = file.format;
        // The first failing file ends the run; the files before it stay imported, with no final
        // steps run here.
        if (!file.imported())
            return ImportOutcome::failed(file.message, format);
        if (progress.run) {
            progress.run->setPosition(i + 1);
            progress.run->setText(QStringLiteral("正在导入文件(当前/总数：") + QString::number(i + 1) + QLatin1Char('/')
                + QString::number(jobs.size()) + QStringLiteral("):") + job.filePath);
        }
    }
    return ImportOutcome::done(format);
}

// A refusal when the list is empty or names a deleted category, a failure when the store cannot
// answer, and nothing when the import may go on.
std::optional<ImportOutcome> CheckImportJobs(TDm &dm, ShopFormat format)
{
    bool empty = true;
    bool stale = false;
    try {
        empty = !HasImportJobs(dm);
        stale = !empty && ImportJobsNameDeletedCategories(dm);
    } catch (const StoreError &e) {
        return ImportOutcome::failed(e.message(), format);
    }
    if (empty || stale)
        return ImportOutcome::refused(stale ? DeletedJobCategoryMessage() : NoImportJobsMessage(), format);
    return std::nullopt;
}

ImportOutcome ImportJobs(TDm &dm, const ImportJobsRequest &request, const RunProgress &progress)
{
    if (const std::optional<ImportOutcome> stop = CheckImportJobs(dm, request.format))
        return *stop;
    ImportOutcome outcome = ImportJobList(dm, request.format, progress);
    if (!outcome.imported())
        return outcome;
    try {
        // After a folder scan only its top category's tree is finished; otherwise every top
        // category of the job list.
        outcome.categories
            = request.topCategory != 0 ? QList<qint64> { request.topCategory } : ImportJobTopCategories(dm);
    } catch (const StoreError &e) {
        return ImportOutcome::failed(e.message(), outcome.format);
    }
    // Each category tree is finished on its own.
    const ShopFormat importedAs = outcome.format;
    for (const qint64 id : std::as_const(outcome.categories)) {
        // Only the category whose id matches the deferred update receives it; the others finish
        // with an empty CategoryUpdate.
        const ImportOutcome finished
            = FinishImport(dm, id, importedAs, id == request.update.id ? request.update : CategoryUpdate {});
        // Trees finished before this one stay finished.
        if (!finished.imported())
            return ImportOutcome::failed(finished.message, outcome.format, outcome.categories);
        outcome.format = finished.format;
    }
    return outcome;
}

ImportOutcome ImportFolder(TDm &dm, FolderImport options, ShopFormat format, const RunProgress &progress)
{
    // Forced, so the chosen category keeps its old name and path until its rows have been
    // imported.
    options.deferCategoryUpdate = true;
    const FolderScanOutcome scan = ScanImportFolder(dm, options);
    if (!scan.scanned)
        return withStep(ImportOutcome::failed(scan.message, format), ImportOutcome::Step::Scan);
    return ImportJobs(dm, ImportJobsRequest { format, scan.categoryId, scan.pendingUpdate }, progress);
}

ImportOutcome FinishImport(TDm &dm, qint64 categoryId, ShopFormat format, const CategoryUpdate &update)
{
    ShopFormat finished = format;
    try {
        // Every step below runs in one StoreTransaction, committed only after the last.
        StoreTransaction transaction(dm);
        const QString ids = GetCategoryIdList(dm, QString::number(categoryId));
        // An empty id list means the category no longer exists; the failure returns before the
        // commit.
        if (ids.isEmpty())
            return ImportOutcome::failed(QStringLiteral("分类%1不存在").arg(categoryId), format, { categoryId });
        // Staged rows move into the chosen category, and the emptied staging category is deleted.
        if (update.stagedIn != 0) {
            MoveCategoryItems(dm, update.stagedIn, update.id);
            DeleteCategories(dm, QString::number(update.stagedIn));
        }
        // An id of 0 means no deferred rename, so the category keeps its name and path.
        if (update.id != 0)
            UpdateCategory(dm, QString::number(update.id), update.name, update.path, CommonView);
        // The import stored its Taobao 5 rows in BabyData already, as Taobao 4 rows.
        if (finished == ShopFormat::Taobao5)
            finished = ShopFormat::Taobao4;
        FaultPoint("import-final-steps");
        // While the categories are hidden: their rows may carry the ids of
        // their common rows already.
        CopyImportedToCommonTable(dm, finished, ids);
        ShowCategories(dm, ids);
        transaction.commit();
    } catch (const StoreError &e) {
        // Only a finished import turns the format back: a failed one is retried as it was.
        return ImportOutcome::failed(e.message(), format, { categoryId });
    }
    return ImportOutcome::done(finished, { categoryId });
}

} // namespace shopcsv
