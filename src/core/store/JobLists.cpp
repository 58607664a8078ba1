#include "core/store/JobLists.h"

#include "core/store/IdList.h"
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
    QSqlQuery query = dm.AdqExec();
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
    return dm.exec(QStringLiteral("Delete From Imfile"), err);
}

bool ClearExportJobs(TDm &dm, QString *err)
{
    return dm.exec(QStringLiteral("Delete From Exfile"), err);
}

} // namespace shopcsv
