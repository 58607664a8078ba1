/*
 * Exercises ItemListModel through OpenItemLists and RefreshItemLists, once for each database
 * engine that test::addEngines registers. Each test builds its own TestStore and fills category 7
 * with rows in BaseData, BabyData and PPData. It then opens the lists through store.dm and checks
 * the models that AdqBase, AdqBaby and AdqPP return. The checks cover counting and locating rows
 * in a large category, positioning after a refresh, edits written straight to the tables, the
 * QAbstractItemModel contract, and a name filter that matches text literally and keeps paging and
 * lookups working.
 */
#include "core/store/ItemListModel.h"
#include "core/store/StoreError.h"
#include "support/TestEngine.h"
#include "support/TestStore.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QTest>

using namespace shopcsv;
using namespace Qt::StringLiterals;

class TestItemLists : public QObject
{
    Q_OBJECT
private slots:
    // Every test function runs once for each data row that test::addEngines adds.
    void initTestCase_data() { test::addEngines(); }
    // Runs before each test function, so the engine check holds for every data row.
    void init() { SKIP_WITHOUT_ENGINE(); }
    void opensLazilyAndCountsAll();
    void openAndRefreshLocateRows();
    void editsArePostedAtOnce();
    void modelContract();
    void nameFilter_data();
    void nameFilter();
    void filterKeepsPagingAndPositions();
};

namespace {
// Row i gets bID i, BabyData ID 1000 + i, pID 2000 + i and Paipai id items - i. For example, with
// items = 10, bID 5 has pID 2005 and id 5, and bID 2 has BabyData ID 1002.
void fillCategory(test::TestStore &store, int items)
{
    store.exec(u"begin"_s);
    for (int i = 1; i <= items; ++i) {
        store.exec(u"insert into BaseData(bID, 商品名称, cID, 选择) values(?, ?, 7, 0)"_s, { i, u"item %1"_s.arg(i) });
        store.exec(u"insert into BabyData(ID, bID, 宝贝名称, 宝贝描述, cID) values(?, ?, ?, 'd', 7)"_s,
            { 1000 + i, i, u"baby %1"_s.arg(i) });
        // Paipai ids run backwards, so the list order differs from the key order.
        store.exec(
            u"insert into PPData(pID, id, bID, 商品名称, cID) values(?, ?, ?, 'pp', 7)"_s, { 2000 + i, items - i, i });
    }
    store.exec(u"commit"_s);
}
} // namespace

void TestItemLists::opensLazilyAndCountsAll()
{
    test::TestStore store;
    fillCategory(store, 3000);
    OpenItemLists(store.dm, u"7"_s, 0, ItemLists::All);
    ItemListModel *base = store.dm.AdqBase();
    QCOMPARE(base->rowCount(), 3000);
    QCOMPARE(base->columnCount(), 31);
    QCOMPARE(base->headerData(0, Qt::Horizontal).toString(), u"商品名称"_s);
    QCOMPARE(base->currentRow(), 0);
    QCOMPARE(base->currentValue(u"商品名称"_s).toString(), u"item 1"_s);
    // With 3000 items, id 0 belongs to bID 3000, the last row inserted, so the first PP row
    // follows the id and not pID or insertion order.
    QCOMPARE(store.dm.AdqPP()->currentValue(u"id"_s).toInt(), 0); // positioned by the Paipai id

    // A far row is found without reading the rows before it.
    QVERIFY(base->locate(u"bID"_s, 2999));
    // BaseData rows follow bID order here, so bID 2999 sits at row 2998, counted from 0.
    QCOMPARE(base->currentRow(), 2998);
    QCOMPARE(base->currentValue(u"商品名称"_s).toString(), u"item 2999"_s);
    // Rows are read in the order asked, not sorted: rows 2998, 0 and 1500 give bIDs 2999, 1 and
    // 1501.
    QCOMPARE(base->columnValues(u"bID"_s, { 2998, 0, 1500 }), (QVariantList { 2999, 1, 1501 }));
    QVERIFY(!base->locate(u"bID"_s, 99999));
    // A failed locate leaves the current row where the last successful one put it.
    QCOMPARE(base->currentRow(), 2998);

    // A category text that is not a plain number is refused with StoreError.
    QVERIFY_THROWS_EXCEPTION(StoreError, OpenItemLists(store.dm, u"7 or 1=1"_s, 0, ItemLists::All));
}

void TestItemLists::openAndRefreshLocateRows()
{
    test::TestStore store;
    fillCategory(store, 10);
    OpenItemLists(store.dm, u"7"_s, 0, ItemLists::All);
    // The rows are deleted after the lists opened, so the counts below show that the refresh read
    // the tables again.
    store.exec(u"delete from BaseData where bID = 3"_s);
    store.exec(u"delete from PPData where bID = 3"_s);

    RefreshItemLists(store.dm, 2005, ItemLists::All); // the key of a PPData row (pID)
    QCOMPARE(store.dm.AdqPP()->currentValue(u"pID"_s).toInt(), 2005);
    QCOMPARE(store.dm.AdqPP()->currentRow(), 5); // pID 2005 has id 5: after the ids 0 to 4
    QCOMPARE(store.dm.AdqBase()->totalRows(), 9);
    QCOMPARE(store.dm.AdqBase()->currentRow(), 0); // no such bID: the first row

    // With bID 3 gone, the base rows are 1, 2, 4, so bID 4 lands at row 2.
    RefreshItemLists(store.dm, 4, ItemLists::Base);
    QCOMPARE(store.dm.AdqBase()->currentValue(u"bID"_s).toInt(), 4);
    QCOMPARE(store.dm.AdqBase()->currentRow(), 2);

    // Rows with the same Paipai id keep a stable order.
    store.exec(u"insert into PPData(pID, id, bID, 商品名称, cID) values(3000, -1, 50, 'a', 7)"_s);
    store.exec(u"insert into PPData(pID, id, bID, 商品名称, cID) values(3001, -1, 51, 'b', 7)"_s);
    RefreshItemLists(store.dm, 3001, ItemLists::PP);
    // Both new rows have id -1, below every other id, so they lead the list; pID 3001 follows 3000
    // at row 1.
    QCOMPARE(store.dm.AdqPP()->currentRow(), 1);
}

void TestItemLists::editsArePostedAtOnce()
{
    test::TestStore store;
    fillCategory(store, 3);
    OpenItemLists(store.dm, u"7"_s, 0, ItemLists::All);
    ItemListModel *baby = store.dm.AdqBaby();
    // Columns are looked up by name in the record, so the checks do not depend on column order.
    const int tick = baby->record().indexOf(u"选择"_s);
    const int desc = baby->record().indexOf(u"宝贝描述"_s);
    const int name = baby->record().indexOf(u"宝贝名称"_s);
    QVERIFY(baby->flags(baby->index(1, tick)) & Qt::ItemIsUserCheckable);
    QVERIFY(baby->flags(baby->index(1, desc)) & Qt::ItemIsEditable);
    QVERIFY(!(baby->flags(baby->index(1, name)) & Qt::ItemIsEditable));

    QSignalSpy changed(baby, &QAbstractItemModel::dataChanged);
    // Row 1 is BabyData ID 1002. The table holds -1 for checked and 0 for unchecked, and each
    // change emits one dataChanged.
    QVERIFY(baby->setData(baby->index(1, tick), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(store.value(u"select 选择 from BabyData where ID = 1002"_s), u"-1"_s);
    QCOMPARE(baby->data(baby->index(1, tick), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(baby->setData(baby->index(1, tick), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(store.value(u"select 选择 from BabyData where ID = 1002"_s), u"0"_s);

    // The apostrophe checks that the text reaches the table exactly as given.
    QVERIFY(baby->setData(baby->index(2, desc), u"/d/it's.htm"_s, Qt::EditRole));
    QCOMPARE(store.value(u"select 宝贝描述 from BabyData where ID = 1003"_s), u"/d/it's.htm"_s);
    // A column without ItemIsEditable refuses setData, and the table keeps its value.
    QVERIFY(!baby->setData(baby->index(2, name), u"x"_s, Qt::EditRole));
    QCOMPARE(store.value(u"select 宝贝名称 from BabyData where ID = 1003"_s), u"baby 3"_s);
}

void TestItemLists::modelContract()
{
    test::TestStore store;
    fillCategory(store, 600);
    ItemListModel *base = store.dm.AdqBase();
    // The tester is attached before the open, so it also checks the signals from the open, requery
    // and close.
    QAbstractItemModelTester tester(base, QAbstractItemModelTester::FailureReportingMode::QtTest);
    OpenItemLists(store.dm, u"7"_s, 0, ItemLists::All);
    QCOMPARE(base->rowCount(), 600);
    QCOMPARE(base->data(base->index(599, 0)).toString(), u"item 600"_s);
    base->setData(base->index(5, base->record().indexOf(u"选择"_s)), Qt::Checked, Qt::CheckStateRole);
    base->requery();
    base->close();
    // After close the model reports no rows.
    QCOMPARE(base->rowCount(), 0);
}

void TestItemLists::nameFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("names");
    // Each row gives a filter and the names it should show, in list order, out of the ten names
    // that nameFilter inserts.
    const QString quoted = u"O'Brien \"quoted\" 衬衫"_s;
    QTest::newRow("no filter") << QString()
                               << QStringList { quoted, u"100% cotton"_s, u"a_b"_s, u"aXb"_s, u"Cotton shirt"_s,
                                      u"COTTON"_s, u"纯棉T恤"_s, u"50%off"_s, u"x!y"_s, u"Ｃotton"_s };
    // Only ASCII letters fold case, so the fullwidth Ｃotton is not matched.
    QTest::newRow("latin letters without case")
        << u"cOtToN"_s << QStringList { u"100% cotton"_s, u"Cotton shirt"_s, u"COTTON"_s };
    // % and _ stand only for themselves, not for any text or any single character.
    QTest::newRow("percent is a character") << u"%"_s << QStringList { u"100% cotton"_s, u"50%off"_s };
    QTest::newRow("underscore is a character") << u"_"_s << QStringList { u"a_b"_s };
    QTest::newRow("a_b is not aXb") << u"a_b"_s << QStringList { u"a_b"_s };
    QTest::newRow("the escape character") << u"!"_s << QStringList { u"x!y"_s };
    QTest::newRow("quotes") << u"O'Brien \"quoted\""_s << QStringList { quoted };
    QTest::newRow("one quote") << u"'"_s << QStringList { quoted };
    QTest::newRow("chinese") << u"棉"_s << QStringList { u"纯棉T恤"_s };
    // The filter is trimmed to 50%, which matches 50%off but not "100% cotton", where a blank
    // follows the %.
    QTest::newRow("outer blanks dropped") << u"  50%  "_s << QStringList { u"50%off"_s };
    // The % inside the text is literal, so Cotton shirt does not match.
    QTest::newRow("nothing matches") << u"cotton%shirt"_s << QStringList {};
}

void TestItemLists::nameFilter()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, names);
    test::TestStore store;
    const QStringList all = { u"O'Brien \"quoted\" 衬衫"_s, u"100% cotton"_s, u"a_b"_s, u"aXb"_s, u"Cotton shirt"_s,
        u"COTTON"_s, u"纯棉T恤"_s, u"50%off"_s, u"x!y"_s, u"Ｃotton"_s };
    // Row i gets bID, pID and Paipai id i + 1, so both lists keep the order of all.
    for (qsizetype i = 0; i < all.size(); ++i) {
        store.exec(u"insert into BaseData(bID, 商品名称, cID, 选择) values(?, ?, 7, 0)"_s, { i + 1, all.at(i) });
        store.exec(u"insert into PPData(pID, id, bID, 商品名称, cID) values(?, ?, ?, ?, 7)"_s,
            { i + 1, i + 1, i + 1, all.at(i) });
    }
    // This category 8 row contains cotton but must stay out of both the shown rows and
    // categoryRows.
    store.exec(u"insert into BaseData(bID, 商品名称, cID) values(99, 'cotton elsewhere', 8)"_s);
    // The filter is set before the lists open and stays when they open.
    for (ItemListModel *list : { store.dm.AdqBase(), store.dm.AdqPP() })
        list->setNameFilter(filter);
    OpenItemLists(store.dm, u"7"_s, 0, ItemLists::All);
    for (ItemListModel *list : { store.dm.AdqBase(), store.dm.AdqPP() }) {
        // isFiltered is true only for non-blank text. totalRows counts the matching rows, while
        // categoryRows counts every row of the category.
        QCOMPARE(list->isFiltered(), !filter.trimmed().isEmpty());
        QCOMPARE(list->totalRows(), names.size());
        QCOMPARE(list->categoryRows(), all.size());
        QStringList shown;
        for (int row = 0; row < list->rowCount(); ++row)
            shown << list->value(row, u"商品名称"_s).toString();
        QCOMPARE(shown, names);
        // With no match there is no current row, reported as -1.
        QCOMPARE(list->currentRow(), names.isEmpty() ? -1 : 0);
    }
    // Nothing of the text reached the statement.
    QVERIFY(!store.dm.AdqBase()->statement().contains(u"Brien"_s));
}

void TestItemLists::filterKeepsPagingAndPositions()
{
    test::TestStore store;
    fillCategory(store, 3000);
    ItemListModel *base = store.dm.AdqBase();
    OpenItemLists(store.dm, u"7"_s, 0, ItemLists::All);
    QSignalSpy reset(base, &QAbstractItemModel::modelReset);
    QSignalSpy read(base, &ItemListModel::categoryRowsRead);

    // "item 1", "item 10".."item 19", "item 100".., "item 1000"..: 1111 rows over several pages.
    base->setNameFilter(u"item 1"_s);
    QCOMPARE(reset.size(), 1);
    QCOMPARE(read.size(), 0); // the category was not read anew
    // 1111 = 1 + 10 + 100 + 1000 names starting with "item 1".
    QCOMPARE(base->rowCount(), 1111);
    QCOMPARE(base->categoryRows(), 3000);
    QCOMPARE(base->value(1110, u"商品名称"_s).toString(), u"item 1999"_s);
    // Rows 0 to 110 hold bIDs 1, 10..19 and 100..199, and row 111 starts at 1000, so row 300 is
    // 1000 + 189 = 1189.
    QCOMPARE(base->value(300, u"bID"_s).toInt(), 1189);
    QVERIFY(base->locate(u"bID"_s, 1500));
    // 1500 follows 1, ten two-digit bIDs, a hundred three-digit bIDs and 1000..1499, which puts it
    // at row 611.
    QCOMPARE(base->currentRow(), 1 + 10 + 100 + 500);
    QVERIFY(!base->locate(u"bID"_s, 2500)); // not shown
    // Row 11 is the first three-digit bID, 100.
    QCOMPARE(base->columnValues(u"bID"_s, { 1110, 0, 11 }), (QVariantList { 1999, 1, 100 }));
    base->setNameFilter(u"item 1"_s); // the same text reads nothing again
    QCOMPARE(reset.size(), 1);

    // requery reads the category once more, and the filter still applies afterwards.
    base->requery();
    QCOMPARE(read.size(), 1);
    QCOMPARE(base->rowCount(), 1111);
    // Clearing the filter shows all 3000 rows again, with the last one at bID 3000.
    base->setNameFilter(QString());
    QCOMPARE(base->rowCount(), 3000);
    QCOMPARE(base->value(2999, u"bID"_s).toInt(), 3000);
}

QTEST_GUILESS_MAIN(TestItemLists)
#include "tst_itemlists.moc"
