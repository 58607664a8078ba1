#include "cli/CliCommands.h"
#include "cli/CliSyntax.h"
#include "cli/TerminalProgress.h"
#include "core/config/ProgressSink.h"
#include "core/export/ExportJobs.h"
#include "core/export/SingleExport.h"
#include "core/store/CategoryStore.h"
#include "core/store/IdList.h"
#include "core/store/MemoryCategoryTree.h"
#include "core/store/TDm.h"

#include <QFileInfo>
#include <QTextStream>

namespace shopcsv {

namespace {

ShopFormat exportFormat(const std::optional<QString> &name)
{
    if (!name)
        throw UsageError(QStringLiteral("--format is required"));
    if (const std::optional<ShopFormat> format = ExportFormatNamed(*name))
        return *format;
    throw UsageError(QStringLiteral("unknown format %1 (%2)").arg(*name, CliChoices(ExportFormatNames())));
}

qint64 categoryId(const QString &text)
{
    if (!IsIdText(text) || text.startsWith(QLatin1Char('-')))
        throw UsageError(QStringLiteral("--category needs a category id, not %1").arg(text));
    return text.toLongLong();
}

// A message of the core on one terminal line per line.
QString plainLines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

bool categoryExists(TDm &dm, qint64 id)
{
    return id == 0 || CategoryExists(dm, id);
}

} // namespace

int ReportSingleExport(
    CliContext &context, const QString &command, const SingleExportResult &result, const QString &remedy)
{
    switch (result.outcome) {
    case SingleExportOutcome::Written:
        context.out << result.filePath << "\n";
        return 0;
    case SingleExportOutcome::Cancelled:
        context.err << "shopcsv-cli " << command << ": " << result.filePath << " exists already; give " << remedy
                    << "\n";
        return 1;
    case SingleExportOutcome::Failed:
        break;
    }
    context.err << "导出失败，原因：" << plainLines(result.error) << "\n";
    return 1;
}

int runExportCommand(CliContext &context, CliArgs &args)
{
    SingleExportRequest request;
    request.format = exportFormat(args.takeOption(QStringLiteral("--format")));
    const std::optional<QString> category = args.takeOption(QStringLiteral("--category"));
    if (!category)
        throw UsageError(QStringLiteral("--category is required"));
    request.categoryId = categoryId(*category);
    request.range = args.takeFlag(QStringLiteral("--checked")) ? ItemRange::Checked : ItemRange::All;
    request.descriptionFiles = args.takeFlag(QStringLiteral("--desc-files"));
    const std::optional<QString> pictures = args.takeOption(QStringLiteral("--pictures"));
    const bool noPictures = args.takeFlag(QStringLiteral("--no-pictures"));
    if (pictures && noPictures)
        throw UsageError(QStringLiteral("--pictures and --no-pictures exclude each other"));
    request.exportPictures = !noPictures;
    if (pictures && *pictures == u"same")
        request.pictureFolder = SinglePictureFolder::NamedLikeFile;
    else if (pictures && *pictures != u"images")
        throw UsageError(QStringLiteral("--pictures takes same or images, not %1").arg(*pictures));
    const bool overwrite = args.takeFlag(QStringLiteral("--overwrite"));
    const bool merge = args.takeFlag(QStringLiteral("--merge"));
    if (overwrite && merge)
        throw UsageError(QStringLiteral("--overwrite and --merge exclude each other"));
    const QString out = args.takePositional(QStringLiteral("OUT"));
    args.expectEmpty();
    request.filePath = QFileInfo(out.trimmed()).absoluteFilePath();

    if (!categoryExists(context.dm, request.categoryId)) {
        context.err << "shopcsv-cli export: there is no category " << request.categoryId << "\n";
        return 1;
    }

    const auto answer = [&](const QString &) {
        if (overwrite)
            return ExistingFileChoice::Overwrite;
        return merge ? ExistingFileChoice::Merge : ExistingFileChoice::Cancel;
    };
    SingleExportResult result;
    {
        TerminalProgress progress(context.err, !context.showProgress);
        result = ExportSingleCategory(context.dm, request, answer, &progress);
    }
    return ReportSingleExport(context, QStringLiteral("export"), result,
        QStringLiteral("--overwrite to replace it or --merge to append to it"));
}

int runExportDirCommand(CliContext &context, CliArgs &args)
{
    ExportRunOptions run;
    run.format = exportFormat(args.takeOption(QStringLiteral("--format")));
    const QStringList categories = args.takeAllOptions(QStringLiteral("--category"));
    if (categories.isEmpty())
        throw UsageError(QStringLiteral("--category is required"));
    QList<qint64> ids;
    for (const QString &text : categories)
        ids << categoryId(text);

    ExportJobListOptions options;
    const QString range = args.takeOption(QStringLiteral("--range")).value_or(QStringLiteral("all"));
    if (range == u"all")
        options.range = FolderRange::All;
    else if (range == u"main")
        options.range = FolderRange::MainOnly;
    else if (range == u"sub")
        options.range = FolderRange::SubOnly;
    else
        throw UsageError(QStringLiteral("--range takes all, main or sub, not %1").arg(range));
    options.prefix = args.takeOption(QStringLiteral("--prefix")).value_or(QString());
    options.suffix = args.takeOption(QStringLiteral("--suffix")).value_or(QString());
    const std::optional<QString> pictures = args.takeOption(QStringLiteral("--pictures"));
    const bool noPictures = args.takeFlag(QStringLiteral("--no-pictures"));
    if (pictures && noPictures)
        throw UsageError(QStringLiteral("--pictures and --no-pictures exclude each other"));
    options.exportPictures = !noPictures;
    if (!pictures || *pictures == u"same") {
        options.pictureMode = PictureFolderMode::Same;
    } else if (*pictures == u"images") {
        options.pictureMode = PictureFolderMode::Fix;
    } else {
        options.pictureMode = PictureFolderMode::Given;
        options.givenFolder = QFileInfo(*pictures).absoluteFilePath();
    }
    // Paipai finds its pictures only in the folder named like the file.
    if (run.format == ShopFormat::Paipai)
        options.pictureMode = PictureFolderMode::Same;
    run.descriptionFiles = args.takeFlag(QStringLiteral("--desc-files"));
    const std::optional<QString> existing = args.takeOption(QStringLiteral("--existing"));
    ExistingFileChoice standing = ExistingFileChoice::Cancel;
    if (existing) {
        if (*existing == u"overwrite")
            standing = ExistingFileChoice::OverwriteAll;
        else if (*existing == u"merge")
            standing = ExistingFileChoice::MergeAll;
        else if (*existing == u"skip")
            standing = ExistingFileChoice::SkipAll;
        else
            throw UsageError(QStringLiteral("--existing takes overwrite, merge or skip, not %1").arg(*existing));
    }
    const QString folder = args.takePositional(QStringLiteral("DIR"));
    args.expectEmpty();
    options.exportFolder = QFileInfo(folder.trimmed()).absoluteFilePath();

    // The categories as the dialog's list holds them: visible ones, none with an ancestor listed.
    MemoryCategoryTree tree;
    LoadCategoryTree(context.dm, tree, nullptr);
    QList<TCategory> listed;
    for (const qint64 id : ids) {
        if (id == 0) {
            for (const auto &top : tree.topLevel())
                AddExportCategory(listed, *top->record);
            continue;
        }
        const CategoryNodeSink::Node node = tree.find(id);
        if (!node) {
            context.err << "shopcsv-cli export-dir: there is no visible category " << id << "\n";
            return 1;
        }
        AddExportCategory(listed, *tree.record(node));
    }

    QString error;
    if (!BuildExportJobs(context.dm, listed, options, &error)) {
        context.err << "查询导出文件失败，原因：" << plainLines(error) << "\n";
        return 1;
    }
    const QList<ExportJob> jobs = ListExportJobs(context.dm);
    if (jobs.isEmpty()) {
        context.err << "shopcsv-cli export-dir: the chosen categories hold no items; nothing to export\n";
        return 1;
    }
    if (!existing) {
        QStringList present;
        for (const ExportJob &job : jobs) {
            if (QFileInfo::exists(job.filePath))
                present << job.filePath;
        }
        if (!present.isEmpty()) {
            context.err << "shopcsv-cli export-dir: these files exist already; give --existing overwrite, merge or "
                           "skip:\n  "
                        << present.join(QStringLiteral("\n  ")) << "\n";
            return 1;
        }
    }

    ExportRunResult result;
    {
        TerminalProgress progress(context.err, !context.showProgress);
        TerminalHeading heading(progress);
        result = RunExportJobs(
            context.dm, run,
            [&context, &progress, standing](const QString &question) {
                // Only a file written earlier in this run can be asked about without --existing.
                if (standing == ExistingFileChoice::Cancel) {
                    progress.finish();
                    context.err << "shopcsv-cli export-dir: an earlier job of this run wrote "
                                << question.section(QStringLiteral("\r\n"), 1, 1)
                                << " already; give --existing overwrite, merge or skip\n";
                }
                return standing;
            },
            [&context, &progress](const ExportJob &job, const QString &reason) {
                progress.finish();
                context.err << job.filePath << ": 导出失败，原因：" << plainLines(reason) << "\n";
                return true;
            },
            &heading, &progress);
    }
    if (!result.lastSucceeded && result.jobCount == 0) {
        context.err << "导出失败，原因：" << plainLines(result.lastError) << "\n";
        return 1;
    }
    context.out << "written " << result.written << ", skipped " << result.skipped << ", failed " << result.failed
                << "\n";
    return result.failed == 0 && !result.cancelled ? 0 : 1;
}

} // namespace shopcsv
