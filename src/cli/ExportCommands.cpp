/*
 * Runs the export and export-dir commands. Each reads its options from CliArgs into a request,
 * throwing UsageError on a bad or missing value before any work, then calls the core export with a
 * TerminalProgress kept in its own block, so the progress line is closed before the report goes to
 * stderr. export answers an existing file from --overwrite or --merge; export-dir settles one
 * standing answer from --existing and gives it to every file the run asks about.
 * ReportSingleExport is shared with convert.
 */
#include "cli/CliCommands.h"
#include "cli/CliSyntax.h"
#include "cli/TerminalProgress.h"
#include "core/export/ExportJobs.h"
#include "core/export/SingleExport.h"
#include "core/store/CategoryStore.h"
#include "core/store/IdList.h"
#include "core/store/TDm.h"

#include <QFileInfo>
#include <QTextStream>

namespace shopcsv {

namespace {

// Example: --format xyz throws "unknown format xyz (...)" with the export format names as
// CliChoices joins them.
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
    // A leading minus is refused besides IsIdText, so "-5" never reaches toLongLong.
    if (!IsIdText(text) || text.startsWith(QLatin1Char('-')))
        throw UsageError(QStringLiteral("--category needs a category id, not %1").arg(text));
    return text.toLongLong();
}

// A message of the core on one terminal line per line.
QString plainLines(QString text)
{
    // Only CRLF pairs become LF; the lines of the message are kept, each printed as its own
    // terminal line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// --pictures and --no-pictures of both export commands: whether pictures go
// along, and the word given.
std::pair<bool, std::optional<QString>> pictureOptions(CliArgs &args)
{
    const std::optional<QString> pictures = args.takeOption(QStringLiteral("--pictures"));
    const bool noPictures = args.takeFlag(QStringLiteral("--no-pictures"));
    // Both are taken before the check, so neither is left over for expectEmpty.
    if (pictures && noPictures)
        throw UsageError(QStringLiteral("--pictures and --no-pictures exclude each other"));
    return { !noPictures, pictures };
}

// export-dir's options, as the dialog's second page holds them.
ExportFolderRequest folderRequest(CliArgs &args, ExistingFileChoice *standing)
{
    ExportFolderRequest request;
    request.run.format = exportFormat(args.takeOption(QStringLiteral("--format")));
    // --category may be repeated; each value becomes an id, in the order given.
    const QStringList categories = args.takeAllOptions(QStringLiteral("--category"));
    if (categories.isEmpty())
        throw UsageError(QStringLiteral("--category is required"));
    for (const QString &text : categories)
        request.categoryIds << categoryId(text);

    ExportJobListOptions &list = request.list;
    // Without --range the first of CliRangeNames is used; an unknown word throws UsageError naming
    // the choices.
    const QString range = args.takeOption(QStringLiteral("--range")).value_or(CliRangeNames().constFirst());
    const std::optional<FolderRange> named = CliRangeNamed(range);
    if (!named)
        throw UsageError(QStringLiteral("--range takes %1, not %2").arg(CliChoices(CliRangeNames()), range));
    list.range = *named;
    list.prefix = args.takeOption(QStringLiteral("--prefix")).value_or(QString());
    list.suffix = args.takeOption(QStringLiteral("--suffix")).value_or(QString());
    const auto [exportPictures, pictures] = pictureOptions(args);
    list.exportPictures = exportPictures;
    // The --pictures word: absent or same gives Same, images gives Fix, and any other word is a
    // folder made absolute against the working directory, so pics becomes <cwd>/pics.
    if (!pictures || *pictures == u"same") {
        list.pictureMode = PictureFolderMode::Same;
    } else if (*pictures == u"images") {
        list.pictureMode = PictureFolderMode::Fix;
    } else {
        list.pictureMode = PictureFolderMode::Given;
        list.givenFolder = QFileInfo(*pictures).absoluteFilePath();
    }
    request.run.descriptionFiles = args.takeFlag(QStringLiteral("--desc-files"));
    *standing = ExistingFileChoice::Cancel;
    // Without --existing, standing stays Cancel and existingAnswered false; overwrite, merge and
    // skip each map to their All choice, so one answer covers every file of the run.
    if (const std::optional<QString> existing = args.takeOption(QStringLiteral("--existing"))) {
        if (*existing == u"overwrite")
            *standing = ExistingFileChoice::OverwriteAll;
        else if (*existing == u"merge")
            *standing = ExistingFileChoice::MergeAll;
        else if (*existing == u"skip")
            *standing = ExistingFileChoice::SkipAll;
        else
            throw UsageError(QStringLiteral("--existing takes overwrite, merge or skip, not %1").arg(*existing));
        request.existingAnswered = true;
    }
    const QString folder = args.takePositional(QStringLiteral("DIR"));
    args.expectEmpty();
    // The folder is trimmed before it is made absolute, so " out " names <cwd>/out.
    list.exportFolder = QFileInfo(folder.trimmed()).absoluteFilePath();
    return request;
}

// The end of export-dir on stdout and stderr, and its exit status.
int reportFolder(CliContext &context, const ExportFolderOutcome &outcome)
{
    const QString where = QStringLiteral("shopcsv-cli export-dir: ");
    // Every status but Ran prints its reason on stderr and exits with 1.
    switch (outcome.status) {
    case ExportFolderOutcome::Status::NoSuchCategory:
        context.err << where << "there is no visible category " << outcome.missingCategory << "\n";
        return 1;
    case ExportFolderOutcome::Status::ListFailed:
        context.err << "查询导出文件失败，原因：" << plainLines(outcome.message) << "\n";
        return 1;
    case ExportFolderOutcome::Status::NoJobs:
        context.err << where << "the chosen categories hold no items; nothing to export\n";
        return 1;
    case ExportFolderOutcome::Status::FilesExist:
        context.err << where << "these files exist already; give --existing overwrite, merge or skip:\n  "
                    << outcome.existingFiles.join(QStringLiteral("\n  ")) << "\n";
        return 1;
    case ExportFolderOutcome::Status::Failed:
        context.err << outcome.message << "\n";
        return 1;
    case ExportFolderOutcome::Status::Ran:
        break;
    }
    const ExportRunResult &result = outcome.run;
    // With no job counted and the last step failed, the last error is shown instead of the counts.
    if (!result.lastSucceeded && result.jobCount == 0) {
        context.err << "导出失败，原因：" << plainLines(result.lastError) << "\n";
        return 1;
    }
    context.out << "written " << result.written << ", skipped " << result.skipped << ", failed " << result.failed
                << "\n";
    // Skipped files do not fail the run: written 3, skipped 2, failed 0 gives 0, while one failure
    // or a cancel gives 1.
    return result.failed == 0 && !result.cancelled ? 0 : 1;
}

} // namespace

int ReportSingleExport(
    CliContext &context, const QString &command, const SingleExportResult &result, const QString &remedy)
{
    // A written file's path goes to stdout; Cancelled means the file existed and was not replaced,
    // and the message names remedy, the options that would replace it.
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
    const auto [exportPictures, pictures] = pictureOptions(args);
    request.exportPictures = exportPictures;
    // Unlike export-dir, only same and images are taken here: same names the picture folder like
    // the file, images leaves the request's default, any other word throws.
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

    // A category id of 0 skips the existence check and goes to ExportSingleCategory as is.
    if (request.categoryId != 0 && !CategoryExists(context.dm, request.categoryId)) {
        context.err << "shopcsv-cli export: there is no category " << request.categoryId << "\n";
        return 1;
    }

    // Asked about a file that exists: --overwrite replaces it, --merge appends, and with neither
    // flag the answer is Cancel.
    const auto answer = [&](const ExistingFile &) {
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
    // folderRequest sets standing from --existing, Cancel when it is absent.
    ExistingFileChoice standing = ExistingFileChoice::Cancel;
    const ExportFolderRequest request = folderRequest(args, &standing);
    ExportFolderOutcome outcome;
    {
        TerminalProgress progress(context.err, !context.showProgress);
        // The heading takes the run's per-file labels and shows them as the heading of the same
        // progress line.
        TerminalHeading heading(progress);
        // standing is captured by value; with Cancel the progress line is ended first so the
        // message starts on a line of its own.
        const auto askExisting = [&context, &progress, standing](const ExistingFile &file) {
            // Only a file written earlier in this run can be asked about without --existing.
            if (standing == ExistingFileChoice::Cancel) {
                progress.finish();
                context.err << "shopcsv-cli export-dir: an earlier job of this run wrote " << file.path
                            << " already; give --existing overwrite, merge or skip\n";
            }
            return standing;
        };
        // Each failed job is printed with its file path, and the callback returns true for every
        // job.
        const auto reportFailure = [&context, &progress](const ExportJob &job, const QString &reason) {
            progress.finish();
            context.err << job.filePath << ": 导出失败，原因：" << plainLines(reason) << "\n";
            return true;
        };
        outcome = ExportFolder(context.dm, request, askExisting, reportFailure, &heading, &progress);
    }
    return reportFolder(context, outcome);
}

} // namespace shopcsv
