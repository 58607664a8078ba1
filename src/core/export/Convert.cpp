/*
 * Converts a shop file by importing it into a new category and exporting that category in another
 * format. Every refusal comes before ImportFile runs, in this order: the single-file import check,
 * then the format (the one given, else detected, with Taobao4 when detection fails), then an
 * existing output file without overwrite. A refused conversion therefore changes nothing in the
 * store. The status tells which step ended the run, and pictureFolder and outPath are filled in as
 * soon as they are known.
 */
#include "core/export/Convert.h"

#include "core/import/ImportRun.h"
#include "core/import/ShopCsvReader.h"

#include <QFile>
#include <QFileInfo>

namespace shopcsv {

ConvertOutcome ConvertShopFile(TDm &dm, const ConvertRequest &request, ProgressSink *progress)
{
    ConvertOutcome outcome;
    ImportFileRequest file;
    file.filePath = request.inPath;
    file.importPictures = request.importPictures;
    file.pictureFolder = request.importPictures ? ProposedPictureFolder(request.inPath) : QString();
    outcome.pictureFolder = file.pictureFolder;
    if (const ImportCheck check = CheckSingleFileImport(file); check != ImportCheck::Ok) {
        outcome.status = ConvertOutcome::Status::ImportRefused;
        outcome.imported = ImportOutcome::refused(ImportCheckMessage(check), file.format, check);
        return outcome;
    }
    if (request.from) {
        file.format = *request.from;
    } else {
        QFile in(request.inPath);
        file.format = DetectShopFormat(in).value_or(ShopFormat::Taobao4);
    }
    // Refused before anything is imported: a refused run leaves no category behind.
    outcome.outPath = ExportFilePathFor(request.outPath);
    if (!request.overwrite && QFileInfo::exists(outcome.outPath)) {
        outcome.status = ConvertOutcome::Status::OutputExists;
        return outcome;
    }

    outcome.imported = ImportFile(dm, file, progress);
    if (!outcome.imported.imported()) {
        outcome.status = ConvertOutcome::Status::ImportFailed;
        return outcome;
    }
    SingleExportRequest exportRequest;
    exportRequest.filePath = request.outPath;
    exportRequest.format = request.to;
    // The first category the import reports is exported; value(0) gives a default value instead of
    // failing when the list is empty.
    exportRequest.categoryId = outcome.imported.categories.value(0);
    exportRequest.exportPictures = true;
    const bool overwrite = request.overwrite;
    // The export's question about an existing file is answered without asking: overwrite when the
    // request allows it, otherwise cancel.
    const auto answer = [overwrite](const ExistingFile &) {
        return overwrite ? ExistingFileChoice::Overwrite : ExistingFileChoice::Cancel;
    };
    outcome.exported = ExportSingleCategory(dm, exportRequest, answer, progress);
    outcome.status = ConvertOutcome::Status::Exported;
    return outcome;
}

} // namespace shopcsv
