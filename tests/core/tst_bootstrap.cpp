/*
 * Tests the store's startup. A fresh home gets all nine listed tables with columns in schema order
 * and six DataType rows, and a second start changes nothing; after damage, a start remakes only
 * the dropped table and leaves existing rows as they are. Each test runs once per engine from
 * test::addEngines, init skips engines that are not available, and bootstrap picks a server
 * connection or the home's SQLite file. Other tests cover table lookup that ignores case, broken
 * database files, an unknown driver, and column conventions.
 */
#include "core/config/AppHome.h"
#include "core/store/DatabaseBootstrap.h"
#include "core/store/Schema.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"
#include "support/TestEngine.h"
#include "support/TestHome.h"
#include "support/TestStore.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace shopcsv;
using namespace Qt::StringLiterals;

namespace {

QStringList columnsOf(TDm &dm, const QString &table)
{
    QStringList names;
    // record() is given the table name as the dialect writes it; its fields come back in table
    // order, which tableColumnsInOrder relies on.
    const QSqlRecord record = dm.Adc().record(dm.dialect().name(table));
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

QStringList rows(TDm &dm, const QString &statement)
{
    QSqlQuery query = test::queryOn(dm);
    // A failed statement gives the single row "<failed>", so a comparison shows the failure rather
    // than an empty list.
    if (!query.exec(test::sql(dm, statement)))
        return { u"<failed>"_s };
    QStringList out;
    while (query.next()) {
        QStringList cells;
        for (int i = 0; i < query.record().count(); ++i)
            cells << query.value(i).toString();
        // Cells are joined with '|', so the first DataType row reads "0|自定义CSV文件|BaseData".
        out << cells.join(u'|');
    }
    return out;
}

// The start of a home's store: Data2.mdb, or the home's database on a server.
StoreSetup bootstrap(TDm &dm, const test::TestHome &home)
{
    // On a server the home's store text names the database to connect to; otherwise BootstrapStore
    // starts from the file AppHome gives.
    if (test::onPostgres())
        return ConnectDatabase(home.storeText(), dm);
    return BootstrapStore(dm, AppHome::databaseFile());
}

} // namespace

class TestBootstrap : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }
    void init() { SKIP_WITHOUT_ENGINE(); }
    void freshHomeGetsAllTables();
    void tableColumnsInOrder_data();
    void tableColumnsInOrder();
    void onlyMissingTablesAreMade();
    void tableNamesCompareWithoutCase();
    void brokenDatabaseFile_data();
    void brokenDatabaseFile();
    void missingDriver();
    void storeConventions();
};

void TestBootstrap::freshHomeGetsAllTables()
{
    test::TestHome home;
    TDm dm;
    const StoreSetup setup = bootstrap(dm, home);
    QVERIFY2(setup.ok, qPrintable(setup.message));
    // The Data2.mdb file exists only when the engine is SQLite.
    QCOMPARE(QFileInfo(home.file(u"Data2.mdb"_s)).isFile(), !test::onPostgres());

    const QStringList names = GetTableList();
    QCOMPARE(names,
        (QStringList { u"Category"_s, u"DataType"_s, u"BaseData"_s, u"BabyData"_s, u"BabyNewData"_s, u"PPData"_s,
            u"YAData"_s, u"ImFile"_s, u"ExFile"_s }));
    // CheckTables gives one flag per name, in the order of names.
    QCOMPARE(CheckTables(dm, names).exists, QList<bool>(9, true));

    // DataType names six kinds, including SEData and ESData, which are not among the nine tables
    // GetTableList gives.
    QCOMPARE(rows(dm, u"select tID, tName, tTableName from DataType order by tID"_s),
        (QStringList { u"0|自定义CSV文件|BaseData"_s, u"1|淘宝助理CSV文件|BabyData"_s, u"2|拍拍助理CSV文件|PPData"_s,
            u"3|有啊助理CSV文件|YAData"_s, u"4|ShopEx数据文件|SEData"_s, u"5|EcShop数据文件|ESData"_s }));

    // A second start finds everything in place and changes nothing.
    TDm again;
    const StoreSetup second = bootstrap(again, home);
    QVERIFY2(second.ok, qPrintable(second.message));
    QCOMPARE(rows(again, u"select count(*) from DataType"_s), QStringList { u"6"_s });
}

void TestBootstrap::tableColumnsInOrder_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    // Each row gives a table's column count and its first and last column; the full list is
    // compared against the schema below.
    QTest::newRow("Category") << "Category" << 6 << "cID"
                              << "isVisible";
    QTest::newRow("BaseData") << "BaseData" << 31 << "商品名称"
                              << "TmpID";
    QTest::newRow("BabyData") << "BabyData" << 56 << "宝贝名称"
                              << "图片5";
    QTest::newRow("BabyNewData") << "BabyNewData" << 53 << "宝贝名称"
                                 << "图片5";
    QTest::newRow("PPData") << "PPData" << 50 << "id"
                            << "选择";
    QTest::newRow("YAData") << "YAData" << 46 << "id"
                            << "选择";
    QTest::newRow("ImFile") << "ImFile" << 7 << "id"
                            << "cID";
    QTest::newRow("ExFile") << "ExFile" << 7 << "id"
                            << "cID";
}

void TestBootstrap::tableColumnsInOrder()
{
    QFETCH(QString, table);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    test::TestHome home;
    TDm dm;
    const StoreSetup setup = bootstrap(dm, home);
    QVERIFY2(setup.ok, qPrintable(setup.message));
    const QStringList columns = columnsOf(dm, table);
    QCOMPARE(columns.size(), count);
    QCOMPARE(columns.constFirst(), first);
    QCOMPARE(columns.constLast(), last);
    // The whole column list must equal FindTableSchema's columns, in the same order.
    QCOMPARE(columns, [&] {
        QStringList expected;
        for (const ColumnDef &c : FindTableSchema(table)->columns)
            expected << c.name;
        return expected;
    }());
}

void TestBootstrap::onlyMissingTablesAreMade()
{
    test::TestHome home;
    {
        TDm dm;
        QString err;
        QVERIFY(bootstrap(dm, home).ok);
        // This is a user row that must survive the second start unchanged.
        QVERIFY(test::execOn(
            dm, u"insert into Category(cName, cImPath, pID, tID, isVisible) values('a', '', 0, 1, -1)"_s, &err));
        QVERIFY(test::execOn(dm, u"drop table ExFile"_s, &err));
        // Dropping tID 5 shows whether an existing DataType is refilled: the count stays at 5
        // rather than returning to 6.
        QVERIFY(test::execOn(dm, u"delete from DataType where tID = 5"_s, &err));
    }
    TDm dm;
    const StoreSetup setup = bootstrap(dm, home);
    QVERIFY2(setup.ok, qPrintable(setup.message));
    QCOMPARE(columnsOf(dm, u"ExFile"_s).size(), 7);
    QCOMPARE(rows(dm, u"select cName, isVisible from Category"_s), QStringList { u"a|-1"_s });
    // DataType existed: its rows are not refilled.
    QCOMPARE(rows(dm, u"select count(*) from DataType"_s), QStringList { u"5"_s });
}

void TestBootstrap::tableNamesCompareWithoutCase()
{
    if (test::onPostgres())
        QSKIP("a server keeps a quoted name's case; the store names its tables so");
    test::TestHome home;
    TDm dm;
    QString err;
    QVERIFY(CreateDatabase(AppHome::databaseFile()).ok);
    QVERIFY(OpenDatabase(dm, AppHome::databaseFile()).ok);
    // The lowercase name must count as ImFile, so CreateMissingTables keeps this table with its
    // single column x.
    QVERIFY(test::execOn(dm, u"create table imfile(x integer)"_s, &err));
    const QStringList names = GetTableList();
    const QList<bool> exists = CheckTables(dm, names).exists;
    QCOMPARE(exists.at(names.indexOf(u"ImFile"_s)), true);
    // Only CreateDatabase ran, so exactly one of the nine names is found.
    QCOMPARE(exists.count(true), 1);
    QVERIFY(CreateMissingTables(dm, names).ok);
    QCOMPARE(columnsOf(dm, u"ImFile"_s), QStringList { u"x"_s }); // used unchanged
}

void TestBootstrap::brokenDatabaseFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("text file") << QByteArray("this is not a database at all, just some text\n").repeated(200);
    // The SQLite header string is followed by 4096 bytes of 0x7f, so the file claims to be a
    // database but cannot be read.
    QByteArray damaged("SQLite format 3\0", 16);
    damaged.append(QByteArray(4096, '\x7f'));
    QTest::newRow("damaged header") << damaged;
}

void TestBootstrap::brokenDatabaseFile()
{
    QFETCH(QByteArray, content);
    if (test::onPostgres())
        QSKIP("the home's Data2.mdb: SQLite's own");
    test::TestHome home;
    home.writeFile(u"Data2.mdb"_s, content);
    TDm dm;
    const StoreSetup setup = BootstrapStore(dm, AppHome::databaseFile());
    QVERIFY(!setup.ok);
    const QString &err = setup.message;
    const QString &plain = setup.plainMessage;
    // The dialog message uses \r\n and must carry the engine's error text after the heading;
    // plainMessage uses \n and has no "是" choice in it.
    QVERIFY2(err.startsWith(u"打开数据库失败，错误信息：\r\n"_s), qPrintable(err));
    QVERIFY(err.size() > u"打开数据库失败，错误信息：\r\n\r\n"_s.size());
    QVERIFY(plain.startsWith(u"打开数据库失败，错误信息：\n"_s));
    QVERIFY(!plain.contains(u"选择“是”"_s));
    // A failed start leaves the connection closed.
    QVERIFY(!dm.Adc().isOpen());
}

void TestBootstrap::missingDriver()
{
    // An unknown driver name makes the TDm constructor throw DatabaseDriverError.
    QVERIFY_THROWS_EXCEPTION(DatabaseDriverError, TDm(u"QNOSUCHDRIVER"_s));
}

void TestBootstrap::storeConventions()
{
    test::TestHome home;
    TDm dm;
    QString err;
    QVERIFY(bootstrap(dm, home).ok);
    // Bit columns default to false; integers keep 64-bit values; long texts are kept.
    const QString longName = QString(400, u'长');
    QSqlQuery insert = test::queryOn(dm);
    insert.prepare(test::sql(dm, u"insert into BabyData(宝贝名称, 宝贝类目, cID) values(?, ?, 1)"_s));
    insert.addBindValue(longName);
    // 50012345678 is above the 32-bit maximum of 2147483647, so it reads back intact only if the
    // column keeps 64 bits.
    insert.addBindValue(qint64(50012345678));
    QVERIFY(insert.exec());
    QCOMPARE(
        rows(dm, u"select length(宝贝名称), 宝贝类目, 选择 from BabyData"_s), QStringList { u"400|50012345678|0"_s });
    // Ids are never handed out twice, as with Jet's counter.
    QVERIFY(test::execOn(dm, u"delete from BabyData"_s, &err));
    QVERIFY(test::execOn(dm, u"insert into BabyData(宝贝名称) values('x')"_s, &err));
    // The row with ID 1 was deleted, yet the next insert gets ID 2, not 1.
    QCOMPARE(rows(dm, u"select ID from BabyData"_s), QStringList { u"2"_s });
    // The journal mode is checked only on SQLite, where it must be wal.
    if (!test::onPostgres())
        QCOMPARE(rows(dm, u"pragma journal_mode"_s), QStringList { u"wal"_s });
}

QTEST_GUILESS_MAIN(TestBootstrap)
#include "tst_bootstrap.moc"
