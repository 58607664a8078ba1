/*
 * Runs the convert command: its options and the IN and OUT paths fill a ConvertRequest,
 * ConvertShopFile does the work with a progress line on stderr, and the outcome becomes the exit
 * status. A bad or missing --to, or a bad --from, throws UsageError before any work starts.
 */
#include "cli/CliCommands.h"
#include "cli/CliSyntax.h"
#include "cli/TerminalProgress.h"
#include "core/export/Convert.h"
#include "core/store/TDm.h"

namespace shopcsv {

int runConvertCommand(CliContext &context, CliArgs &args)
{
    ConvertRequest request;
    const auto to = args.takeOption(QStringLiteral("--to"));
    if (!to)
        throw UsageError(QStringLiteral("--to %1 is required").arg(ExportFormatNames().join(QLatin1Char('|'))));
    const std::optional<ShopFormat> target = ExportFormatNamed(*to);
    if (!target)
        throw UsageError(QStringLiteral("--to takes %1, not %2").arg(CliChoices(ExportFormatNames()), *to));
    request.to = *target;
    // --from is optional; without it request.from is left as ConvertRequest sets it.
    if (const auto from = args.takeOption(QStringLiteral("--from"))) {
        request.from = ImportFormatNamed(*from);
        if (!request.from)
            throw UsageError(QStringLiteral("--from takes %1, not %2").arg(CliChoices(ImportFormatNames()), *from));
    }
    request.overwrite = args.takeFlag(QStringLiteral("--overwrite"));
    // Pictures come along unless --no-pictures is given.
    request.importPictures = !args.takeFlag(QStringLiteral("--no-pictures"));
    request.inPath = AbsolutePath(args.takePositional(QStringLiteral("IN")));
    request.outPath = AbsolutePath(args.takePositional(QStringLiteral("OUT")));
    args.expectEmpty();

    ConvertOutcome outcome;
    {
        // The progress lives in its own block so its destructor ends the open line before any
        // message below is written to the same stream.
        TerminalProgress progress(context.err, !context.showProgress);
        outcome = ConvertShopFile(context.dm, request, &progress);
    }
    switch (outcome.status) {
    case ConvertOutcome::Status::ImportRefused:
        // A refused import is told as the import command tells it, with the picture folder the
        // outcome chose.
        return ImportRefused(
            context, QStringLiteral("convert"), outcome.imported.check, request.inPath, outcome.pictureFolder);
    case ConvertOutcome::Status::OutputExists:
        context.err << "shopcsv-cli convert: " << outcome.outPath
                    << " exists already; give --overwrite to replace it\n";
        return 1;
    case ConvertOutcome::Status::ImportFailed:
        context.err << QStringLiteral("导入失败，原因：") << outcome.imported.message << "\n";
        return 1;
    case ConvertOutcome::Status::Exported:
        break;
    }
    return ReportSingleExport(
        context, QStringLiteral("convert"), outcome.exported, QStringLiteral("--overwrite to replace it"));
}

} // namespace shopcsv
