#include "core/store/JobLists.h"

#include "core/store/IdList.h"
#include "core/store/Sql.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"

#include <QSqlError>
#include <QSqlQuery>

namespace shopcsv {

namespace {

bool addJob(TDm &dm, const QString &table, const QString &picturesColumn, const QString &filePath,
    const QString &imagePath, const QString &category, const QString &parentCategory, const QString &categoryIdText,
    bool pictures, QString *err)
{
    if (!IsIdText(categoryIdText)) {
        *err = InvalidIdListMessage(categoryIdText);
        return false;
    }
    StoreQuery query = Sql::query(dm);
    const bool ok = query.prepare(QStringLiteral("Insert Into ") + table + QStringLiteral("(文件路径,图片路径,")
        + picturesColumn + QStringLiteral(",分类,上层分类,cID) Values(?,?,?,?,?,") + categoryIdText + QLatin1Char(')'));
    if (ok) {
        query.addBindValue(BoundText(filePath));
        query.addBindValue(BoundText(imagePath));
        query.addBindValue(pictures ? -1 : 0);
        query.addBindValue(BoundText(category));
        query.addBindValue(BoundText(parentCategory));
    }
    if (!ok || !query.exec()) {
        *err = dm.failureText(query.lastError());
        return false;
    }
    return true;
}

} // namespace

bool AddImportJob(TDm &dm, const QString &filePath, const QString &imagePath, const QString &category,
    const QString &parentCategory, const QString &categoryIdText, bool importImages, QString *err)
{
    return addJob(dm, QStringLiteral("Imfile"), QStringLiteral("导入图片"), filePath, imagePath, category,
        parentCategory, categoryIdText, importImages, err);
}

bool AddExportJob(TDm &dm, const QString &filePath, const QString &imagePath, const QString &category,
    const QString &parentCategory, const QString &categoryIdText, bool exportImages, QString *err)
{
    return addJob(dm, QStringLiteral("Exfile"), QStringLiteral("导出图片"), filePath, imagePath, category,
        parentCategory, categoryIdText, exportImages, err);
}

bool ClearImportJobs(TDm &dm, QString *err)
{
    return Sql::exec(dm, QStringLiteral("Delete From Imfile"), err);
}

bool ClearExportJobs(TDm &dm, QString *err)
{
    return Sql::exec(dm, QStringLiteral("Delete From Exfile"), err);
}

QList<ImportJob> ListImportJobs(TDm &dm)
{
    StoreQuery query = Sql::query(dm);
    if (!query.exec(QStringLiteral("select 文件路径, 导入图片, 图片路径, cID from ImFile order by id")))
        throw StoreError(TDm::errorText(query.lastError()));
    QList<ImportJob> jobs;
    while (query.next())
        jobs.append({ query.value(0).toString(), query.value(1).toLongLong() != 0, query.value(2).toString(),
            query.value(3).toLongLong() });
    return jobs;
}

QList<ExportJob> ListExportJobs(TDm &dm)
{
    StoreQuery query = Sql::query(dm);
    if (!query.exec(QStringLiteral("Select id,文件路径,导出图片,图片路径,分类,上层分类,cID From Exfile Order By id")))
        throw StoreError(TDm::errorText(query.lastError()));
    QList<ExportJob> jobs;
    while (query.next()) {
        ExportJob job;
        job.id = query.value(0).toLongLong();
        job.filePath = query.value(1).toString();
        job.exportPictures = query.value(2).toLongLong() != 0;
        job.picturePath = query.value(3).toString();
        job.category = query.value(4).toString();
        job.parentCategory = query.value(5).toString();
        job.categoryId = query.value(6).toLongLong();
        jobs.append(job);
    }
    return jobs;
}

bool HasImportJobs(TDm &dm)
{
    return Sql::scalar(dm, QStringLiteral("select 1 from ImFile limit 1")).isValid();
}

bool ImportJobsNameDeletedCategories(TDm &dm)
{
    return Sql::scalar(
        dm, QStringLiteral("select 1 from ImFile where cID is null or cID not in (select cID from Category) limit 1"))
        .isValid();
}

} // namespace shopcsv
