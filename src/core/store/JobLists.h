#pragma once

#include <QList>
#include <QString>

namespace shopcsv {

class TDm;

// One row of the import job list.
struct ImportJob
{
    QString filePath;
    bool importPictures = false;
    QString pictureFolder;
    qint64 categoryId = 0;
};

// One row of the export job list.
struct ExportJob
{
    qint64 id = 0;
    QString filePath;
    bool exportPictures = false;
    QString picturePath;
    QString category;
    QString parentCategory;
    qint64 categoryId = 0;
};

// The files of one import run (table ImFile) and of one export run (ExFile).
// Each throws StoreError.
void AddImportJob(TDm &dm, const QString &filePath, const QString &imagePath, const QString &category,
    const QString &parentCategory, const QString &categoryIdText, bool importImages);
void AddExportJob(TDm &dm, const QString &filePath, const QString &imagePath, const QString &category,
    const QString &parentCategory, const QString &categoryIdText, bool exportImages);
void ClearImportJobs(TDm &dm);
void ClearExportJobs(TDm &dm);

// The job lists in their order. Throw StoreError.
QList<ImportJob> ListImportJobs(TDm &dm);
QList<ExportJob> ListExportJobs(TDm &dm);
// Whether the import job list has a row. Throws StoreError.
bool HasImportJobs(TDm &dm);
// Whether a job of the import list names a category that is gone. Throws StoreError.
bool ImportJobsNameDeletedCategories(TDm &dm);
// The top-level categories above the import jobs' categories, in job order,
// each once: what an import of the list made, also when the list comes from
// an earlier session. Throws StoreError.
QList<qint64> ImportJobTopCategories(TDm &dm);

} // namespace shopcsv
