#pragma once

#include "core/store/ShopFormat.h"

#include <QList>
#include <QString>

namespace shopcsv {

// The checks before a single file is imported, in the order they run.
enum class ImportCheck { Ok, NoCategoryChosen, FileMissing, NotCsv, PictureFolderMissing };

// How an import ended: the result of every import call, from one file to a
// whole job list with its final steps.
struct ImportOutcome
{
    enum class Status {
        Imported,
        Refused, // nothing was imported: message says why
        Failed, // message is the import's failure, shown after "导入失败，原因："
    };
    // Where a folder import stopped: the scan ("查询导入文件失败") or the import.
    enum class Step { Scan, Import };

    Status status = Status::Failed;
    Step step = Step::Import;
    QString message;
    // What refused a single file (Refused only).
    ImportCheck check = ImportCheck::Ok;
    // The format the files turned out to be, also after a failure: a Taobao 4
    // import of Taobao 5 files reads Taobao5 until the final steps turn it
    // back, and a failed run is retried in the format it left.
    ShopFormat format = ShopFormat::Taobao4;
    // The categories the import filled (for a folder, the top ones), in
    // order; set as soon as they are known, also after a failure.
    QList<qint64> categories;

    bool imported() const { return status == Status::Imported; }

    static ImportOutcome done(ShopFormat format, QList<qint64> categories = {})
    {
        return { Status::Imported, Step::Import, QString(), ImportCheck::Ok, format, std::move(categories) };
    }
    static ImportOutcome refused(const QString &message, ShopFormat format, ImportCheck check = ImportCheck::Ok)
    {
        return { Status::Refused, Step::Import, message, check, format, {} };
    }
    static ImportOutcome failed(const QString &message, ShopFormat format, QList<qint64> categories = {})
    {
        return { Status::Failed, Step::Import, message, ImportCheck::Ok, format, std::move(categories) };
    }
};

} // namespace shopcsv
