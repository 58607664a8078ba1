/*
 * Tests the category tree and combo routines directly on a widget and a seeded store, without the
 * main window. ReloadCategoryTree fills a CategoryTreeWidget from the store's dm and keeps a
 * caller-owned ready flag down while it changes the tree; SelectCategoryById, SelectCategoryDeep,
 * DeleteChildNodes and EmptyCategoryTree then work on that filled tree. FillCategoryCombo writes
 * the same categories into a QComboBox through ComboCategorySink, which keeps a TObjCat per entry
 * that objectAt reads back. The Sample store mixes a hidden root with a visible child so each
 * routine's treatment of hidden categories shows.
 */
#include "core/store/StoreError.h"
#include "gui/widgets/CategoryTreeRoutines.h"
#include "gui/widgets/CategoryTreeWidget.h"
#include "gui/widgets/ComboCategorySink.h"
#include "support/TestStore.h"

#include <QComboBox>
#include <QTest>
#include <QTreeWidgetItemIterator>

using namespace shopcsv;
using namespace Qt::StringLiterals;

class TestCategoryTree : public QObject
{
    Q_OBJECT
private slots:
    void reloadBuildsTheVisibleTreeExpanded();
    void reloadFailureLeavesTheTreeUsable();
    void selectById();
    void selectDeep_data();
    void selectDeep();
    void deleteChildNodes();
    void comboCarriesItsObjects_data();
    void comboCarriesItsObjects();
};

namespace {

// 一 | /p (child 一子 with child 一孙), 隐 (hidden, child 隐子), 二.
struct Sample
{
    test::TestStore store;
    // Ids of the categories the tests look up; 隐子 needs none because no test selects it.
    qint64 one, oneChild, oneGrandChild, hidden, two;
    Sample()
    {
        one = store.addCategory(u"一"_s, 0, true, u"/p"_s);
        oneChild = store.addCategory(u"一子"_s, one);
        oneGrandChild = store.addCategory(u"一孙"_s, oneChild);
        hidden = store.addCategory(u"隐"_s, 0, false);
        store.addCategory(u"隐子"_s, hidden);
        two = store.addCategory(u"二"_s);
    }
};

// Every node's caption in tree order, without depth.
QStringList captions(CategoryTreeWidget &tree)
{
    QStringList out;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        out << (*it)->text(0);
    return out;
}

} // namespace

void TestCategoryTree::reloadBuildsTheVisibleTreeExpanded()
{
    Sample s;
    CategoryTreeWidget tree;
    bool ready = true;
    QList<bool> readyWhileChanging;
    // Records the flag at each current-item change so the test can tell whether listeners saw the
    // tree as ready.
    connect(&tree, &QTreeWidget::currentItemChanged, this, [&] { readyWhileChanging << ready; });
    ReloadCategoryTree(s.store.dm, tree, ready);
    QVERIFY(ready);
    // The hidden root 隐 and its child are left out; 一's caption carries its import path.
    QCOMPARE(captions(tree), (QStringList { u"一 | /p"_s, u"一子"_s, u"一孙"_s, u"二"_s }));
    // Reload also records the first root's id on dm.
    QCOMPARE(s.store.dm.FirstRootCategoryID, s.one);
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        QVERIFY((*it)->childCount() == 0 || (*it)->isExpanded());
    const TCategory *grandChild = static_cast<CategoryTreeItem *>(tree.topLevelItem(0)->child(0)->child(0))->record();
    // Ancestor ids run from the root marker 0 down to the direct parent.
    QCOMPARE(grandChild->AncestorIDs, (QList<qint64> { 0, s.one, s.oneChild }));

    // Reloading over a selection changes it only while the flag is down.
    tree.setCurrentItem(tree.topLevelItem(1));
    // Cleared so only the changes made by the second reload are checked.
    readyWhileChanging.clear();
    ReloadCategoryTree(s.store.dm, tree, ready);
    QVERIFY(!readyWhileChanging.isEmpty());
    QVERIFY(!readyWhileChanging.contains(true));
    // Still two roots after reloading: reload replaces the nodes rather than adding to them.
    QCOMPARE(tree.topLevelItemCount(), 2);

    EmptyCategoryTree(tree, ready);
    QVERIFY(ready);
    QCOMPARE(tree.topLevelItemCount(), 0);
}

void TestCategoryTree::reloadFailureLeavesTheTreeUsable()
{
    Sample s;
    CategoryTreeWidget tree;
    bool ready = true;
    ReloadCategoryTree(s.store.dm, tree, ready);
    s.store.exec(u"drop table Category"_s);
    // The Category table is gone, so the reload must throw StoreError.
    QVERIFY_THROWS_EXCEPTION(StoreError, ReloadCategoryTree(s.store.dm, tree, ready));
    QVERIFY(ready);
    QVERIFY(tree.updatesEnabled());
    // The failed reload still restores the flag and updates, and leaves the tree empty rather than
    // half built.
    QCOMPARE(tree.topLevelItemCount(), 0);
}

void TestCategoryTree::selectById()
{
    Sample s;
    CategoryTreeWidget tree;
    bool ready = true;
    ReloadCategoryTree(s.store.dm, tree, ready);
    SelectCategoryById(s.oneGrandChild, tree, ready);
    QVERIFY(ready);
    QCOMPARE(tree.selectedRecord()->ID, s.oneGrandChild);
    QVERIFY(tree.currentItem()->isSelected());
    SelectCategoryById(s.hidden, tree, ready); // not in the tree: the selection stays
    QVERIFY(ready);
    QCOMPARE(tree.selectedRecord()->ID, s.oneGrandChild);
}

void TestCategoryTree::selectDeep_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("found");
    QTest::newRow("top level") << u"two"_s << true;
    QTest::newRow("grandchild") << u"grandchild"_s << true;
    QTest::newRow("hidden") << u"hidden"_s << false;
}

void TestCategoryTree::selectDeep()
{
    QFETCH(QString, category);
    QFETCH(bool, found);
    Sample s;
    CategoryTreeWidget tree;
    bool ready = true;
    ReloadCategoryTree(s.store.dm, tree, ready);
    // Maps the row's tag to one of Sample's ids.
    const qint64 id = category == u"two" ? s.two : category == u"grandchild" ? s.oneGrandChild : s.hidden;
    // The hidden category has no node, so the search reports false and nothing is selected.
    QCOMPARE(SelectCategoryDeep(tree, id), found);
    if (found)
        QCOMPARE(tree.selectedRecord()->ID, id);
    else
        QVERIFY(!tree.selectedRecord());
}

void TestCategoryTree::deleteChildNodes()
{
    Sample s;
    CategoryTreeWidget tree;
    bool ready = true;
    ReloadCategoryTree(s.store.dm, tree, ready);
    QTreeWidgetItem *one = tree.topLevelItem(0);
    // DeleteChildNodes removes the nodes below 一 but keeps 一 itself.
    DeleteChildNodes(one);
    QCOMPARE(captions(tree), (QStringList { u"一 | /p"_s, u"二"_s }));
    QCOMPARE(static_cast<CategoryTreeItem *>(one)->record()->ID, s.one);
    QCOMPARE(s.store.value(u"select count(*) from Category"_s), u"6"_s); // the tree only
}

void TestCategoryTree::comboCarriesItsObjects_data()
{
    QTest::addColumn<bool>("allEntry");
    QTest::addColumn<bool>("topLevelOnly");
    QTest::addColumn<QStringList>("texts");
    // Every visible row, a visible child of a hidden category too.
    QTest::newRow("all categories") << false << false
                                    << QStringList { u"一 | /p"_s, u"一子"_s, u"一孙"_s, u"隐子"_s, u"二"_s };
    // With both flags set only the two visible roots are listed, followed by the all-categories
    // entry.
    QTest::newRow("top level, all entry") << true << true << QStringList { u"一 | /p"_s, u"二"_s, u"全部分类"_s };
}

void TestCategoryTree::comboCarriesItsObjects()
{
    QFETCH(bool, allEntry);
    QFETCH(bool, topLevelOnly);
    QFETCH(QStringList, texts);
    Sample s;
    QComboBox combo;
    ComboCategorySink sink(combo);
    FillCategoryCombo(s.store.dm, sink, allEntry, topLevelOnly);
    QStringList shown;
    for (int i = 0; i < combo.count(); ++i)
        shown << combo.itemText(i);
    QCOMPARE(shown, texts);
    // The first entry is current after filling.
    QCOMPARE(combo.currentIndex(), 0);
    const std::optional<TObjCat> first = ComboCategorySink::objectAt(combo, 0);
    QVERIFY(first);
    QCOMPARE(first->ID, s.one);
    QCOMPARE(first->ImPath, u"/p"_s);
    if (allEntry) {
        const std::optional<TObjCat> all = ComboCategorySink::objectAt(combo, combo.count() - 1);
        // The all-categories entry carries ID 0, not a stored category.
        QCOMPARE(all->ID, 0);
        QCOMPARE(all->Name, u"全部分类"_s);
    }
    // One past the last entry gives an empty optional.
    QVERIFY(!ComboCategorySink::objectAt(combo, combo.count()));
}

QTEST_MAIN(TestCategoryTree)
#include "tst_categorytree.moc"
