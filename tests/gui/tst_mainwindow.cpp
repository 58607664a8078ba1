/*
 * Runs QtTest cases against the shop main window, each building a fresh test::WindowFixture,
 * seeding its store with categories and items, then calling start() to get the TMainFrm. Each case
 * drives the window through the fixture's helpers: trigger() fires a named QAction,
 * selectCategory() picks a tree node, and view() and grid() reach the item tables and their
 * footers. Assertions then read the window's widgets, the data module's queries and the store's
 * tables through ticks() and rows(). Message boxes and opened links are captured in f.prompts
 * instead of being shown, so prompts.shown doubles as a check that nothing unexpected was
 * reported. Dialogs come from the window's dialogFactories(), which the tests replace or empty to
 * control what opens.
 */
#include "WindowFixture.h"
#include "core/config/AppHome.h"
#include "core/config/Messages.h"
#include "core/config/TextCodec.h"
#include "core/store/StoreError.h"
#include "gui/app/DescriptionPreview.h"
#include "gui/app/DialogLaunchers.h"
#include "gui/app/ItemViewModel.h"

#include <QAbstractItemModelTester>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

using namespace shopcsv;
using namespace Qt::StringLiterals;

// Each private slot is one QtTest case run in declaration order; a slot ending in _data fills the
// table that the slot of the same name runs once per row.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void emptyDatabaseShowsNothing();
    void firstTopLevelCategoryIsSelected();
    void selectingReopensListsKeepingTheView();
    void viewColumns_data();
    void viewColumns();
    void viewModelContract();
    void tickBoxWritesAtOnce_data();
    void tickBoxWritesAtOnce();
    void taobaoDescriptionEditIsWrittenAtOnce();
    void enterMovesThroughTheCommonView();
    void previewFollowsTheFocusedRow();
    void launchersWithoutDialogs();
    void importLauncher_data();
    void importLauncher();
    void databaseSettingsReloadOnOk();
    void siteLinks_data();
    void siteLinks();
    void noKeyReachesTwoCommands();
    void sharedKeysGoToOneCommand_data();
    void sharedKeysGoToOneCommand();
    void toolbarUnderlinesNoLetter();
    void contextMenusShowTheirKeys();
    void pressingTheTickFocusesTheRow();
    void draggingMovesTheFocus();
    void hintsKeepTheirOwnPanel();
    void previewEmptiesWithNothingToShow_data();
    void previewEmptiesWithNothingToShow();
    void footerNamesTheConvertingCommand();
    void engineMessagesHaveALeadIn();
};

namespace {

// Two items of a common category, each with its description file; returns the files.
QStringList addDescribedItems(test::WindowFixture &f, qint64 category)
{
    // Items get names made of the prefix, a space and a number from 1, which is how the update
    // below finds "a 1" and "a 2".
    f.addItems(category, 2, u"a"_s);
    QStringList paths;
    for (int n = 1; n <= 2; ++n) {
        // writeFile returns the file's path, so paths[n-1] belongs to item n; the HTML goes
        // through EncodeLocalText before it is written.
        paths << f.store.home.writeFile(u"desc/%1.htm"_s.arg(n), EncodeLocalText(u"<p>描述%1</p>"_s.arg(n)));
        // The update keys on the item name, so each description path lands on exactly one BaseData
        // row.
        f.store.exec(u"update BaseData set 商品描述 = ? where 商品名称 = ?"_s, { paths.constLast(), u"a %1"_s.arg(n) });
    }
    return paths;
}

} // namespace

// With no categories, the window must start without a selection, without opening any of the three
// item queries, and on the Base level with a zero count.
void TestMainWindow::emptyDatabaseShowsNothing()
{
    test::WindowFixture f;
    TMainFrm &w = f.start();
    QCOMPARE(f.tree()->topLevelItemCount(), 0);
    QVERIFY(!w.SelectedCategory());
    // The queries stay closed because no category is selected to filter them.
    QVERIFY(!w.dm().AdqBase()->isOpen());
    QVERIFY(!w.dm().AdqBaby()->isOpen());
    QVERIFY(!w.dm().AdqPP()->isOpen());
    QCOMPARE(f.grid()->activeLevel(), GridLevel::Base);
    QCOMPARE(f.grid()->currentWidget()->objectName(), u"cxgrdlvl_Base"_s);
    // All four views, the YA one included, are built even though nothing is loaded.
    for (const char *name : { "cxgrdbtblvw_Base", "cxgrdbtblvw_Baby", "cxgrdbtblvw_PP", "cxgrdbtblvw_YA" })
        QVERIFY2(f.view(QString::fromLatin1(name)), name);
    ItemFooter *footer = f.grid()->footer(GridLevel::Base);
    QCOMPARE(footer->captionLabel()->text(), u"合计:"_s);
    QCOMPARE(footer->countLabel()->text(), u"0"_s);
    QVERIFY(f.prompts.shown.isEmpty());

    // The item commands find nothing to work on.
    f.trigger(u"actCheck"_s);
    f.trigger(u"actRefreshData"_s);
    f.trigger(u"actBrowseTB"_s);
    // actBrowseTB leaves the grid on Base when there is nothing to browse, and none of the three
    // commands reports anything.
    QCOMPARE(f.grid()->activeLevel(), GridLevel::Base);
    QVERIFY(f.prompts.shown.isEmpty());
}

// Builds a tree with a hidden first category, three levels under 女装 and a second top-level node,
// then checks the outline, expansion, the initial selection and the list for that selection.
void TestMainWindow::firstTopLevelCategoryIsSelected()
{
    test::WindowFixture f;
    // The false flag hides this category: it is missing from the outline checked below, although
    // it was added first.
    f.store.addCategory(u"隐藏"_s, 0, false);
    const qint64 women = f.store.addCategory(u"女装"_s, 0, true, u"/shop/女装"_s);
    const qint64 dresses = f.store.addCategory(u"连衣裙"_s, women);
    f.store.addCategory(u"长裙"_s, dresses);
    f.store.addCategory(u"男装"_s, 0);
    f.addItems(women, 3, u"女装"_s);
    f.addItems(dresses, 2, u"裙"_s);

    TMainFrm &w = f.start();
    // The outline indents two spaces per level and appends " | path" when a category was given
    // one.
    QCOMPARE(f.outline(), (QStringList { u"女装 | /shop/女装"_s, u"  连衣裙"_s, u"    长裙"_s, u"男装"_s }));
    // Every node that has children must be open after start.
    for (QTreeWidgetItemIterator it(f.tree()); *it; ++it) {
        if ((*it)->childCount() > 0)
            QVERIFY2((*it)->isExpanded(), qPrintable((*it)->text(0)));
    }
    // The first shown top-level node is selected, not the hidden one stored before it.
    QCOMPARE(w.SelectedCategory()->ID, women);
    QVERIFY(f.tree()->currentItem()->isSelected());
    // The image role differs between a top-level node and its child; only the values are checked.
    QCOMPARE(f.tree()->topLevelItem(0)->data(0, CategoryTreeItem::ImageRole).toInt(), 45);
    QCOMPARE(f.tree()->topLevelItem(0)->child(0)->data(0, CategoryTreeItem::ImageRole).toInt(), 53);

    ItemTableView *base = f.view(u"cxgrdbtblvw_Base"_s);
    // Only the selected category's own 3 items are listed; the 2 items of its child 连衣裙 are not
    // included.
    QCOMPARE(base->model()->rowCount(), 3);
    QCOMPARE(base->currentIndex().row(), 0);
    QCOMPARE(f.grid()->footer(GridLevel::Base)->countLabel()->text(), u"3"_s);
    QVERIFY(f.prompts.shown.isEmpty());
}

// Switches to the PP level before changing category, to check that the reload keeps the chosen
// level.
void TestMainWindow::selectingReopensListsKeepingTheView()
{
    test::WindowFixture f;
    const qint64 first = f.store.addCategory(u"一"_s);
    const qint64 second = f.store.addCategory(u"二"_s);
    // The two trailing flags also give each item Baby and PP rows, as the three row counts of 5
    // below show.
    f.addItems(first, 2, u"a"_s, true, true);
    f.addItems(second, 5, u"b"_s, true, true);
    TMainFrm &w = f.start();
    f.grid()->setActiveLevel(GridLevel::PP);

    f.selectCategory(second);
    QCOMPARE(w.dm().AdqBase()->totalRows(), 5);
    QCOMPARE(w.dm().AdqBaby()->totalRows(), 5);
    QCOMPARE(w.dm().AdqPP()->totalRows(), 5);
    QCOMPARE(f.grid()->activeLevel(), GridLevel::PP);
    QCOMPARE(f.grid()->footer(GridLevel::PP)->countLabel()->text(), u"5"_s);
    // Column 2 of the PP view holds 商品名称 (see viewColumns), so its first row shows the first item,
    // "b 1".
    QCOMPARE(f.view(u"cxgrdbtblvw_PP"_s)->model()->index(0, 2).data().toString(), u"b 1"_s);
}

// One row per view: expected column count, the header of the wide name column, and the headers
// that accept edits or ticks.
void TestMainWindow::viewColumns_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("nameColumn");
    QTest::addColumn<QStringList>("editable");
    QTest::newRow("common") << u"cxgrdbtblvw_Base"_s << 30 << u"商品名称"_s << QStringList { u"选择"_s };
    QTest::newRow("taobao") << u"cxgrdbtblvw_Baby"_s << 48 << u"宝贝名称"_s << QStringList { u"选择"_s, u"宝贝描述"_s };
    QTest::newRow("paipai") << u"cxgrdbtblvw_PP"_s << 46 << u"商品名称"_s << QStringList { u"选择"_s };
}

// Checks a view's column layout and that every column maps to a distinct, existing field of its
// list, with only the listed ones editable.
void TestMainWindow::viewColumns()
{
    QFETCH(QString, view);
    QFETCH(int, count);
    QFETCH(QString, nameColumn);
    QFETCH(QStringList, editable);
    test::WindowFixture f;
    const qint64 category = f.store.addCategory(u"一"_s);
    f.addItems(category, 1, u"item"_s, true, true);
    f.start();

    ItemTableView *table = f.view(view);
    QAbstractItemModel *model = table->model();
    QCOMPARE(model->columnCount(), count);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), u"选择"_s);
    // The tick column is 50 wide and the name column 400; the Baby description column is checked
    // at 500 further down.
    QCOMPARE(table->columnWidth(0), 50);
    const int name = table->columnOf(nameColumn);
    QCOMPARE(table->columnWidth(name), 400);
    QCOMPARE(table->horizontalHeader()->defaultAlignment(), Qt::AlignCenter);
    // Rows never measure themselves: only the rows in sight are read.
    QCOMPARE(table->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QCOMPARE(table->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);

    const ItemListModel *list = table->list();
    // The model is assumed to be an ItemViewModel, which exposes the GridColumn list behind the
    // header.
    const auto *viewModel = static_cast<const ItemViewModel *>(model);
    QStringList headers;
    for (int c = 0; c < count; ++c) {
        const GridColumn &column = viewModel->columns().at(c);
        // A column whose field is missing from the query's record would have nothing to show, so
        // each field must resolve to a record index.
        QVERIFY2(list->record().indexOf(column.field) >= 0, qPrintable(column.field));
        QVERIFY2(!headers.contains(column.header), qPrintable(column.header));
        headers << column.header;
        // Either flag counts as editable, so the tick column 选择 passes as editable; row 0 exists
        // because one item was added.
        const bool canEdit = model->flags(model->index(0, c)) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        QCOMPARE(canEdit, editable.contains(column.header));
    }
    if (view == u"cxgrdbtblvw_Baby") {
        // BabyData has no 发布时间: the view shows the start time there.
        const int published = int(headers.indexOf(u"发布时间"_s));
        // The 发布时间 column must sit right after 橱窗推荐.
        QCOMPARE(headers.at(published - 1), u"橱窗推荐"_s);
        QCOMPARE(model->index(0, published).data().toString(), u"2009-6-1"_s);
        QCOMPARE(table->columnWidth(table->columnOf(u"宝贝描述"_s)), 500);
    }
    // PP starts with the tick, then id, then the name.
    if (view == u"cxgrdbtblvw_PP")
        QCOMPARE(headers.mid(0, 3), (QStringList { u"选择"_s, u"id"_s, u"商品名称"_s }));
    // The last column is the category key, named ID in the Baby view and cID in the others.
    QCOMPARE(headers.constLast(), view == u"cxgrdbtblvw_Baby" ? u"ID"_s : u"cID"_s);
}

// Attaches QAbstractItemModelTester to the Baby model before any category switch, so every change
// it signals while switching, writing a tick and refreshing is checked and failures are reported
// through QtTest.
void TestMainWindow::viewModelContract()
{
    test::WindowFixture f;
    const qint64 first = f.store.addCategory(u"一"_s);
    const qint64 second = f.store.addCategory(u"二"_s);
    // 700 rows in one category give a long list; row 650 below lies far from the first row.
    f.addItems(first, 700, u"a"_s, true);
    f.addItems(second, 3, u"b"_s, true);
    f.start();
    ItemTableView *baby = f.view(u"cxgrdbtblvw_Baby"_s);
    QAbstractItemModelTester tester(baby->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    f.selectCategory(second);
    f.selectCategory(first);
    QVERIFY(baby->model()->setData(baby->model()->index(650, 0), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(baby->model()->index(650, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // No assertion follows: the tester, still attached, checks the signals of the refresh.
    f.trigger(u"actRefreshData"_s);
}

// The level is carried as an int and cast back to GridLevel in the test.
void TestMainWindow::tickBoxWritesAtOnce_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("table");
    QTest::newRow("common") << u"cxgrdbtblvw_Base"_s << int(GridLevel::Base) << u"BaseData"_s;
    QTest::newRow("taobao") << u"cxgrdbtblvw_Baby"_s << int(GridLevel::Baby) << u"BabyData"_s;
    QTest::newRow("paipai") << u"cxgrdbtblvw_PP"_s << int(GridLevel::PP) << u"PPData"_s;
}

// Clicks the tick of one row in the given level and checks the store and all three views, then
// unticks it and clicks a non-tick cell.
void TestMainWindow::tickBoxWritesAtOnce()
{
    QFETCH(QString, view);
    QFETCH(int, level);
    QFETCH(QString, table);
    test::WindowFixture f;
    const qint64 category = f.store.addCategory(u"一"_s);
    f.addItems(category, 3, u"item"_s, true, true);
    TMainFrm &w = f.start();
    f.grid()->setActiveLevel(GridLevel(level));
    // The window must be exposed so visualRect returns real geometry and the synthetic click lands
    // on the cell.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    ItemTableView *grid = f.view(view);
    const QRect cell = grid->visualRect(grid->model()->index(1, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // ticks() gives one character per item in row order: "010" means only the second of three
    // items is ticked.
    QCOMPARE(f.ticks(table, category), u"010"_s);
    QCOMPARE(grid->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // The tick is the item's: its rows in the other formats and their views follow.
    for (const QString &other : { u"BaseData"_s, u"BabyData"_s, u"PPData"_s })
        QCOMPARE(f.ticks(other, category), u"010"_s);
    for (const QString &otherView : { u"cxgrdbtblvw_Base"_s, u"cxgrdbtblvw_Baby"_s, u"cxgrdbtblvw_PP"_s })
        QCOMPARE(f.view(otherView)->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // A second click on the same tick clears it, in the clicked table and in BaseData.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(f.ticks(table, category), u"000"_s);
    QCOMPARE(f.ticks(u"BaseData"_s, category), u"000"_s);
    // A click on another cell of the row does not tick it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
    QCOMPARE(f.ticks(table, category), u"000"_s);
    // No message is raised by any of these clicks.
    QVERIFY(f.prompts.shown.isEmpty());
}

// Edits the description of the second Baby row with F2 and Return, checks it reaches BabyData,
// then checks that F2 opens no editor on the name column.
void TestMainWindow::taobaoDescriptionEditIsWrittenAtOnce()
{
    test::WindowFixture f;
    const qint64 category = f.store.addCategory(u"一"_s);
    f.addItems(category, 2, u"item"_s, true);
    TMainFrm &w = f.start();
    f.trigger(u"actBrowseTB"_s);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ItemTableView *baby = f.view(u"cxgrdbtblvw_Baby"_s);
    const QModelIndex cell = baby->model()->index(1, baby->columnOf(u"宝贝描述"_s));
    baby->setCurrentIndex(cell);
    // F2 opens an editor here because 宝贝描述 is one of the Baby view's editable columns.
    QTest::keyClick(baby, Qt::Key_F2);
    auto *editor = baby->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(u"/desc/新.htm"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    // QTRY_COMPARE polls until the write shows in the table; the first item's description stays
    // null.
    QTRY_COMPARE(
        f.store.rows(u"select 宝贝描述 from BabyData order by ID"_s), (QStringList { QString(), u"/desc/新.htm"_s }));
    // The name column is read-only.
    QTRY_VERIFY(!baby->viewport()->findChild<QLineEdit *>());
    baby->setCurrentIndex(baby->model()->index(1, baby->columnOf(u"宝贝名称"_s)));
    QTest::keyClick(baby, Qt::Key_F2);
    QVERIFY(!baby->viewport()->findChild<QLineEdit *>());
}

// In the Base view, Return and Enter both step right along a row, wrap to column 0 of the next
// row, and wrap from the last cell back to the first.
void TestMainWindow::enterMovesThroughTheCommonView()
{
    test::WindowFixture f;
    const qint64 category = f.store.addCategory(u"一"_s);
    f.addItems(category, 2, u"item"_s, true);
    TMainFrm &w = f.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ItemTableView *base = f.view(u"cxgrdbtblvw_Base"_s);
    const int last = base->model()->columnCount() - 1;
    base->setCurrentIndex(base->model()->index(0, 0));
    QTest::keyClick(base, Qt::Key_Return);
    QCOMPARE(base->currentIndex(), base->model()->index(0, 1));
    base->setCurrentIndex(base->model()->index(0, last));
    QTest::keyClick(base, Qt::Key_Enter);
    QCOMPARE(base->currentIndex(), base->model()->index(1, 0));
    base->setCurrentIndex(base->model()->index(1, last));
    QTest::keyClick(base, Qt::Key_Return);
    // From the last cell of the last row the focus returns to row 0, column 0.
    QCOMPARE(base->currentIndex(), base->model()->index(0, 0));

    // Other views keep Enter for themselves.
    f.trigger(u"actBrowseTB"_s);
    ItemTableView *baby = f.view(u"cxgrdbtblvw_Baby"_s);
    baby->setCurrentIndex(baby->model()->index(0, 0));
    QTest::keyClick(baby, Qt::Key_Return);
    QCOMPARE(baby->currentIndex(), baby->model()->index(0, 0));
}

// Checks that the preview shows the description of the focused row, never loads the picture it
// names, and follows only the Baby view for the second category.
void TestMainWindow::previewFollowsTheFocusedRow()
{
    test::WindowFixture f;
    const qint64 common = f.store.addCategory(u"通用"_s);
    const qint64 taobao = f.store.addCategory(u"淘宝"_s);
    // Gives the second category a different tID; the later part of the test depends on that value.
    f.store.exec(u"update Category set tID = 2 where cID = ?"_s, { taobao });
    f.addItems(common, 2, u"a"_s);
    f.addItems(taobao, 2, u"b"_s, true);
    QStringList paths;
    for (int n = 1; n <= 2; ++n) {
        // Description files are GB18030 text (whose bytes here are valid UTF-8
        // too); the picture named in one must not be fetched.
        const QString text = u"<p>图片%1 女装</p><img src=\"file://%2\">"_s.arg(n).arg(f.store.home.file(u"p.png"_s));
        paths << f.store.home.writeFile(u"desc/%1.htm"_s.arg(n), EncodeLocalText(text));
        f.store.exec(u"update BaseData set 商品描述 = ? where 商品名称 = ?"_s, { paths.constLast(), u"a %1"_s.arg(n) });
        f.store.exec(u"update BabyData set 宝贝描述 = ? where 宝贝名称 = ?"_s, { paths.constLast(), u"b %1"_s.arg(n) });
    }
    // The picture is saved before start so it exists on disk; the null resource check below shows
    // the preview still did not load it.
    QImage(4, 4, QImage::Format_RGB32).save(f.store.home.file(u"p.png"_s));
    TMainFrm &w = f.start();
    // The preview widget is found by its object name "WebBrowser".
    DescriptionPreview *preview = w.findChild<DescriptionPreview *>(u"WebBrowser"_s);
    QVERIFY(preview);
    QCOMPARE(preview->shownPath(), paths.at(0));
    QVERIFY(preview->toPlainText().contains(u"图片1 女装"_s));

    ItemTableView *base = f.view(u"cxgrdbtblvw_Base"_s);
    // Moving to row 1, column 1 changes the focused row without touching the tick.
    base->setCurrentIndex(base->model()->index(1, 1));
    QCOMPARE(preview->shownPath(), paths.at(1));
    QVERIFY(preview->toPlainText().contains(u"图片2 女装"_s));
    QVERIFY(preview->document()
                ->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(f.store.home.file(u"p.png"_s)))
                .isNull());

    // A Taobao category in the common view: moving through its rows leaves the preview.
    f.selectCategory(taobao);
    QCOMPARE(preview->shownPath(), paths.at(0)); // its Taobao list moved to its first row
    // In this category, moving through the Base view leaves the preview on the first path.
    base->setCurrentIndex(base->model()->index(1, 1));
    QCOMPARE(preview->shownPath(), paths.at(0));
    ItemTableView *baby = f.view(u"cxgrdbtblvw_Baby"_s);
    baby->setCurrentIndex(baby->model()->index(1, 1));
    QCOMPARE(preview->shownPath(), paths.at(1));
}

// With all dialog factories emptied, each of the three launchers shows one fixed message instead
// of a dialog; the YA import and browse commands stay disabled.
void TestMainWindow::launchersWithoutDialogs()
{
    test::WindowFixture f;
    f.start();
    f.window().dialogFactories() = {};
    for (const char *name : { "actImportTB", "actExportDat", "ActSetDb" }) {
        f.prompts.shown.clear();
        f.trigger(QString::fromLatin1(name));
        QCOMPARE(f.prompts.shown.size(), 1);
        QCOMPARE(f.prompts.shown.at(0).text, u"该功能暂不可用。"_s);
    }
    QVERIFY(!f.action(u"actImportYA"_s)->isEnabled());
    QVERIFY(!f.action(u"actBrowseYA"_s)->isEnabled());
}

void TestMainWindow::importLauncher_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("caption");
    // The Youa row reuses this caption, so that launcher shows the same title as the Taobao one.
    const QString taobao = u"导入数据选项—>请选择淘宝助理CSV文件(目录)导入"_s;
    QTest::newRow("taobao") << u"actImportTB"_s << int(ShopFormat::Taobao4) << taobao;
    QTest::newRow("paipai") << u"actImportPP"_s << int(ShopFormat::Paipai)
                            << u"导入数据选项—>请选择拍拍助理CSV文件(目录)导入"_s;
    QTest::newRow("youa") << u"actImportYA"_s << int(ShopFormat::Youa) << taobao;
}

// Replaces the import dialog factory with one that counts calls, opens the launcher for a format,
// reads the shown dialog's title and Format property, and checks the dialog is freed after use.
void TestMainWindow::importLauncher()
{
    QFETCH(QString, command);
    QFETCH(int, format);
    QFETCH(QString, caption);
    test::WindowFixture f;
    TMainFrm &w = f.start();
    int made = 0;
    QPointer<QDialog> dialog;
    // A QPointer is kept so the test can see when the window deletes the dialog.
    w.dialogFactories().importDialog = [&](TMainFrm &window) {
        ++made;
        dialog = new QDialog(&window);
        dialog->setObjectName(u"ImportDataFrm"_s);
        return dialog.data();
    };
    QString shownCaption;
    int shownFormat = -1;
    // A zero timer fires only once an event loop runs, so it reaches the dialog while the launcher
    // waits in the modal loop, then accepts it to end that loop.
    QTimer::singleShot(0, this, [&] {
        auto *open = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(open);
        shownCaption = open->windowTitle();
        shownFormat = open->property("Format").toInt();
        open->accept();
    });
    // The Youa command is disabled in the window; its launcher works all the same.
    w.OpenImportDialog(ShopFormat(format));
    QCOMPARE(made, 1);
    QCOMPARE(shownCaption, caption);
    QCOMPARE(shownFormat, format);
    QVERIFY(!dialog); // freed afterwards
    // The YA command is disabled, so triggering it would not reach the launcher; this part runs
    // for the other two.
    if (command != u"actImportYA") {
        // An open one is found by its name and used instead of a new one.
        auto *existing = new QDialog(&w);
        existing->setObjectName(u"IMportDataFrm"_s);
        QPointer<QDialog> watch(existing);
        // Rejects whichever dialog is modal so the triggered command returns.
        QTimer::singleShot(0, this, [] { qobject_cast<QDialog *>(QApplication::activeModalWidget())->reject(); });
        f.trigger(command);
        // The count stays 1: the factory was not called again.
        QCOMPARE(made, 1);
        QVERIFY(!watch);
    }
    QVERIFY(f.prompts.shown.isEmpty());
}

// The settings dialog closes itself with whatever answer holds when it opens; a rejection must
// leave the tree as it was, an acceptance must reload it.
void TestMainWindow::databaseSettingsReloadOnOk()
{
    test::WindowFixture f;
    f.store.addCategory(u"一"_s);
    TMainFrm &w = f.start();
    QDialog::DialogCode answer = QDialog::Rejected;
    w.dialogFactories().setDbDialog = [&](TMainFrm &window) {
        auto *dialog = new QDialog(&window);
        dialog->setObjectName(u"SetDbfrm"_s);
        // answer is captured by reference, so the second trigger sees Accepted.
        QTimer::singleShot(0, dialog, [dialog, &answer] { dialog->done(answer); });
        return dialog;
    };
    // This category is added after start, so only a reload can show it in the tree.
    f.store.addCategory(u"二"_s);
    f.trigger(u"ActSetDb"_s);
    QCOMPARE(f.tree()->topLevelItemCount(), 1); // cancelled: the tree stays

    answer = QDialog::Accepted;
    f.trigger(u"ActSetDb"_s);
    QCOMPARE(f.tree()->topLevelItemCount(), 2);
    // After the reload the first category is still the selection.
    QCOMPARE(w.SelectedCategory()->Name, u"一"_s);
}

// Each link command opens SiteBase() plus a path; the website command opens the base alone.
void TestMainWindow::siteLinks_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("path");
    QTest::newRow("help") << u"ActHelp"_s << u"Velmora/help/Velmora_help.asp"_s;
    QTest::newRow("update") << u"ActUpdate"_s << u"Velmora/help/Velmora_update.asp"_s;
    QTest::newRow("website") << u"ActWebsite"_s << QString();
    QTest::newRow("about") << u"ActAbout"_s << u"Velmora/help/Velmora_about.asp"_s;
}

void TestMainWindow::siteLinks()
{
    QFETCH(QString, command);
    QFETCH(QString, path);
    test::WindowFixture f;
    f.start();
    f.trigger(command);
    // The fixture records opened URLs instead of opening them; exactly one is expected.
    QCOMPARE(f.prompts.openedUrls, (QList<QUrl> { QUrl(SiteBase() + path) }));
}

// Collects every key that can reach something, from action shortcuts, menu bar mnemonics and
// toolbar button shortcuts, in a multi-hash keyed by sequence, and requires each key to reach one
// name only.
void TestMainWindow::noKeyReachesTwoCommands()
{
    test::WindowFixture f;
    TMainFrm &w = f.start();
    QMultiHash<QKeySequence, QString> bound;
    for (QAction *command : w.findChildren<QAction *>()) {
        for (const QKeySequence &key : command->shortcuts())
            bound.insert(key, command->objectName());
    }
    for (QAction *menu : w.menuBar()->actions())
        bound.insert(QKeySequence::mnemonic(menu->text()), menu->text());
    for (QToolBar *bar : w.findChildren<QToolBar *>()) {
        for (QToolButton *button : bar->findChildren<QToolButton *>()) {
            if (!button->shortcut().isEmpty())
                bound.insert(button->shortcut(), button->text());
        }
    }
    for (const QKeySequence &key : bound.uniqueKeys())
        QVERIFY2(bound.count(key) == 1, qPrintable(key.toString() + u": "_s + bound.values(key).join(u", "_s)));

    // Ctrl+S belongs to ActSetDb and not to actImportYA, Ctrl+U to actCanCheck and not to
    // actBrowseBase; the next test presses these keys.
    QCOMPARE(f.action(u"ActSetDb"_s)->shortcut(), QKeySequence(u"Ctrl+S"_s));
    QVERIFY(f.action(u"actImportYA"_s)->shortcut().isEmpty());
    QCOMPARE(f.action(u"actCanCheck"_s)->shortcut(), QKeySequence(u"Ctrl+U"_s));
    QVERIFY(f.action(u"actBrowseBase"_s)->shortcut().isEmpty());
    // The toolbar keeps its captions; the category toolbar its hints with their keys.
    QCOMPARE(f.action(u"actExportDat"_s)->iconText(), u"导出数据"_s);
    QCOMPARE(f.action(u"actCatAdd"_s)->toolTip(), u"添加分类 (Alt+A)"_s);
    QCOMPARE(f.action(u"ActCatClear"_s)->statusTip(), u"清空数据"_s);
}

// Each row pairs a key with the command that must fire and one that must not.
void TestMainWindow::sharedKeysGoToOneCommand_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("notCommand");
    QTest::newRow("Ctrl+S") << QKeySequence(u"Ctrl+S"_s) << u"ActSetDb"_s << u"actImportYA"_s;
    QTest::newRow("Ctrl+U") << QKeySequence(u"Ctrl+U"_s) << u"actCanCheck"_s << u"actBrowseBase"_s;
}

void TestMainWindow::sharedKeysGoToOneCommand()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, command);
    QFETCH(QString, notCommand);
    test::WindowFixture f;
    TMainFrm &w = f.start();
    w.dialogFactories() = {}; // the key's command shows a message instead of its dialog
    w.show();
    // Shortcuts are only delivered to the active window, so the test waits for activation, not
    // just exposure.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QSignalSpy reached(f.action(command), &QAction::triggered);
    QSignalSpy other(f.action(notCommand), &QAction::triggered);
    QTest::keySequence(&w, key);
    QCOMPARE(reached.size(), 1);
    QCOMPARE(other.size(), 0);
}

// Checks that no toolbar button shows an underlined letter or owns a shortcut, even after its
// action changes, and that Alt+D reaches only the category delete command.
void TestMainWindow::toolbarUnderlinesNoLetter()
{
    test::WindowFixture f;
    f.store.addCategory(u"一"_s);
    TMainFrm &w = f.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // A changed command gives its button its text again: still no letter.
    for (QAction *command : w.findChildren<QAction *>())
        command->setToolTip(command->toolTip() + u" "_s);
    for (QToolBar *bar : w.findChildren<QToolBar *>()) {
        for (QToolButton *button : bar->findChildren<QToolButton *>()) {
            QVERIFY2(!button->text().contains(u'&'), qPrintable(button->text()));
            QVERIFY2(button->shortcut().isEmpty(), qPrintable(button->text()));
        }
    }
    QCOMPARE(f.action(u"actRefreshData"_s)->iconText(), u"刷新数据"_s);
    QCOMPARE(f.action(u"actBrowseTB"_s)->iconText(), u"淘宝"_s);
    QCOMPARE(f.action(u"actRefreshData"_s)->statusTip(), u"刷新数据"_s);

    // Alt+D deletes the category, and nothing else answers it.
    QSignalSpy deleteCategory(f.action(u"ActCatDel"_s), &QAction::triggered);
    QSignalSpy exportData(f.action(u"actExportDat"_s), &QAction::triggered);
    QSignalSpy deleteItems(f.action(u"actDeleteItems"_s), &QAction::triggered);
    // Answering No to the confirmation keeps the category while the question is still recorded.
    f.prompts.answer(QMessageBox::No);
    QTest::keySequence(&w, QKeySequence(u"Alt+D"_s));
    QCOMPARE(deleteCategory.size(), 1);
    QCOMPARE(exportData.size(), 0);
    QCOMPARE(deleteItems.size(), 0);
    QCOMPARE(f.prompts.lastText(), u"是否删除选中的数据分类？"_s);
}

// Every non-separator command in the grid and category context menus must show its shortcut, and
// each menu must have at least four commands with a key.
void TestMainWindow::contextMenusShowTheirKeys()
{
    test::WindowFixture f;
    TMainFrm &w = f.start();
    for (const char *menuName : { "pmGrid", "pmCat" }) {
        auto *menu = w.findChild<QMenu *>(QString::fromLatin1(menuName));
        QVERIFY(menu);
        int withKeys = 0;
        for (QAction *command : menu->actions()) {
            if (command->isSeparator())
                continue;
            QVERIFY2(command->isShortcutVisibleInContextMenu(), qPrintable(command->objectName()));
            withKeys += command->shortcut().isEmpty() ? 0 : 1;
        }
        QVERIFY(withKeys >= 4);
    }
}

// Checks that pressing a row's tick moves focus, the query's current row and the preview right
// away, while the tick itself is written only on release.
void TestMainWindow::pressingTheTickFocusesTheRow()
{
    test::WindowFixture f;
    const qint64 category = f.store.addCategory(u"一"_s);
    const QStringList paths = addDescribedItems(f, category);
    TMainFrm &w = f.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ItemTableView *base = f.view(u"cxgrdbtblvw_Base"_s);
    QCOMPARE(base->currentIndex().row(), 0);
    QCOMPARE(w.WebBrowser()->shownPath(), paths.at(0));

    const QPoint tick = base->visualRect(base->model()->index(1, 0)).center();
    QTest::mousePress(base->viewport(), Qt::LeftButton, {}, tick);
    // The press alone moves the focus and the preview; the release ticks.
    QCOMPARE(base->currentIndex().row(), 1);
    QCOMPARE(w.dm().AdqBase()->currentRow(), 1);
    QCOMPARE(w.WebBrowser()->shownPath(), paths.at(1));
    QCOMPARE(f.ticks(u"BaseData"_s, category), u"00"_s);
    QTest::mouseRelease(base->viewport(), Qt::LeftButton, {}, tick);
    QCOMPARE(f.ticks(u"BaseData"_s, category), u"01"_s);
    // After the release only row 1 is selected.
    QCOMPARE(base->selectedRowNumbers(), QList<int> { 1 });
}

// Presses on row 0 and drags down to row 3, checking after each step that focus and the query's
// current row follow the pointer and that the rows passed end up selected.
void TestMainWindow::draggingMovesTheFocus()
{
    test::WindowFixture f;
    const qint64 category = f.store.addCategory(u"一"_s);
    f.addItems(category, 5, u"a"_s);
    TMainFrm &w = f.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ItemTableView *base = f.view(u"cxgrdbtblvw_Base"_s);
    // Column 1 is used so the drag never starts on a tick.
    const auto cell = [base](int row) { return base->visualRect(base->model()->index(row, 1)).center(); };
    QTest::mousePress(base->viewport(), Qt::LeftButton, {}, cell(0));
    for (int row = 1; row <= 3; ++row) {
        // The move event is built by hand so it reports the left button held, as during a drag.
        QMouseEvent move(QEvent::MouseMove, cell(row), base->viewport()->mapToGlobal(cell(row)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(base->viewport(), &move);
        QCOMPARE(base->currentIndex().row(), row);
        QCOMPARE(w.dm().AdqBase()->currentRow(), row);
    }
    QTest::mouseRelease(base->viewport(), Qt::LeftButton, {}, cell(3));
    QCOMPARE(base->selectedRowNumbers(), (QList<int> { 0, 1, 2, 3 }));
}

// Checks that action hints go to the StatusPanel0 label and that the start-time label keeps its
// text and stays visible, even when the status bar shows a message of its own.
void TestMainWindow::hintsKeepTheirOwnPanel()
{
    test::WindowFixture f;
    TMainFrm &w = f.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *hints = w.findChild<QLabel *>(u"StatusPanel0"_s);
    auto *start = w.findChild<QLabel *>(u"StatusPanel1Text"_s);
    const QString started = start->text();
    QVERIFY(started.startsWith(u"启动时间："_s));

    // A menu command and a toolbar button under the pointer.
    f.action(u"actCheck"_s)->showStatusText();
    QCOMPARE(hints->text(), u"勾选"_s);
    QToolButton *refresh = nullptr;
    for (QToolButton *button : w.findChildren<QToolButton *>()) {
        if (button->defaultAction() == f.action(u"actRefreshData"_s))
            refresh = button;
    }
    QVERIFY(refresh);
    // A status tip event sent to the button, as Qt sends when the pointer enters it, reaches the
    // window's handling.
    QStatusTipEvent tip(refresh->statusTip());
    QApplication::sendEvent(refresh, &tip);
    QCOMPARE(hints->text(), u"刷新数据"_s);
    // The hint goes to the panel, not into the status bar's own message.
    QVERIFY(w.statusBar()->currentMessage().isEmpty());
    QVERIFY(start->isVisible());
    QCOMPARE(start->text(), started);
    // An empty tip, as sent when the pointer leaves, clears the panel.
    QStatusTipEvent gone { QString() };
    QApplication::sendEvent(refresh, &gone);
    QVERIFY(hints->text().isEmpty());

    // Even a message of the bar itself leaves the panels in sight.
    w.statusBar()->showMessage(u"x"_s);
    QVERIFY(start->isVisible());
    QVERIFY(hints->isVisible());
}

// Four ways to leave the preview with nothing to show: delete the last category, clear its items,
// lose the connection, or select a category without items.
void TestMainWindow::previewEmptiesWithNothingToShow_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the last category deleted") << u"delete"_s;
    QTest::newRow("its items cleared") << u"clear"_s;
    QTest::newRow("a reconnect failed") << u"connection"_s;
    QTest::newRow("an empty category selected") << u"select"_s;
}

void TestMainWindow::previewEmptiesWithNothingToShow()
{
    QFETCH(QString, how);
    test::WindowFixture f;
    const qint64 category = f.store.addCategory(u"一"_s);
    // The empty category exists only for the "select" row; for the others the 0 is never used.
    const qint64 empty = how == u"select" ? f.store.addCategory(u"空"_s) : 0;
    addDescribedItems(f, category);
    TMainFrm &w = f.start();
    DescriptionPreview *preview = w.WebBrowser();
    QVERIFY(preview->toPlainText().contains(u"描述1"_s));

    if (how == u"delete") {
        // Yes confirms the deletion so the command goes through.
        f.prompts.answer(QMessageBox::Yes);
        f.trigger(u"ActCatDel"_s);
        QCOMPARE(f.tree()->topLevelItemCount(), 0);
    } else if (how == u"clear") {
        f.prompts.answer(QMessageBox::Yes);
        f.trigger(u"ActCatClear"_s);
        QCOMPARE(w.dm().AdqBase()->totalRows(), 0);
    } else if (how == u"connection") {
        // The connection is closed before ConnectionLost is called, as in
        // engineMessagesHaveALeadIn.
        w.dm().Adc().close();
        w.ConnectionLost();
    } else {
        f.selectCategory(empty);
    }
    QVERIFY(preview->shownPath().isEmpty());
    QVERIFY(preview->toPlainText().isEmpty());
    QVERIFY(f.prompts.shown.size() <= 1); // only the question asked
}

// Checks the footer note that names the command filling an empty PP or Baby view, that it
// disappears when rows exist or the category has no items, and that the command does fill the
// view.
void TestMainWindow::footerNamesTheConvertingCommand()
{
    test::WindowFixture f;
    const qint64 converted = f.store.addCategory(u"已转换"_s);
    const qint64 common = f.store.addCategory(u"通用"_s);
    const qint64 none = f.store.addCategory(u"空"_s);
    f.addItems(converted, 2, u"a"_s, true, true);
    f.addItems(common, 3, u"b"_s);
    TMainFrm &w = f.start();
    f.trigger(u"actBrowsePP"_s); // the first category has its Paipai rows
    ItemFooter *footer = f.grid()->footer(GridLevel::PP);
    // The PP view has rows here, so its note stays hidden.
    QVERIFY(footer->hintLabel()->isHidden());

    // Common rows only: the Paipai view is empty and says how to fill it.
    f.selectCategory(common);
    QCOMPARE(footer->countLabel()->text(), u"0"_s);
    QVERIFY(footer->hintLabel()->text().contains(u"浏览拍拍数据"_s));
    QVERIFY(!footer->hintLabel()->isHidden());
    // The Taobao view names its own command.
    f.grid()->setActiveLevel(GridLevel::Baby);
    QVERIFY(f.grid()->footer(GridLevel::Baby)->hintLabel()->text().contains(u"浏览淘宝数据"_s));
    // After the switch to Baby, the PP footer's note is empty.
    QVERIFY(footer->hintLabel()->text().isEmpty());

    // No items at all: nothing to convert, nothing said.
    f.selectCategory(none);
    QVERIFY(f.grid()->footer(GridLevel::Baby)->hintLabel()->text().isEmpty());

    // The command does what the note says.
    f.selectCategory(common);
    // actBrowsePP fills the PP view from the 3 common items, and the note goes away.
    f.trigger(u"actBrowsePP"_s);
    QCOMPARE(footer->countLabel()->text(), u"3"_s);
    QVERIFY(footer->hintLabel()->text().isEmpty());
    // The conversion leaves no store error behind.
    QVERIFY(w.lastStoreError().isEmpty());
}

// With the connection closed, checks that the import and export commands report only messages
// starting with the database lead-in, then checks which lead-in RunGuarded puts before a thrown
// StoreError.
void TestMainWindow::engineMessagesHaveALeadIn()
{
    test::WindowFixture f;
    f.store.addCategory(u"一"_s);
    TMainFrm &w = f.start();
    w.dm().Adc().close(); // as after a failed reconnect
    w.ConnectionLost();
    for (const char *command : { "actImportTB", "actExportDat" }) {
        f.prompts.shown.clear();
        // The timer rejects any modal dialog the command opens so trigger returns; if none opens
        // it does nothing.
        QTimer::singleShot(0, this, [] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        f.trigger(QString::fromLatin1(command));
        // Each command must report at least one message, and every message carries the database
        // lead-in.
        QVERIFY2(!f.prompts.shown.isEmpty(), command);
        for (const auto &shown : std::as_const(f.prompts.shown))
            QVERIFY2(shown.text.startsWith(u"打开数据库失败，错误信息："_s), qPrintable(shown.text));
    }
    // A command that fails in the store: its own lead-in, or the database's.
    f.prompts.shown.clear();
    // With the connection still closed and this error text, the message starts with the database
    // lead-in, not the one passed in.
    w.RunGuarded([] { throw StoreError(u"unknown database error"_s); }, u"删除数据分类失败，原因："_s);
    QVERIFY(f.prompts.lastText().startsWith(u"打开数据库失败，错误信息：unknown database error"_s));
    // Reopens the connection; with it open and another error text, the message is the passed
    // lead-in followed by the error.
    QVERIFY(w.dm().Adc().open());
    w.RunGuarded([] { throw StoreError(u"database is locked"_s); }, u"删除数据分类失败，原因："_s);
    QCOMPARE(f.prompts.lastText(), u"删除数据分类失败，原因：database is locked"_s);
}

// QTEST_MAIN supplies main(), creating the application object the widgets need and running every
// test slot.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
