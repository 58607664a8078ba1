/*
 * Drives the main window through its item commands against a fixture store, then checks both the
 * three item tables and the shown grid. Each test builds a fresh test::WindowFixture and seeds
 * categories and items through its store. It calls start() to get the TMainFrm and triggers
 * actions by object name, switching views before it selects rows and runs a command. Ticks are
 * read back per table and category as strings of '0' and '1' in bID order. The fixture's prompts
 * record any message box, so several tests also assert that none appeared.
 */
#include "WindowFixture.h"
#include "gui/app/ItemCommands.h"

#include <QSqlRecord>

using namespace shopcsv;
using namespace Qt::StringLiterals;

// QtTest runs each slot ending in _data first and feeds its rows, one by one, to the slot of the
// same name without the suffix.
class TestItemCommands : public QObject
{
    Q_OBJECT
private slots:
    void ticks_data();
    void ticks();
    void tickInTaobaoViewShowsInCommonView();
    void untickAllLeavesSubCategories();
    void deleteInPaipaiViewRemovesTheItemEverywhere_data();
    void deleteInPaipaiViewRemovesTheItemEverywhere();
    void browseAsTaobaoBuildsRowsOnce();
    void refreshKeepsTheFocusedRow_data();
    void refreshKeepsTheFocusedRow();
    void selectAllAndTickAWholeLargeCategory();
};

namespace {

// The item tables that every tick and delete check covers. BabyData names its item column
// differently from the other two.
const QStringList itemTables = { u"BaseData"_s, u"BabyData"_s, u"PPData"_s };

// Sets the ticks of the category's rows in every table, "1" ticked, in bID order.
void setTicks(test::WindowFixture &f, qint64 category, const QList<qint64> &ids, const QString &ticks)
{
    // ticks must hold at least ids.size() characters. Each '1' stores -1 and any other character
    // 0, written to the same bID in all three tables so they start in agreement.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        for (const QString &table : itemTables)
            f.store.exec(
                u"update "_s + table + u" set 选择 = ? where bID = ?"_s, { ticks.at(i) == u'1' ? -1 : 0, ids.at(i) });
    }
    // The category is not needed, because rows are matched by bID alone.
    Q_UNUSED(category);
}

} // namespace

// Each row names the command, the view to switch to, the starting ticks, the rows to select and
// the expected ticks. For example, reversing 1100 on rows 1 and 2 turns row 1 off and row 2 on,
// giving 1010.
void TestItemCommands::ticks_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("after");
    QTest::newRow("tick in the common view")
        << u"actCheck"_s << u"actBrowseBase"_s << u"0000"_s << QList<int> { 0, 2 } << u"1010"_s;
    QTest::newRow("untick in the Taobao view")
        << u"actCanCheck"_s << u"actBrowseTB"_s << u"1111"_s << QList<int> { 1, 3 } << u"1010"_s;
    QTest::newRow("reverse flips each row")
        << u"actRevCheck"_s << u"actBrowsePP"_s << u"1100"_s << QList<int> { 1, 2 } << u"1010"_s;
    // With no selection the command changes nothing and the ticks stay 0100.
    QTest::newRow("no row selected") << u"actCheck"_s << u"actBrowseBase"_s << u"0100"_s << QList<int> {} << u"0100"_s;
}

void TestItemCommands::ticks()
{
    QFETCH(QString, command);
    QFETCH(QString, view);
    QFETCH(QString, before);
    QFETCH(QList<int>, rows);
    QFETCH(QString, after);
    test::WindowFixture f;
    const qint64 category = f.store.addCategory(u"一"_s);
    const QList<qint64> ids = f.addItems(category, 4, u"item"_s, true, true);
    setTicks(f, category, ids, before);
    TMainFrm &w = f.start();
    f.trigger(view);
    // Rows are selected only after the view switch, since the selection is taken from the active
    // view.
    test::WindowFixture::selectRows(w.ActiveItemView(), rows);
    f.trigger(command);
    for (const QString &table : itemTables)
        QCOMPARE(f.ticks(table, category), after);
    // The shown view reads the stored ticks again.
    for (int row = 0; row < 4; ++row)
        QCOMPARE(w.ActiveItemView()->model()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked,
            after.at(row) == u'1');
    // Ticking must not raise any message box.
    QVERIFY(f.prompts.shown.isEmpty());
}

void TestItemCommands::tickInTaobaoViewShowsInCommonView()
{
    test::WindowFixture f;
    const qint64 category = f.store.addCategory(u"一"_s);
    f.addItems(category, 3, u"item"_s, true);
    TMainFrm &w = f.start();
    f.trigger(u"actBrowseTB"_s);
    test::WindowFixture::selectRows(w.ActiveItemView(), { 2 });
    // The tick is made in the Taobao view, and the common view must then show it on the same row
    // while its neighbour stays unticked.
    f.trigger(u"actCheck"_s);
    f.trigger(u"actBrowseBase"_s);
    // The object name confirms the common grid is active before its model is read.
    QCOMPARE(w.ActiveItemView()->objectName(), u"cxgrdbtblvw_Base"_s);
    QAbstractItemModel *common = w.ActiveItemView()->model();
    QCOMPARE(common->index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(common->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

void TestItemCommands::untickAllLeavesSubCategories()
{
    test::WindowFixture f;
    const qint64 parent = f.store.addCategory(u"父"_s);
    const qint64 child = f.store.addCategory(u"子"_s, parent);
    // Both categories start fully ticked, so any reset of the child's rows would show up as zeros.
    setTicks(f, parent, f.addItems(parent, 3, u"p"_s, true, true), u"111"_s);
    setTicks(f, child, f.addItems(child, 2, u"c"_s, true, true), u"11"_s);
    f.start();
    // Untick-all must clear the parent category's rows while the sub-category's rows keep their
    // ticks.
    f.trigger(u"actCanAllCheck"_s);
    for (const QString &table : itemTables) {
        QCOMPARE(f.ticks(table, parent), u"000"_s);
        QCOMPARE(f.ticks(table, child), u"11"_s);
    }
}

void TestItemCommands::deleteInPaipaiViewRemovesTheItemEverywhere_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("left");
    // Row 1 is the second item, so answering Yes leaves item 1 and item 3.
    QTest::newRow("yes") << int(QMessageBox::Yes) << QList<int> { 1 } << u"item 1,item 3"_s;
    QTest::newRow("no") << int(QMessageBox::No) << QList<int> { 1 } << u"item 1,item 2,item 3"_s;
    // Even with nothing selected, the confirmation is still asked once and nothing is removed.
    QTest::newRow("nothing selected") << int(QMessageBox::Yes) << QList<int> {} << u"item 1,item 2,item 3"_s;
}

void TestItemCommands::deleteInPaipaiViewRemovesTheItemEverywhere()
{
    QFETCH(int, answer);
    QFETCH(QList<int>, rows);
    QFETCH(QString, left);
    test::WindowFixture f;
    const qint64 category = f.store.addCategory(u"一"_s);
    f.addItems(category, 3, u"item"_s, true, true);
    TMainFrm &w = f.start();
    f.trigger(u"actBrowsePP"_s);
    test::WindowFixture::selectRows(w.ActiveItemView(), rows);
    f.prompts.answer(QMessageBox::StandardButton(answer));
    f.trigger(u"actDeleteItems"_s);
    QCOMPARE(f.prompts.shown.size(), 1);
    QCOMPARE(f.prompts.shown.at(0).text, u"您确定要删除选中的数据吗？"_s);
    QCOMPARE(f.prompts.shown.at(0).caption, w.windowTitle());
    QCOMPARE(f.prompts.shown.at(0).icon, UserPrompts::Icon::Information);
    for (const QString &table : itemTables) {
        // BabyData keeps the name in 宝贝名称; the other tables keep it in 商品名称.
        const QString name = table == u"BabyData" ? u"宝贝名称"_s : u"商品名称"_s;
        QCOMPARE(f.store.rows(u"select "_s + name + u" from "_s + table + u" order by bID"_s).join(u','), left);
    }
    // The expected count is the number of names in left, counted as commas plus one: "item 1,item
    // 3" gives 2.
    QCOMPARE(w.ActiveItemView()->model()->rowCount(), int(left.count(u',') + 1));
    QCOMPARE(f.grid()->footer(GridLevel::PP)->countLabel()->text(), QString::number(left.count(u',') + 1));
}

void TestItemCommands::browseAsTaobaoBuildsRowsOnce()
{
    test::WindowFixture f;
    const qint64 category = f.store.addCategory(u"一"_s);
    // The items are added with the default arguments, and the counts below show that BabyData and
    // PPData stay empty in the common view.
    f.addItems(category, 3, u"item"_s);
    TMainFrm &w = f.start();

    f.trigger(u"actBrowseBase"_s); // the common view needs nothing built
    QCOMPARE(f.store.value(u"select count(*) from BabyData"_s), u"0"_s);
    QCOMPARE(f.store.value(u"select count(*) from PPData"_s), u"0"_s);

    // Switching to the Taobao view copies the common rows into BabyData and gives the selected
    // category type 2.
    f.trigger(u"actBrowseTB"_s);
    QCOMPARE(f.grid()->activeLevel(), GridLevel::Baby);
    QCOMPARE(w.SelectedCategory()->TypeID, 2);
    // The stored tID stays 1, so the type change exists only in the in-memory category.
    QCOMPARE(f.store.value(u"select tID from Category"_s), u"1"_s); // in memory only
    QCOMPARE(f.store.rows(u"select 宝贝名称 from BabyData order by bID"_s),
        (QStringList { u"item 1"_s, u"item 2"_s, u"item 3"_s }));
    QAbstractItemModel *taobao = w.ActiveItemView()->model();
    QCOMPARE(taobao->rowCount(), 3);
    QCOMPARE(taobao->index(0, 1).data().toString(), u"item 1"_s);

    // Later changes of the common rows are not carried over again.
    f.store.exec(u"update BaseData set 商品名称 = 'renamed'"_s);
    // A rename and a new common item made after the first build must not reach BabyData on a
    // second switch, so the three original names remain.
    f.addItems(category, 1, u"new"_s);
    f.trigger(u"actBrowseBase"_s);
    f.trigger(u"actBrowseTB"_s);
    QCOMPARE(f.store.rows(u"select 宝贝名称 from BabyData order by bID"_s),
        (QStringList { u"item 1"_s, u"item 2"_s, u"item 3"_s }));
}

void TestItemCommands::refreshKeepsTheFocusedRow_data()
{
    QTest::addColumn<QString>("browse");
    QTest::addColumn<bool>("mismatch"); // the category's own type does not match the view
    QTest::newRow("common") << u"actBrowseBase"_s << false;
    QTest::newRow("taobao") << u"actBrowseTB"_s << false;
    QTest::newRow("paipai") << u"actBrowsePP"_s << false;
    // Only in this row is the view left on Taobao while the second category keeps its stored
    // common type.
    QTest::newRow("taobao view, common category") << u"actBrowseTB"_s << true;
}

void TestItemCommands::refreshKeepsTheFocusedRow()
{
    QFETCH(QString, browse);
    QFETCH(bool, mismatch);
    test::WindowFixture f;
    const qint64 first = f.store.addCategory(u"一"_s);
    const qint64 second = f.store.addCategory(u"二"_s);
    // Each table's keys differ from the items' bIDs.
    for (int n = 0; n < 7; ++n)
        f.store.exec(u"insert into BabyData(宝贝名称, cID) values('x', 999)"_s);
    // The filler rows belong to category 999, so they never appear in the grid of either test
    // category.
    for (int n = 0; n < 3; ++n)
        f.store.exec(u"insert into PPData(商品名称, cID) values('x', 999)"_s);
    f.addItems(first, 5, u"item"_s, true, true);
    // Only the second category's ids are kept, since its items are the ones deleted later.
    const QList<qint64> ids = f.addItems(second, 5, u"item"_s, true, true);
    TMainFrm &w = f.start();
    f.trigger(browse);
    // The second category keeps its stored type while the first one's view stays.
    f.selectCategory(second);
    if (!mismatch)
        f.trigger(browse);
    QCOMPARE(w.SelectedCategory()->TypeID == ItemGrid::viewTypeOf(f.grid()->activeLevel()), !mismatch);
    ItemTableView *view = w.ActiveItemView();
    // Row 3 holds the fourth item, so the focused name is item 4.
    view->setCurrentIndex(view->model()->index(3, 1));
    // Reads the name column of the focused row, picking 宝贝名称 when the active grid's object name
    // shows it is the Taobao grid.
    const auto focusedName = [view] {
        return view->currentIndex()
            .siblingAtColumn(view->columnOf(view->objectName() == u"cxgrdbtblvw_Baby" ? u"宝贝名称"_s : u"商品名称"_s))
            .data()
            .toString();
    };
    QCOMPARE(focusedName(), u"item 4"_s);

    // Deleting item 1 directly in the store moves item 4 up to row 2, and the refresh must keep
    // the focus on it.
    for (const QString &table : itemTables)
        f.store.exec(u"delete from "_s + table + u" where bID = ?"_s, { ids.at(0) });
    f.trigger(u"actRefreshData"_s);
    QCOMPARE(view->model()->rowCount(), 4);
    QCOMPARE(view->currentIndex().row(), 2);
    QCOMPARE(focusedName(), u"item 4"_s);

    // The focused item is gone: the first row is focused.
    for (const QString &table : itemTables)
        f.store.exec(u"delete from "_s + table + u" where bID = ?"_s, { ids.at(3) });
    f.trigger(u"actRefreshData"_s);
    QCOMPARE(view->currentIndex().row(), 0);
    // With item 1 and item 4 gone, row 0 holds item 2.
    QCOMPARE(focusedName(), u"item 2"_s);
    QVERIFY(f.prompts.shown.isEmpty());
}

void TestItemCommands::selectAllAndTickAWholeLargeCategory()
{
    test::WindowFixture f;
    const qint64 category = f.store.addCategory(u"大"_s);
    // A recursive CTE inserts, in one statement, 20000 unticked rows named item 1 to item 20000,
    // into the common table only.
    f.store.exec(u"with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000) "
                 "insert into BaseData(商品名称, cID, 选择) select 'item ' || i, ?, 0 from n"_s,
        { category });
    TMainFrm &w = f.start();
    QCOMPARE(f.grid()->footer(GridLevel::Base)->countLabel()->text(), u"20000"_s);

    f.trigger(u"actSelectAll"_s);
    // SelectedItemIds returns the ids joined by commas, so the comma count plus one gives the
    // number selected.
    QCOMPARE(w.itemCommands().SelectedItemIds().count(u',') + 1, 20000);
    f.trigger(u"actCheck"_s);
    QCOMPARE(f.store.value(u"select count(*) from BaseData where 选择 <> 0"_s), u"20000"_s);
    // Row 19999 is the last row, so this shows the ticked state reaches the end of the loaded
    // rows.
    QCOMPARE(w.ActiveItemView()->model()->index(19999, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(f.prompts.shown.isEmpty());
}

// QTEST_MAIN builds the main function that runs every private slot of the class. The moc include
// supplies the meta-object code that Q_OBJECT needs.
QTEST_MAIN(TestItemCommands)
#include "tst_itemcommands.moc"
