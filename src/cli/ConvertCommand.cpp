#include "cli/CliCommands.h"
#include "cli/CliSyntax.h"
#include "cli/TerminalProgress.h"
#include "core/export/SingleExport.h"
#include "core/import/ImportRun.h"
#include "core/import/ShopCsvReader.h"
#include "core/store/TDm.h"

#include <QFileInfo>

namespace shopcsv {

namespace {

// The program that wrote the file, told by its caption line: Paipai files name
// their title 商品名称, Taobao files 宝贝名称.
ShopFormat sourceFormat(const QString &path)
{
    const QString text = ShopCsvReader::startOf(path);
    const qsizetype taobao = text.indexOf(QStringLiteral("宝贝名称"));
    const qsizetype paipai = text.indexOf(QStringLiteral("商品名称"));
    return paipai >= 0 && (taobao < 0 || paipai < taobao) ? ShopFormat::Paipai : ShopFormat::Taobao4;
}

} // namespace

int runConvertCommand(CliContext &context, CliArgs &args)
{
    const auto to = args.takeOption(QStringLiteral("--to"));
    if (!to)
        throw UsageError(QStringLiteral("--to %1 is required").arg(ExportFormatNames().join(QLatin1Char('|'))));
    const std::optional<ShopFormat> target = ExportFormatNamed(*to);
    if (!target)
        throw UsageError(QStringLiteral("--to takes %1, not %2").arg(CliChoices(ExportFormatNames()), *to));
    std::optional<ShopFormat> source;
    if (const auto from = args.takeOption(QStringLiteral("--from"))) {
        source = ImportFormatNamed(*from);
        if (!source)
            throw UsageError(QStringLiteral("--from takes %1, not %2").arg(CliChoices(ImportFormatNames()), *from));
    }
    const bool overwrite = args.takeFlag(QStringLiteral("--overwrite"));
    const bool importPictures = !args.takeFlag(QStringLiteral("--no-pictures"));
    const QString in = AbsolutePath(args.takePositional(QStringLiteral("IN")));
    const QString out = AbsolutePath(args.takePositional(QStringLiteral("OUT")));
    args.expectEmpty();

    ImportTarget newCategory;
    const QString pictureFolder = importPictures ? ProposedPictureFolder(in) : QString();
    const ImportCheck check = CheckSingleFileImport(in, newCategory, importPictures, pictureFolder);
    if (check != ImportCheck::Ok)
        return ImportRefused(context, QStringLiteral("convert"), check, in, pictureFolder);
    ShopFormat format = source.value_or(sourceFormat(in));
    // Refused before anything is imported: a refused run leaves no category behind.
    const QString outPath = ExportFilePathFor(out);
    if (!overwrite && QFileInfo::exists(outPath)) {
        context.err << "shopcsv-cli convert: " << outPath << " exists already; give --overwrite to replace it\n";
        return 1;
    }

    TerminalProgress progress(context.err, !context.showProgress);
    qint64 categoryId = 0;
    QString error;
    if (!ImportSingleFile(
            context.dm, in, newCategory, importPictures, pictureFolder, format, &progress, &categoryId, &error)
        || !FinishImport(context.dm, categoryId, format, &error)) {
        progress.finish();
        context.err << QStringLiteral("导入失败，原因：") << error << "\n";
        return 1;
    }

    SingleExportRequest request;
    request.filePath = out;
    request.format = *target;
    request.categoryId = categoryId;
    request.exportPictures = true;
    const auto answer = [overwrite](const QString &) {
        return overwrite ? ExistingFileChoice::Overwrite : ExistingFileChoice::Cancel;
    };
    const SingleExportResult result = ExportSingleCategory(context.dm, request, answer, &progress);
    progress.finish();
    return ReportSingleExport(context, QStringLiteral("convert"), result, QStringLiteral("--overwrite to replace it"));
}

} // namespace shopcsv
