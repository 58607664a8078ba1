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

const QString csvExtension = QStringLiteral(".csv");

// The extension as the folder scan compares it: from the last "." on.
QString extensionOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

// A folder without the separators it may end with, so its last part is its name.
QString withoutTrailingSeparators(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(PathSeparator()))
        folder.chop(1);
    return folder;
}

} // namespace

ImportCheck CheckSingleFileImport(
    const QString &filePath, const ImportTarget &target, bool importPictures, const QString &pictureFolder)
{
    if (target.existingCategory && target.existingId <= 0)
        return ImportCheck::NoCategoryChosen;
    const QString path = filePath.trimmed();
    if (!QFileInfo(path).isFile())
        return ImportCheck::FileMissing;
    if (extensionOf(FileNameOf(path)) != csvExtension)
        return ImportCheck::NotCsv;
    if (importPictures && !QFileInfo(pictureFolder.trimmed()).isDir())
        return ImportCheck::PictureFolderMissing;
    return ImportCheck::Ok;
}

QString ImportCheckMessage(ImportCheck check)
{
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
    const QString named = StripExtension(csvPath);
    return QFileInfo(named).isDir() ? named : DirectoryOf(named) + QStringLiteral("images");
}

qint64 PrepareFileCategory(TDm &dm, const QString &filePath, const ImportTarget &target, CategoryUpdate *deferred)
{
    const QString fileName = StripExtension(FileNameOf(filePath));
    if (!target.existingCategory)
        return AddCategory(dm, fileName, filePath, 0, CommonView, false);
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

bool ImportSingleFile(TDm &dm, const QString &filePath, const ImportTarget &target, bool importPictures,
    const QString &pictureFolder, ShopFormat &format, ProgressSink *progress, qint64 *categoryId, QString *error,
    CategoryUpdate *deferred)
{
    const QString path = filePath.trimmed();
    try {
        *categoryId = PrepareFileCategory(dm, path, target, deferred);
    } catch (const StoreError &e) {
        *error = e.message();
        return false;
    }
    PictureImport pictures;
    if (importPictures) {
        pictures.enabled = true;
        pictures.sourceFolder = pictureFolder.trimmed();
        pictures.targetFolder = PictureStoreFolder();
    }
    const qint64 into = deferred && deferred->stagedIn != 0 ? deferred->stagedIn : *categoryId;
    return ImportCsvFile(dm, path, into, progress, pictures, format, error);
}

namespace {

// The folders entered so far (as their real paths): a link back to an
// ancestor is not entered again.
using VisitedFolders = QSet<QString>;

bool collectImportFiles(TDm &dm, const QString &folder, const QString &folderCategoryName, const QString &prefix,
    const QString &suffix, const QString &givenFolder, PictureFolderMode mode, bool importPictures, int level,
    FolderRange range, qint64 parentId, const QString &extension, VisitedFolders &visited, QString *error)
{
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty() || visited.contains(real))
        return true;
    visited.insert(real);
    try {
        // Sorted by name without regard to case, as the Windows file systems list them.
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo &entry : entries) {
            const QString entryName = entry.fileName();
            const bool isFolder = entry.isDir();
            if ((!isFolder || range == FolderRange::MainOnly) && RangeAdmits(range, level)
                && extensionOf(entryName).compare(extension, Qt::CaseInsensitive) == 0) {
                const QString csvPath = JoinPath(folder, entryName);
                const QString pictureFolder = PictureFolderFor(mode, folder, givenFolder, entryName, false);
                const QString name = StripExtension(entryName);
                qint64 id = FindCategoryByPath(dm, JoinPath(folder, name));
                if (id < 0)
                    id = AddCategory(dm, name, csvPath, parentId, CommonView, false);
                else
                    UpdateCategory(dm, QString::number(id), name, csvPath, CommonView);
                if (!AddImportJob(dm, csvPath, pictureFolder, name, folderCategoryName, QString::number(id),
                        importPictures, error))
                    return false;
            } else if (isFolder && range != FolderRange::MainOnly) {
                if ((!prefix.isEmpty() && !entryName.startsWith(prefix))
                    || (!suffix.isEmpty() && !entryName.endsWith(suffix)))
                    continue;
                QString name = entryName;
                if (!prefix.isEmpty() && name.startsWith(prefix))
                    name.remove(0, prefix.size());
                if (!suffix.isEmpty() && name.endsWith(suffix))
                    name.chop(suffix.size());
                const QString path = JoinPath(folder, name);
                qint64 id = FindCategoryByPath(dm, path);
                if (id < 0)
                    id = FindCategoryByPath(dm, path + extension);
                if (id < 0)
                    id = AddCategory(dm, name, path, parentId, CommonView, false);
                if (!collectImportFiles(dm, JoinPath(folder, entryName), name, prefix, suffix, givenFolder, mode,
                        importPictures, level + 1, range, id, extension, visited, error))
                    return false;
            }
        }
    } catch (const StoreError &e) {
        *error = e.message();
        return false;
    }
    return true;
}

} // namespace

bool CollectImportFiles(TDm &dm, const QString &folder, const QString &folderCategoryName, const QString &prefix,
    const QString &suffix, const QString &givenFolder, PictureFolderMode mode, bool importPictures, int level,
    FolderRange range, qint64 parentId, const QString &extension, QString *error)
{
    VisitedFolders visited;
    return collectImportFiles(dm, folder, folderCategoryName, prefix, suffix, givenFolder, mode, importPictures, level,
        range, parentId, extension, visited, error);
}

bool BuildImportJobList(
    TDm &dm, const FolderImport &options, qint64 *categoryId, QString *error, CategoryUpdate *deferred)
{
    const QString folder = withoutTrailingSeparators(options.folder.trimmed());
    // An empty field would scan the working folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        *error = QStringLiteral("导入目录不存在：") + folder;
        return false;
    }
    // The top category's name: the folder's, or the chosen category's own.
    QString name = FileNameOf(folder);
    try {
        if (!options.target.existingCategory) {
            *categoryId = AddCategory(dm, name, folder, 0, CommonView, false);
        } else {
            if (options.target.existingId <= 0) {
                *error = NoExistingCategoryMessage();
                return false;
            }
            *categoryId = options.target.existingId;
            if (!options.target.replaceName)
                name = CategoryName(dm, *categoryId);
            if (deferred)
                *deferred = { *categoryId, name, folder };
            else
                UpdateCategory(dm, QString::number(*categoryId), name, folder, CommonView);
        }
    } catch (const StoreError &e) {
        *error = e.message();
        return false;
    }
    if (!ClearImportJobs(dm, error))
        return false;
    return CollectImportFiles(dm, folder, name, options.prefix.trimmed(), options.suffix.trimmed(),
        options.givenPictureFolder.trimmed(), options.pictureMode, options.importPictures, 0, options.range,
        *categoryId, csvExtension, error);
}

bool ImportJobList(TDm &dm, ShopFormat &format, const RunProgress &progress, QString *error)
{
    QList<ImportJob> jobs;
    try {
        // Rows of a deleted category would be stored, invisible in the window
        // and yet exported with all categories.
        if (ImportJobsNameDeletedCategories(dm)) {
            *error = DeletedJobCategoryMessage();
            return false;
        }
        jobs = ListImportJobs(dm);
    } catch (const StoreError &e) {
        *error = e.message();
        return false;
    }
    if (jobs.isEmpty()) {
        *error = NoImportJobsMessage();
        return false;
    }
    if (progress.run) {
        progress.run->setMaximum(jobs.size());
        progress.run->setPosition(0);
    }
    const QString store = PictureStoreFolder();
    PictureCopier copier; // one run: each picture is copied once
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        const ImportJob &job = jobs.at(i);
        const PictureImport pictures { job.importPictures, job.pictureFolder.trimmed(), store };
        if (!ImportCsvFile(dm, job.filePath, job.categoryId, progress.file, pictures, format, error, &copier))
            return false;
        if (progress.run) {
            progress.run->setPosition(i + 1);
            progress.run->setText(QStringLiteral("正在导入文件(当前/总数：") + QString::number(i + 1) + QLatin1Char('/')
                + QString::number(jobs.size()) + QStringLiteral("):") + job.filePath);
        }
    }
    return true;
}

bool FinishImport(TDm &dm, qint64 categoryId, ShopFormat &format, QString *error, const CategoryUpdate &update)
{
    ShopFormat finished = format;
    try {
        StoreTransaction transaction(dm);
        const QString ids = GetCategoryIdList(dm, QString::number(categoryId));
        if (ids.isEmpty()) {
            *error = QStringLiteral("分类%1不存在").arg(categoryId);
            return false;
        }
        if (update.stagedIn != 0) {
            MoveCategoryItems(dm, update.stagedIn, update.id);
            DeleteCategories(dm, QString::number(update.stagedIn));
        }
        if (update.id != 0)
            UpdateCategory(dm, QString::number(update.id), update.name, update.path, CommonView);
        ShowCategories(dm, ids);
        if (finished == ShopFormat::Taobao5) {
            if (!MoveStagingToBabyData(dm, ids, error))
                return false;
            finished = ShopFormat::Taobao4;
        }
        FaultPoint("import-final-steps");
        if (!CopyToCommonTable(dm, finished, ids, error) || !transaction.commit(error))
            return false;
    } catch (const StoreError &e) {
        *error = e.message();
        return false;
    }
    // Only a finished import turns the format back: a failed one is retried as it was.
    format = finished;
    return true;
}

} // namespace shopcsv
