/*
 * Opens a test's item store on the engine of the running row and runs test SQL on it. Each
 * statement passes through the store's dialect before it runs, on forward-only queries. Results
 * come back as strings, one per row with cells joined by '|', so tests compare them as lists.
 * TestStore opens its store when constructed and fails the test when it cannot.
 */
#include "support/TestStore.h"

#include "core/config/AppHome.h"
#include "core/store/DatabaseBootstrap.h"

#include <QFileInfo>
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
        // NULL is written as <null>, so it differs from an empty text.
        for (int i = 0; i < query.record().count(); ++i)
            cells << (query.value(i).isNull() ? QStringLiteral("<null>") : query.value(i).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QSqlQuery queryOn(const TDm &dm)
{
    QSqlQuery query(dm.Adc());
    // Forward only, because the helpers read each row once with next().
    query.setForwardOnly(true);
    return query;
}

QString sql(const TDm &dm, const QString &statement)
{
    return dm.dialect().statement(statement);
}

bool execOn(TDm &dm, const QString &statement, QString *err)
{
    QSqlQuery query = queryOn(dm);
    if (query.exec(sql(dm, statement)))
        return true;
    if (err)
        *err = TDm::errorText(query.lastError());
    return false;
}

bool openStore(TDm &dm, const TestHome &home, QString *err)
{
    const QString store = home.storeText();
    const StoreSetup setup
        = store.isEmpty() ? BootstrapStore(dm, home.file(QStringLiteral("Data2.mdb"))) : ConnectDatabase(store, dm);
    *err = setup.message;
    return setup.ok;
}

QStringList storeRows(const TestHome &home, const QString &statement)
{
    // On SQLite, a home without Data2.mdb gives <cannot open> here, before openStore, and so
    // before BootstrapStore runs.
    if (home.storeText().isEmpty() && !QFileInfo::exists(home.file(QStringLiteral("Data2.mdb"))))
        return { QStringLiteral("<cannot open>") };
    TDm dm;
    QString err;
    if (!openStore(dm, home, &err))
        return { QStringLiteral("<cannot open>") };
    QSqlQuery query = queryOn(dm);
    if (!query.exec(sql(dm, statement)))
        return { QStringLiteral("<failed>") };
    return rowsOf(query);
}

TestStore::TestStore()
{
    QString err;
    // home is declared before dm, so it is already constructed, with AppHome pointing at it, when
    // the store is opened.
    if (!openStore(dm, home, &err))
        QTest::qFail(qPrintable(err), __FILE__, __LINE__);
}

void TestStore::exec(const QString &statement, const QVariantList &values)
{
    QSqlQuery query = queryOn(dm);
    bool ok = false;
    if (values.isEmpty()) {
        // Not prepared: a server prepares no BEGIN or COMMIT.
        ok = query.exec(sql(dm, statement));
    } else {
        // The values bind to the ? marks in order.
        query.prepare(sql(dm, statement));
        for (const QVariant &v : values)
            query.addBindValue(v);
        ok = query.exec();
    }
    if (!ok)
        QTest::qFail(qPrintable(statement + QStringLiteral(": ") + query.lastError().text()), __FILE__, __LINE__);
}

QStringList TestStore::rows(const QString &statement)
{
    QSqlQuery query = queryOn(dm);
    if (!query.exec(sql(dm, statement))) {
        QTest::qFail(qPrintable(statement + QStringLiteral(": ") + query.lastError().text()), __FILE__, __LINE__);
        return {};
    }
    return rowsOf(query);
}

QString TestStore::value(const QString &statement)
{
    const QStringList all = rows(statement);
    // section takes the text before the first '|': a first row 5|x gives 5. No rows give an empty
    // string.
    return all.isEmpty() ? QString() : all.constFirst().section(QLatin1Char('|'), 0, 0);
}

qint64 TestStore::addCategory(const QString &name, qint64 parent, bool visible, const QString &path)
{
    // A visible category is stored as -1 and a hidden one as 0; tID is always 1.
    exec(QStringLiteral("insert into Category(cName, cImPath, pID, tID, isVisible) values(?, ?, ?, 1, ?)"),
        { name, path, parent, visible ? -1 : 0 });
    // The new id is read back as the largest cID in the table.
    return value(QStringLiteral("select max(cID) from Category")).toLongLong();
}

} // namespace shopcsv::test
