#include "core/store/CategoryStore.h"
#include "core/store/CategoryTree.h"
#include "core/store/MemoryCategoryTree.h"
#include "core/store/StoreError.h"
#include "support/TestEngine.h"
#include "support/TestStore.h"

#include <QTest>

using namespace shopcsv;
using namespace Qt::StringLiterals;

namespace {
class RecordingCombo final : public CategoryComboSink
{
public:
    QStringList texts;
    QList<qint64> ids;
    void appendEntry(const QString &text, std::unique_ptr<TObjCat> object) override
    {
        texts << text;
        ids << object->ID;
    }
};
} // namespace

class TestCategoryStore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }
    void init() { SKIP_WITHOUT_ENGINE(); }
    void addFindAndShow();
    void quotesAreStoredUnchanged_data();
    void quotesAreStoredUnchanged();
    void descendantOrder();
    void idListsAreCheckedBeforeRunning_data();
    void idListsAreCheckedBeforeRunning();
    void treeLoadHidesSubtrees();
    void treeNodeCommands();
    void comboLists();
    void deleteCategoriesAndItems();
};

void TestCategoryStore::addFindAndShow()
{
    test::TestStore store;
    const qint64 first = AddCategory(store.dm, u"女装"_s, u"/shop/女装"_s, 0, 1, false);
    const qint64 second = AddCategory(store.dm, u"男装"_s, QString(), first, 1, true);
    QCOMPARE(second, first + 1);
    QCOMPARE(store.rows(u"select cName, cImPath, pID, tID, isVisible from Category order by cID"_s),
        (QStringList { u"女装|/shop/女装|0|1|0"_s, u"男装||%1|1|-1"_s.arg(first) }));

    QCOMPARE(FindCategoryByPath(store.dm, u"/shop/女装"_s), first); // hidden ones count
    QCOMPARE(FindCategoryByPath(store.dm, u"/shop/none"_s), -1);

    ShowCategories(store.dm, QString::number(first));
    QCOMPARE(store.value(u"select isVisible from Category where cID = %1"_s.arg(first)), u"-1"_s);

    UpdateCategory(store.dm, QString::number(second), u"童装"_s, u"/x"_s, 3);
    QCOMPARE(store.rows(u"select cName, cImPath, tID from Category where cID = %1"_s.arg(second)),
        QStringList { u"童装|/x|3"_s });

    const qint64 copy = CopyCategory(store.dm, u"童装"_s, u"/x"_s, 2);
    QCOMPARE(store.rows(u"select cName, cImPath, pID, tID, isVisible from Category where cID = %1"_s.arg(copy)),
        QStringList { u"童装|/x|0|2|-1"_s });
}

void TestCategoryStore::quotesAreStoredUnchanged_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("apostrophe") << "Tom's shop";
    QTest::newRow("quotes") << "\"新\" 'old'";
    QTest::newRow("statement text") << "x'); delete from Category; --";
}

void TestCategoryStore::quotesAreStoredUnchanged()
{
    QFETCH(QString, name);
    test::TestStore store;
    const qint64 id = AddCategory(store.dm, name, name, 0, 1, true);
    QCOMPARE(FindCategoryByPath(store.dm, name), id);
    QCOMPARE(store.value(u"select cName from Category where cID = %1"_s.arg(id)), name);
    UpdateCategory(store.dm, QString::number(id), name + name, name, 1);
    QCOMPARE(store.value(u"select cName from Category where cID = %1"_s.arg(id)), name + name);
    QCOMPARE(store.value(u"select count(*) from Category"_s), u"1"_s);
}

void TestCategoryStore::descendantOrder()
{
    test::TestStore store;
    // Ids 1..20 with children 5 and 9 under 1, 12 under 5, 20 under 9.
    for (int id = 1; id <= 20; ++id) {
        const int parent = id == 5 || id == 9 ? 1 : id == 12 ? 5 : id == 20 ? 9 : 100;
        store.exec(u"insert into Category(cID, cName, cImPath, pID, tID, isVisible) values(?, 'c', '', ?, 1, 0)"_s,
            { id, parent });
    }
    QCOMPARE(GetDescendantIds(store.dm, u"1"_s), u"5,9,12,20"_s);
    QCOMPARE(GetCategoryIdList(store.dm, u"1"_s), u"1,5,9,12,20"_s);
    QCOMPARE(GetCategoryIdList(store.dm, u"12"_s), u"12"_s);
    QCOMPARE(GetCategoryIdList(store.dm, u"77"_s), QString());

    std::vector<std::unique_ptr<TCategory>> children;
    ListChildCategories(store.dm, children, 1);
    QCOMPARE(children.size(), size_t(2));
    QCOMPARE(children.at(1)->ID, 9);
    QCOMPARE(children.at(1)->Name, u"c"_s);
}

void TestCategoryStore::idListsAreCheckedBeforeRunning_data()
{
    QTest::addColumn<QString>("ids");
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << "1, 2";
    QTest::newRow("trailing comma") << "1,2,";
    QTest::newRow("statement") << "1) or (1=1";
    QTest::newRow("word") << "abc";
}

void TestCategoryStore::idListsAreCheckedBeforeRunning()
{
    QFETCH(QString, ids);
    test::TestStore store;
    store.addCategory(u"a"_s);
    QVERIFY_THROWS_EXCEPTION(StoreError, DeleteCategories(store.dm, ids));
    QVERIFY_THROWS_EXCEPTION(StoreError, ShowCategories(store.dm, ids));
    QVERIFY_THROWS_EXCEPTION(StoreError, GetDescendantIds(store.dm, ids));
    QCOMPARE(store.value(u"select count(*) from Category"_s), u"1"_s);
}

void TestCategoryStore::treeLoadHidesSubtrees()
{
    test::TestStore store;
    const qint64 a = store.addCategory(u"A"_s, 0, true, u"/in/A"_s);
    const qint64 a1 = store.addCategory(u"A1"_s, a);
    store.addCategory(u"A1x"_s, a1);
    const qint64 hidden = store.addCategory(u"H"_s, 0, false);
    store.addCategory(u"under hidden"_s, hidden); // visible, but its parent is not
    store.addCategory(u"orphan"_s, 999);
    const qint64 b = store.addCategory(u"B"_s);

    MemoryCategoryTree tree;
    store.dm.FirstRootCategoryID = -5;
    LoadCategoryTree(store.dm, tree, nullptr);
    QCOMPARE(tree.outline(), (QStringList { u"A | /in/A"_s, u"  A1"_s, u"    A1x"_s, u"B"_s }));
    QCOMPARE(store.dm.FirstRootCategoryID, a);
    const auto *a1x = MemoryCategoryTree::item(tree.find(a1))->children.at(0).get();
    QCOMPARE(a1x->record->AncestorIDs, (QList<qint64> { 0, a, a1 }));
    QCOMPARE(a1x->image, CategoryNodeSink::ChildImage);
    QCOMPARE(MemoryCategoryTree::item(tree.find(b))->selectedImage, CategoryNodeSink::TopSelectedImage);

    // A load that finds no top level leaves the first root as it was.
    ClearCategoryTree(tree, true);
    QVERIFY(tree.topLevel().empty());
    store.exec(u"update Category set isVisible = 0"_s);
    LoadCategoryTree(store.dm, tree, nullptr);
    QCOMPARE(store.dm.FirstRootCategoryID, a);
}

void TestCategoryStore::treeNodeCommands()
{
    test::TestStore store;
    const qint64 imported = store.addCategory(u"导入"_s, 0, true, u"/in/导入"_s);
    MemoryCategoryTree tree;
    LoadCategoryTree(store.dm, tree, nullptr);

    const qint64 top = AddCategoryNode(store.dm, u"新分类"_s, tree, nullptr);
    const qint64 child = AddCategoryNode(store.dm, u"子分类"_s, tree, tree.find(imported));
    QVERIFY(MemoryCategoryTree::item(tree.find(imported))->expanded);
    QCOMPARE(tree.outline(), (QStringList { u"导入 | /in/导入"_s, u"  子分类"_s, u"新分类"_s }));
    QCOMPARE(
        store.rows(u"select cName, pID, tID, isVisible from Category where cID in (%1, %2) order by cID"_s.arg(top).arg(
            child)),
        (QStringList { u"新分类|0|1|-1"_s, u"子分类|%1|1|-1"_s.arg(imported) }));

    // Renaming stores no import path, and the caption shows none at once.
    RenameCategoryNode(store.dm, QString::number(imported), u"改名"_s, tree); // nothing selected: no change
    QCOMPARE(store.value(u"select cName from Category where cID = %1"_s.arg(imported)), u"导入"_s);
    tree.select(tree.find(imported));
    RenameCategoryNode(store.dm, QString::number(imported), u"改名"_s, tree);
    QCOMPARE(MemoryCategoryTree::item(tree.find(imported))->caption, u"改名"_s);
    QVERIFY(MemoryCategoryTree::item(tree.find(imported))->record->ImPath.isEmpty());
    QCOMPARE(
        store.rows(u"select cName, cImPath from Category where cID = %1"_s.arg(imported)), QStringList { u"改名|"_s });
    ClearCategoryTree(tree, false);
    LoadCategoryTree(store.dm, tree, nullptr);
    QCOMPARE(tree.outline().constFirst(), u"改名"_s);
}

void TestCategoryStore::comboLists()
{
    test::TestStore store;
    RecordingCombo empty;
    FillCategoryCombo(store.dm, empty, true, false);
    QCOMPARE(empty.texts, QStringList { u"全部分类"_s });
    QCOMPARE(empty.ids, QList<qint64> { 0 });

    const qint64 a = store.addCategory(u"A"_s, 0, true, u"/p"_s);
    store.addCategory(u"A1"_s, a);
    store.addCategory(u"hidden"_s, 0, false);
    RecordingCombo all;
    FillCategoryCombo(store.dm, all, true, false);
    QCOMPARE(all.texts, (QStringList { u"A | /p"_s, u"A1"_s, u"全部分类"_s }));
    RecordingCombo top;
    FillCategoryCombo(store.dm, top, false, true);
    QCOMPARE(top.texts, QStringList { u"A | /p"_s });
}

void TestCategoryStore::deleteCategoriesAndItems()
{
    test::TestStore store;
    const qint64 a = store.addCategory(u"A"_s);
    const qint64 a1 = store.addCategory(u"A1"_s, a);
    const qint64 other = store.addCategory(u"B"_s);
    for (const qint64 c : { a, a1, other }) {
        store.exec(u"insert into BaseData(商品名称, cID) values('x', ?)"_s, { c });
        store.exec(u"insert into BabyData(宝贝名称, cID) values('x', ?)"_s, { c });
        store.exec(u"insert into PPData(商品名称, cID) values('x', ?)"_s, { c });
        store.exec(u"insert into YAData(商品名称, cID) values('x', ?)"_s, { c });
        store.exec(u"insert into BabyNewData(宝贝名称, cID) values('x', ?)"_s, { c });
    }
    DeleteCategoryItems(store.dm, QString::number(a1));
    QCOMPARE(store.value(u"select count(*) from BaseData"_s), u"2"_s);

    DeleteCategories(store.dm, GetCategoryIdList(store.dm, QString::number(a)));
    QCOMPARE(store.rows(u"select cID from Category"_s), QStringList { QString::number(other) });
    for (const QString &table : { u"BaseData"_s, u"BabyData"_s, u"PPData"_s, u"YAData"_s })
        QCOMPARE(store.rows(u"select cID from %1"_s.arg(table)), QStringList { QString::number(other) });
    QCOMPARE(store.value(u"select count(*) from BabyNewData"_s), u"3"_s); // staging is never touched
}

QTEST_GUILESS_MAIN(TestCategoryStore)
#include "tst_categorystore.moc"
