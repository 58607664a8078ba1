/*
 * Keeps the import and export job lists in the ImFile and ExFile tables. It adds rows, empties
 * each table, reads the rows back in id order, and checks the import list against Category. Each
 * function runs its statement through Sql's query helpers on the given TDm and throws StoreError
 * when a prepare or exec fails. Both add functions go through addJob and differ only in the table
 * and the name of the picture-flag column. ImportJobTopCategories reads Category's parent links
 * and ListImportJobs to find each job's top-level category.
 */
#include "core/store/JobLists.h"

#include "core/store/IdList.h"
#include "core/store/Sql.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace shopcsv {

namespace {

// Inserts one job row. The picture flag is stored as -1 for yes and 0 for no, and the list readers
// take any nonzero value as yes.
void addJob(TDm &dm, const QString &table, const QString &picturesColumn, const QString &filePath,
    const QString &imagePath, const QString &category, const QString &parentCategory, const QString &categoryIdText,
    bool pictures)
{
    // The category id text is pasted into the statement text rather than bound, so it must pass
    // IsIdText first. Otherwise StoreError carries InvalidIdListMessage.
    if (!IsIdText(categoryIdText))
        throw StoreError(InvalidIdListMessage(categoryIdText));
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
    // A failed prepare skips the binds and throws the same kind of error as a failed exec.
    if (!ok || !query.exec())
        throw StoreError(dm.failureText(query.lastError()));
}

} // namespace

void AddImportJob(TDm &dm, const QString &filePath, const QString &imagePath, const QString &category,
    const QString &parentCategory, const QString &categoryIdText, bool importImages)
{
    addJob(dm, QStringLiteral("Imfile"), QStringLiteral("导入图片"), filePath, imagePath, category, parentCategory,
        categoryIdText, importImages);
}

void AddExportJob(TDm &dm, const QString &filePath, const QString &imagePath, const QString &category,
    const QString &parentCategory, const QString &categoryIdText, bool exportImages)
{
    addJob(dm, QStringLiteral("Exfile"), QStringLiteral("导出图片"), filePath, imagePath, category, parentCategory,
        categoryIdText, exportImages);
}

void ClearImportJobs(TDm &dm)
{
    Sql::execOrThrow(dm, QStringLiteral("Delete From Imfile"));
}

void ClearExportJobs(TDm &dm)
{
    Sql::execOrThrow(dm, QStringLiteral("Delete From Exfile"));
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
    // A job with a null cID counts here, and so does a job whose cID has no Category row left.
    return Sql::scalar(
        dm, QStringLiteral("select 1 from ImFile where cID is null or cID not in (select cID from Category) limit 1"))
        .isValid();
}

QList<qint64> ImportJobTopCategories(TDm &dm)
{
    QHash<qint64, qint64> parents;
    StoreQuery query = Sql::query(dm);
    if (!query.exec(QStringLiteral("select cID, pID from Category")))
        throw StoreError(TDm::errorText(query.lastError()));
    while (query.next())
        parents.insert(query.value(0).toLongLong(), query.value(1).toLongLong());
    QList<qint64> tops;
    for (const ImportJob &job : ListImportJobs(dm)) {
        // Example: Category rows (cID 5, pID 3) and (cID 3, pID 0) make a job of cID 5 climb to 3,
        // where parent 0 stops it, and 3 is added once. The cap of parents.size() steps ends a
        // climb that loops. A climb that reaches an id with no Category row stops there, and that
        // job adds nothing.
        qint64 id = job.categoryId;
        // Up to the top level; a broken chain of parents ends the climb.
        for (qsizetype steps = 0; parents.value(id, 0) != 0 && steps < parents.size(); ++steps)
            id = parents.value(id);
        if (parents.contains(id) && !tops.contains(id))
            tops.append(id);
    }
    return tops;
}

} // namespace shopcsv
