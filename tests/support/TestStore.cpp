#include "support/TestStore.h"

#include "core/config/AppHome.h"
#include "core/store/DatabaseBootstrap.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace shopcsv::test {

QStringList rowsOf(QSqlQuery &query)
{
    QStringList out;
    while (query.next()) {
        QStringList cells;
        for (int i = 0; i < query.record().count(); ++i)
            cells << (query.value(i).isNull() ? QStringLiteral("<null>") : query.value(i).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

TestStore::TestStore()
{
    QString err;
    if (!BootstrapStore(dm, AppHome::databaseFile(), &err))
        QTest::qFail(qPrintable(err), __FILE__, __LINE__);
}

void TestStore::exec(const QString &statement, const QVariantList &values)
{
    QSqlQuery query = dm.AdqExec();
    query.prepare(statement);
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        QTest::qFail(qPrintable(statement + QStringLiteral(": ") + query.lastError().text()), __FILE__, __LINE__);
}

QStringList TestStore::rows(const QString &statement)
{
    QSqlQuery query = dm.AdqExec();
    if (!query.exec(statement)) {
        QTest::qFail(qPrintable(statement + QStringLiteral(": ") + query.lastError().text()), __FILE__, __LINE__);
        return {};
    }
    return rowsOf(query);
}

QString TestStore::value(const QString &statement)
{
    const QStringList all = rows(statement);
    return all.isEmpty() ? QString() : all.constFirst().section(QLatin1Char('|'), 0, 0);
}

qint64 TestStore::addCategory(const QString &name, qint64 parent, bool visible, const QString &path)
{
    exec(QStringLiteral("insert into Category(cName, cImPath, pID, tID, isVisible) values(?, ?, ?, 1, ?)"),
        { name, path, parent, visible ? -1 : 0 });
    return value(QStringLiteral("select max(cID) from Category")).toLongLong();
}

} // namespace shopcsv::test
