#include "cli/CliCommands.h"
#include "cli/CliSyntax.h"
#include "cli/TerminalProgress.h"
#include "core/config/PathUtils.h"
#include "core/import/ImportRun.h"
#include "core/store/CategoryStore.h"
#include "core/store/TDm.h"

#include <QFileInfo>

namespace shopcsv {

namespace {

ShopFormat importFormat(CliArgs &args)
{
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
    const auto into = args.takeOption(QStringLiteral("--into"));
    target.replaceName = args.takeFlag(QStringLiteral("--rename"));
    if (!into) {
        if (target.replaceName)
            throw UsageError(QStringLiteral("--rename goes with --into"));
        return target;
    }
    bool ok = false;
    target.existingCategory = true;
    target.existingId = into->toLongLong(&ok);
    if (!ok || target.existingId <= 0)
        throw UsageError(QStringLiteral("--into takes a category id"));
    if (!CategoryExists(dm, target.existingId))
        throw UsageError(QStringLiteral("no category has the id %1").arg(target.existingId));
    return target;
}

int importFailed(CliContext &context, const QString &message)
{
    context.err << QStringLiteral("导入失败，原因：") << message << "\n";
    return 1;
}

int finish(CliContext &context, qint64 categoryId, ShopFormat &format, const CategoryUpdate &update)
{
    QString error;
    if (!FinishImport(context.dm, categoryId, format, &error, update))
        return importFailed(context, error);
    context.out << categoryId << "\n";
    return 0;
}

} // namespace

int ImportRefused(
    CliContext &context, const QString &command, ImportCheck check, const QString &file, const QString &pictureFolder)
{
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
    ShopFormat format = importFormat(args);
    const ImportTarget target = importTarget(args, context.dm);
    const auto pictures = args.takeOption(QStringLiteral("--pictures"));
    const bool noPictures = args.takeFlag(QStringLiteral("--no-pictures"));
    if (pictures && noPictures)
        throw UsageError(QStringLiteral("--pictures and --no-pictures exclude each other"));
    const QString file = AbsolutePath(args.takePositional(QStringLiteral("FILE")));
    args.expectEmpty();

    const bool importPictures = !noPictures;
    QString pictureFolder;
    if (pictures)
        pictureFolder = AbsolutePath(*pictures);
    else if (importPictures)
        pictureFolder = ProposedPictureFolder(file); // as the import dialog proposes

    // Like the dialog, a missing picture folder is refused rather than
    // leaving every picture column empty without a word.
    const ImportCheck check = CheckSingleFileImport(file, target, importPictures, pictureFolder);
    if (check != ImportCheck::Ok)
        return ImportRefused(context, QStringLiteral("import"), check, file, pictureFolder);

    TerminalProgress progress(context.err, !context.showProgress);
    qint64 categoryId = 0;
    QString error;
    CategoryUpdate update;
    const bool ok = ImportSingleFile(
        context.dm, file, target, importPictures, pictureFolder, format, &progress, &categoryId, &error, &update);
    progress.finish();
    if (!ok)
        return importFailed(context, error);
    return finish(context, categoryId, format, update);
}

int runImportDirCommand(CliContext &context, CliArgs &args)
{
    ShopFormat format = importFormat(args);
    FolderImport options;
    options.target = importTarget(args, context.dm);
    if (const auto range = args.takeOption(QStringLiteral("--range"))) {
        if (*range == u"all")
            options.range = FolderRange::All;
        else if (*range == u"main")
            options.range = FolderRange::MainOnly;
        else if (*range == u"sub")
            options.range = FolderRange::SubOnly;
        else
            throw UsageError(QStringLiteral("--range takes all, main or sub"));
    }
    options.prefix = args.takeOption(QStringLiteral("--prefix")).value_or(QString());
    options.suffix = args.takeOption(QStringLiteral("--suffix")).value_or(QString());
    const auto pictures = args.takeOption(QStringLiteral("--pictures"));
    const bool noPictures = args.takeFlag(QStringLiteral("--no-pictures"));
    if (pictures && noPictures)
        throw UsageError(QStringLiteral("--pictures and --no-pictures exclude each other"));
    options.importPictures = !noPictures;
    if (pictures && *pictures == u"images") {
        options.pictureMode = PictureFolderMode::Fix;
    } else if (pictures && *pictures != u"same") {
        options.pictureMode = PictureFolderMode::Given;
        options.givenPictureFolder = AbsolutePath(*pictures);
    }
    options.folder = AbsolutePath(args.takePositional(QStringLiteral("DIR")));
    args.expectEmpty();

    qint64 categoryId = 0;
    QString error;
    CategoryUpdate update;
    if (!BuildImportJobList(context.dm, options, &categoryId, &error, &update)) {
        context.err << QStringLiteral("查询导入文件失败，原因：") << error << "\n";
        return 1;
    }
    if (!HasImportJobs(context.dm)) {
        context.err << NoImportJobsMessage() << "\n";
        return 1;
    }
    if (ImportJobsNameDeletedCategories(context.dm)) {
        context.err << DeletedJobCategoryMessage() << "\n";
        return 1;
    }

    TerminalProgress progress(context.err, !context.showProgress);
    TerminalHeading heading(progress);
    const bool ok = ImportJobList(context.dm, format, RunProgress { &heading, &progress }, &error);
    progress.finish();
    if (!ok)
        return importFailed(context, error);
    return finish(context, categoryId, format, update);
}

} // namespace shopcsv
