/*
 * Runs the import and import-dir commands. The options become an ImportFileRequest or a
 * FolderImport, throwing UsageError on bad input, and ImportFile or ImportFolder runs with a
 * progress line on stderr that is closed before report turns the outcome into the exit status: the
 * first category's id on stdout, or the reason on stderr. ImportRefused is shared with convert.
 */
#include "cli/CliCommands.h"
#include "cli/CliSyntax.h"
#include "cli/TerminalProgress.h"
#include "core/import/ImportRun.h"
#include "core/store/CategoryStore.h"
#include "core/store/TDm.h"

namespace shopcsv {

namespace {

ShopFormat importFormat(CliArgs &args)
{
    // Without --format the message lists the import format names joined by |, as a synopsis writes
    // them.
    const auto format = args.takeOption(QStringLiteral("--format"));
    if (!format)
        throw UsageError(QStringLiteral("--format %1 is required").arg(ImportFormatNames().join(QLatin1Char('|'))));
    if (const std::optional<ShopFormat> named = ImportFormatNamed(*format))
        return *named;
    throw UsageError(QStringLiteral("unknown format %1 (%2)").arg(*format, CliChoices(ImportFormatNames())));
}

ImportTarget importTarget(CliArgs &args, TDm &dm)
{
    ImportTarget target;
    // Without --into the target stays default-built, and --rename alone is refused.
    const auto into = args.takeOption(QStringLiteral("--into"));
    target.replaceName = args.takeFlag(QStringLiteral("--rename"));
    if (!into) {
        if (target.replaceName)
            throw UsageError(QStringLiteral("--rename goes with --into"));
        return target;
    }
    bool ok = false;
    target.existingCategory = true;
    // The id must parse whole and be above 0, so "0", "-3" and "12x" are all refused, and it must
    // name an existing category.
    target.existingId = into->toLongLong(&ok);
    if (!ok || target.existingId <= 0)
        throw UsageError(QStringLiteral("--into takes a category id"));
    if (!CategoryExists(dm, target.existingId))
        throw UsageError(QStringLiteral("no category has the id %1").arg(target.existingId));
    return target;
}

// --pictures and --no-pictures: whether pictures come along, and the folder given.
std::pair<bool, std::optional<QString>> pictureOptions(CliArgs &args)
{
    const auto pictures = args.takeOption(QStringLiteral("--pictures"));
    const bool noPictures = args.takeFlag(QStringLiteral("--no-pictures"));
    if (pictures && noPictures)
        throw UsageError(QStringLiteral("--pictures and --no-pictures exclude each other"));
    return { !noPictures, pictures };
}

// The end of an import: the category's id on stdout, or why not on stderr.
int report(CliContext &context, const QString &command, const ImportFileRequest &request, const ImportOutcome &outcome)
{
    // Imported prints the first category id; QList::value gives 0 when the list is empty.
    switch (outcome.status) {
    case ImportOutcome::Status::Imported:
        context.out << outcome.categories.value(0) << "\n";
        return 0;
    case ImportOutcome::Status::Refused:
        // A refusal with a check goes to ImportRefused; one with ImportCheck::Ok only prints the
        // message.
        if (outcome.check != ImportCheck::Ok)
            return ImportRefused(context, command, outcome.check, request.filePath, request.pictureFolder);
        context.err << outcome.message << "\n";
        return 1;
    case ImportOutcome::Status::Failed:
        break;
    }
    // The prefix tells a failed scan from a failed import; both exit with 1.
    context.err << (outcome.step == ImportOutcome::Step::Scan ? QStringLiteral("查询导入文件失败，原因：")
                                                              : QStringLiteral("导入失败，原因："))
                << outcome.message << "\n";
    return 1;
}

} // namespace

int ImportRefused(
    CliContext &context, const QString &command, ImportCheck check, const QString &file, const QString &pictureFolder)
{
    // Adds the file path for a missing file, or the picture folder and a --no-pictures hint for a
    // missing picture folder; always returns 1.
    context.err << ImportCheckMessage(check) << "\n";
    if (check == ImportCheck::FileMissing)
        context.err << file << "\n";
    if (check == ImportCheck::PictureFolderMissing) {
        context.err << pictureFolder << "\n";
        context.err << "shopcsv-cli " << command << ": --no-pictures imports without pictures\n";
    }
    return 1;
}

int runImportCommand(CliContext &context, CliArgs &args)
{
    ImportFileRequest request;
    request.format = importFormat(args);
    request.target = importTarget(args, context.dm);
    const auto [importPictures, pictures] = pictureOptions(args);
    // FILE is taken after the options; expectEmpty comes last so it sees only what no take
    // consumed.
    request.filePath = AbsolutePath(args.takePositional(QStringLiteral("FILE")));
    args.expectEmpty();

    request.importPictures = importPictures;
    // A given --pictures folder is made absolute; otherwise the folder is proposed from the file's
    // path, and with --no-pictures it stays empty.
    if (pictures)
        request.pictureFolder = AbsolutePath(*pictures);
    else if (importPictures)
        request.pictureFolder = ProposedPictureFolder(request.filePath); // as the import dialog proposes

    // Like the dialog, a missing picture folder is refused rather than
    // leaving every picture column empty without a word.
    ImportOutcome outcome;
    {
        TerminalProgress progress(context.err, !context.showProgress);
        outcome = ImportFile(context.dm, request, &progress);
    }
    return report(context, QStringLiteral("import"), request, outcome);
}

int runImportDirCommand(CliContext &context, CliArgs &args)
{
    const ShopFormat format = importFormat(args);
    FolderImport options;
    options.target = importTarget(args, context.dm);
    // Without --range, options.range keeps the FolderImport default; the error here does not echo
    // the word given.
    if (const auto range = args.takeOption(QStringLiteral("--range"))) {
        const std::optional<FolderRange> named = CliRangeNamed(*range);
        if (!named)
            throw UsageError(QStringLiteral("--range takes %1").arg(CliChoices(CliRangeNames())));
        options.range = *named;
    }
    options.prefix = args.takeOption(QStringLiteral("--prefix")).value_or(QString());
    options.suffix = args.takeOption(QStringLiteral("--suffix")).value_or(QString());
    const auto [importPictures, pictures] = pictureOptions(args);
    options.importPictures = importPictures;
    // images gives Fix, any word other than same is a folder made absolute, and absent or same
    // keeps the default mode.
    if (pictures && *pictures == u"images") {
        options.pictureMode = PictureFolderMode::Fix;
    } else if (pictures && *pictures != u"same") {
        options.pictureMode = PictureFolderMode::Given;
        options.givenPictureFolder = AbsolutePath(*pictures);
    }
    options.folder = AbsolutePath(args.takePositional(QStringLiteral("DIR")));
    args.expectEmpty();

    ImportOutcome outcome;
    {
        TerminalProgress progress(context.err, !context.showProgress);
        TerminalHeading heading(progress);
        // ImportFolder gets both sinks: the run's labels become headings, the file's progress the
        // rest of the line.
        outcome = ImportFolder(context.dm, options, format, RunProgress { &heading, &progress });
    }
    // There is no single file here, so report gets a default ImportFileRequest whose path and
    // picture folder are empty.
    return report(context, QStringLiteral("import-dir"), ImportFileRequest(), outcome);
}

} // namespace shopcsv
