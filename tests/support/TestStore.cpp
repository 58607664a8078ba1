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

QSqlQuery queryOn(const TDm &dm)
{
    QSqlQuery query(dm.Adc());
    query.setForwardOnly(true);
    return query;
}

bool execOn(TDm &dm, const QString &statement, QString *err)
{
    QSqlQuery query = queryOn(dm);
    if (query.exec(statement))
        return true;
    if (err)
        *err = TDm::errorText(query.lastError());
    return false;
}

TestStore::TestStore()
{
    const StoreSetup setup = BootstrapStore(dm, AppHome::databaseFile());
    if (!setup.ok)
        QTest::qFail(qPrintable(setup.message), __FILE__, __LINE__);
}

void TestStore::exec(const QString &statement, const QVariantList &values)
{
    QSqlQuery query = queryOn(dm);
    query.prepare(statement);
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        QTest::qFail(qPrintable(statement + QStringLiteral(": ") + query.lastError().text()), __FILE__, __LINE__);
}

QStringList TestStore::rows(const QString &statement)
{
    QSqlQuery query = queryOn(dm);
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
