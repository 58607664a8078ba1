#include "core/store/ItemRowInsert.h"

#include "core/store/Sql.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"

#include <QSqlError>

namespace shopcsv {

ItemRowInsert::ItemRowInsert(TDm &dm, const QString &table, const QStringList &columns)
    : m_dm(dm)
    , m_insert(Sql::query(dm))
{
    // Quoted: 7天免邮包退 is no plain identifier. Named marks, bound by
    // name: binding by position costs QtSql ten times more (it makes
    // the mark's name from the number for every value).
    QStringList names;
    for (const QString &column : columns) {
        names << dm.dialect().name(column);
        m_marks << QStringLiteral(":v") + QString::number(m_marks.size());
    }
    if (!m_insert.prepare(QStringLiteral("insert into ") + table + QLatin1Char('(') + names.join(QLatin1Char(','))
            + QStringLiteral(") values(") + m_marks.join(QLatin1Char(',')) + QLatin1Char(')')))
        throw StoreError(dm.failureText(m_insert.lastError()));
}

void ItemRowInsert::insert(const QVariantList &row)
{
    for (qsizetype i = 0; i < row.size(); ++i)
        m_insert.bindValue(m_marks.at(i), row.at(i));
    if (!m_insert.exec())
        throw StoreError(m_dm.failureText(m_insert.lastError()));
}

} // namespace shopcsv
