#pragma once

#include <QString>

namespace shopcsv {

class TDm;

// The files of one import run (table ImFile) and of one export run (ExFile).
bool AddImportJob(TDm &dm, const QString &filePath, const QString &imagePath, const QString &category,
    const QString &parentCategory, const QString &categoryIdText, bool importImages, QString *err);
bool AddExportJob(TDm &dm, const QString &filePath, const QString &imagePath, const QString &category,
    const QString &parentCategory, const QString &categoryIdText, bool exportImages, QString *err);
bool ClearImportJobs(TDm &dm, QString *err);
bool ClearExportJobs(TDm &dm, QString *err);

} // namespace shopcsv
