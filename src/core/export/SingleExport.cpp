/*
 * Exports one category, or all of them, into a single file typed by the user. It adds ".csv" to
 * the path, asks about an existing file, and reduces the answer to Overwrite, Merge or a cancel.
 * When pictures are exported, it picks the target folder and the picture store and creates both
 * folders before calling ExportCsvFile.
 */
#include "core/export/SingleExport.h"

#include "core/config/AppHome.h"
#include "core/config/PathUtils.h"
#include "core/content/FileCopy.h"
#include "core/export/ExportCsvFile.h"

#include <QDir>
#include <QFileInfo>

namespace shopcsv {

QString ExportFilePathFor(const QString &typed)
{
    // Example: "  shop  " becomes "shop.csv"; an empty or blank entry stays empty and is refused
    // by the caller below.
    QString path = typed.trimmed();
    // Exact: "x.CSV" becomes "x.CSV.csv", as the dialog always did.
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".csv")))
        path += QStringLiteral(".csv");
    return path;
}

QString ExistingSingleFileQuestion()
{
    return QStringLiteral(
        "当前文件已经存在，导出将重写或者合并该文件！\r\n下载之前，建议将该文件转移到其它位置或者重命名该名件。\r\n\r\n"
        "选择“是”：将重写已有文件，该文件原有内容将丢失。\r\n选择“否”：将合并已有文件，数据将会追加到该文件末尾。\r\n"
        "选择“取消”：暂时退出不下载。");
}

SingleExportResult ExportSingleCategory(TDm &dm, const SingleExportRequest &request,
    const SingleFileQuestion &askExisting, ProgressSink *progress, PictureCopier *copier)
{
    SingleExportResult result;
    result.filePath = ExportFilePathFor(request.filePath);
    if (result.filePath.isEmpty()) {
        result.error = QStringLiteral("请先输入导出文件完整路径！");
        return result;
    }

    ExportFileRequest file;
    file.filePath = result.filePath;
    file.format = request.format;
    file.categoryId = request.categoryId;
    file.range = request.range;
    file.descriptionFiles = request.descriptionFiles;
    file.exportPictures = request.exportPictures;
    file.fileExists = QFileInfo::exists(result.filePath);
    // No question asked: the writer creates the file.
    file.choice = ExistingFileChoice::Cancel;
    if (file.fileExists) {
        const ExistingFileChoice answer
            = askExisting ? askExisting(ExistingFile { result.filePath }) : ExistingFileChoice::Cancel;
        // Each "all" answer becomes its single form; any other answer, Skip included, cancels.
        if (answer == ExistingFileChoice::Overwrite || answer == ExistingFileChoice::OverwriteAll) {
            // The old file stays until the new one is complete.
            file.choice = ExistingFileChoice::Overwrite;
        } else if (answer == ExistingFileChoice::Merge || answer == ExistingFileChoice::MergeAll) {
            file.choice = ExistingFileChoice::Merge;
        } else {
            result.outcome = SingleExportOutcome::Cancelled;
            return result;
        }
    }

    if (request.exportPictures) {
        // Example for "D:/out/a.csv": without the named-like-file folder, pictures go to
        // "D:/out/images".
        const bool namedLikeFile = FormatInfo(request.format).picturesNamedLikeFile
            || request.pictureFolder == SinglePictureFolder::NamedLikeFile;
        file.targetFolder = namedLikeFile ? FolderNamedLikeFile(result.filePath)
                                          : JoinPath(ParentFolderOf(result.filePath), QStringLiteral("images"));
        file.pictureStoreFolder = request.pictureStoreFolder.isEmpty() ? AppHome::file(QStringLiteral("images"))
                                                                       : request.pictureStoreFolder;
        QDir().mkpath(file.targetFolder);
        QDir().mkpath(file.pictureStoreFolder);
    }

    // On failure the outcome keeps its initial value and result.error holds the reason.
    if (ExportCsvFile(dm, file, progress, &result.error, copier))
        result.outcome = SingleExportOutcome::Written;
    return result;
}

} // namespace shopcsv
