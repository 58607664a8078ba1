#pragma once

#include "core/export/SingleExport.h"
#include "core/import/ImportOutcome.h"
#include "core/store/ShopFormat.h"

#include <QString>

#include <optional>

namespace shopcsv {

class ProgressSink;
class TDm;

// A shop file into a new category and out again in another format:
// shopcsv-cli convert.
struct ConvertRequest
{
    QString inPath;
    // As typed: ".csv" is appended as for any export.
    QString outPath;
    ShopFormat to = ShopFormat::Taobao4;
    // None: told by the file's caption line (ShopCsvReader::detectFormat).
    std::optional<ShopFormat> from;
    // Replace an existing output file; without it one refuses the conversion
    // before anything is imported.
    bool overwrite = false;
    bool importPictures = true;
};

struct ConvertOutcome
{
    enum class Status {
        ImportRefused, // imported.check refused the file (pictureFolder: the folder looked for)
        OutputExists, // outPath exists and overwrite was not given
        ImportFailed, // imported.message
        Exported, // exported tells how the export ended
    };
    Status status = Status::ImportFailed;
    ImportOutcome imported;
    QString pictureFolder;
    QString outPath;
    SingleExportResult exported;
};

ConvertOutcome ConvertShopFile(TDm &dm, const ConvertRequest &request, ProgressSink *progress);

} // namespace shopcsv
