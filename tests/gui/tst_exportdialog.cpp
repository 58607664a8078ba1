/*
 * Exercises TExportDataFrm, the export dialog, by reaching its child widgets through their object
 * names. The tests cover the category combo and tree, the rules of the export list, building jobs
 * into the ExFile table and the grid, single-file and per-category runs against files that already
 * exist, the controls that enable one another, and settings that are saved and read back.
 * DialogFixture ties a test::WindowFixture (store and prompts) and a Settings object to a dialog
 * that open() builds anew, so a reopened dialog reads whatever the last close saved. Prompt
 * answers are queued before the click that asks for them, and allAnswersUsed confirms that each
 * answer was consumed. cxButton3 builds the job list, cxButton4 clears it, cxButton1 runs the
 * export and cxButton2 closes and saves.
 */
#include "WindowFixture.h"
#include "core/config/Messages.h"
#include "core/config/PathUtils.h"
#include "core/config/Settings.h"
#include "core/export/ExportJobs.h"
#include "core/export/SingleExport.h"
#include "gui/dialogs/TMulProgressFrm.h"
#include "gui/export/TExportDataFrm.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTableView>

#include <memory>

using namespace shopcsv;
using namespace Qt::StringLiterals;

using test::child;
using test::readAll;
using test::writeBytes;

namespace {

// These bytes fill files that exist before a run. A test tells kept, replaced and appended apart
// by whether the file still starts with them and whether it has grown past them.
const QByteArray OldContent = "old content";

// A double click as the mouse makes it: press, release, then the double click.
void doubleClick(QTreeWidget *view, QTreeWidgetItem *item)
{
    // visualItemRect is in viewport coordinates, so the clicks go to the viewport, not to the
    // view.
    const QPoint at = view->visualItemRect(item).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// A store, the settings and the dialog opened on them.
struct DialogFixture
{
    test::WindowFixture f;
    Settings settings;
    // open() builds the new dialog before the assignment destroys the old one, so for a moment two
    // dialogs exist.
    std::unique_ptr<TExportDataFrm> dialog;

    TExportDataFrm &open(std::optional<qint64> selected = std::nullopt)
    {
        // selected stands for the category selected in the main window; with nullopt the combo
        // falls back to its first entry, as opening() checks.
        dialog = std::make_unique<TExportDataFrm>(f.store.dm, settings, f.prompts, selected);
        return *dialog;
    }
    template<typename T> T *get(const QString &name) { return child<T>(*dialog, name); }
    void click(const QString &name) { get<QPushButton>(name)->click(); }
    CategoryTreeWidget *tree() { return get<CategoryTreeWidget>(u"cxTreeView"_s); }
    QTreeWidget *list() { return get<QTreeWidget>(u"cxListView"_s); }

    // Selects these categories in the dialog's tree and presses the add button.
    void add(const QList<qint64> &ids)
    {
        tree()->clearSelection();
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            // The static_cast relies on every item in the tree being a CategoryTreeItem.
            const auto *node = static_cast<CategoryTreeItem *>(*it);
            if (ids.contains(node->record()->ID))
                (*it)->setSelected(true);
        }
        // The order of ids does not matter: the dialog adds the selection in tree order, as the {
        // b, a } case in categoryListRules shows.
        click(u"btnAddCat"_s);
    }
    QStringList listed()
    {
        QStringList captions;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            captions << list()->topLevelItem(i)->text(0);
        return captions;
    }
    // The multi-category page with its export folder and range.
    void multiPage(const QString &folder, int range = 0)
    {
        // Index 1 is the multi-category page; index 0, the single-file page, is the default.
        get<QTabWidget>(u"pgcExport"_s)->setCurrentIndex(1);
        get<QLineEdit>(u"btnExDir"_s)->setText(folder);
        // The range radios are named RgExDir_Range_0 to _2; 0 is checked by default.
        get<QRadioButton>(u"RgExDir_Range_"_s + QString::number(range))->click();
    }
    QStringList jobs()
    {
        // Each row comes back as its columns joined with "|", for example "F/N.csv|0|F/N|N|",
        // which has an empty parent column at the end.
        return f.store.rows(u"select 文件路径, 导出图片, 图片路径, 分类, 上层分类 from ExFile order by id"_s);
    }
};

} // namespace

class TestExportDialog : public QObject
{
    Q_OBJECT
private slots:
    void opening();
    void categoryListRules();
    void jobList_data();
    void jobList();
    void gridEditsAreStored();
    void singleRunOnExistingFile_data();
    void singleRunOnExistingFile();
    void singleRunChecks();
    void singleRunOfAllCategories();
    void multiRun_data();
    void multiRun();
    void multiRunFailureQuestion();
    void paipaiForcesTheFolderNamedLikeTheFile();
    void dependentControls();
    void settingsSurviveCloseAndReopen();
    void settingsFailuresAreShown();
    void launcherOpensTheDialog();
};

void TestExportDialog::opening()
{
    DialogFixture d;
    // The added categories are 女装, visible and with a path; 连衣裙 under it; 隐藏, hidden; and 男装 at
    // the top level.
    const qint64 women = d.f.store.addCategory(u"女装"_s, 0, true, u"/shop/女装"_s);
    const qint64 dresses = d.f.store.addCategory(u"连衣裙"_s, women);
    d.f.store.addCategory(u"隐藏"_s, 0, false);
    d.f.store.addCategory(u"男装"_s);
    // A job row left over from an earlier use, which the grid must show on opening.
    d.f.store.exec(u"insert into ExFile(文件路径, 导出图片, 图片路径, 分类, 上层分类, cID) "
                   "values('/out/a.csv', -1, '/out/a', 'a', '', 1)"_s);

    TExportDataFrm &dialog = d.open(dresses);
    QCOMPARE(dialog.objectName(), u"ExportDataFrm"_s);
    QCOMPARE(dialog.windowTitle(), u"导出数据选项"_s);
    QCOMPARE(dialog.size(), QSize(700, 700));

    auto *categories = d.get<QComboBox>(u"cbbExFile_DataCat"_s);
    QStringList entries;
    for (int i = 0; i < categories->count(); ++i)
        entries << categories->itemText(i);
    // The hidden category is left out, children follow their parent, a category with a path shows
    // as "name | path", and the all-categories entry comes last.
    QCOMPARE(entries, (QStringList { u"女装 | /shop/女装"_s, u"连衣裙"_s, u"男装"_s, u"全部分类"_s }));
    QCOMPARE(categories->currentText(), u"连衣裙"_s);

    // The tree: visible categories, all expanded, several selectable.
    QCOMPARE(d.tree()->topLevelItemCount(), 2);
    QVERIFY(d.tree()->topLevelItem(0)->isExpanded());
    QCOMPARE(d.tree()->topLevelItem(0)->child(0)->text(0), u"连衣裙"_s);
    QCOMPARE(d.tree()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(d.list()->headerItem()->text(0), u"需要导出的分类"_s);

    // Defaults of a first use.
    const QRegularExpression name(
        u"^"_s + QRegularExpression::escape(QDir::currentPath()) + u"/download\\d{12}\\.csv$"_s);
    QVERIFY2(name.match(d.get<QLineEdit>(u"btnExFile"_s)->text()).hasMatch(),
        qPrintable(d.get<QLineEdit>(u"btnExFile"_s)->text()));
    QCOMPARE(d.get<QComboBox>(u"cbbExFile_Type"_s)->currentText(), u"淘宝助理4.X格式"_s);
    QCOMPARE(d.get<QComboBox>(u"cbbExDir_Type"_s)->currentText(), u"淘宝助理5.X格式"_s);
    QCOMPARE(d.get<QComboBox>(u"cbbExFile_ImageDir"_s)->currentText(), u"images"_s);
    QVERIFY(d.get<QRadioButton>(u"rbExDir_ImageDirSame"_s)->isChecked());
    QVERIFY(d.get<QRadioButton>(u"RgExDir_Range_0"_s)->isChecked());
    QCOMPARE(d.get<QTabWidget>(u"pgcExport"_s)->currentIndex(), 0);

    // The jobs left from the last use, ID shown and cID not.
    auto *grid = d.get<QTableView>(u"grdImfile"_s);
    // Columns are checked for visibility one by one, because cID is in the model but hidden.
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), u"ID"_s);
    QStringList shown;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (!grid->isColumnHidden(c))
            shown << grid->model()->headerData(c, Qt::Horizontal).toString();
    }
    QCOMPARE(shown, (QStringList { u"ID"_s, u"文件路径"_s, u"导出图片"_s, u"图片路径"_s, u"分类"_s, u"上层分类"_s }));
    QVERIFY(d.f.prompts.shown.isEmpty());

    // Nothing selected in the main window: the first entry.
    d.open();
    QCOMPARE(d.get<QComboBox>(u"cbbExFile_DataCat"_s)->currentIndex(), 0);
}

void TestExportDialog::categoryListRules()
{
    DialogFixture d;
    const qint64 a = d.f.store.addCategory(u"A"_s);
    const qint64 a1 = d.f.store.addCategory(u"A1"_s, a);
    const qint64 a11 = d.f.store.addCategory(u"A11"_s, a1);
    const qint64 b = d.f.store.addCategory(u"B"_s);
    d.open().show();

    // Adding a category drops listed descendants it covers, adding a descendant of a listed one
    // does nothing, and an entry already listed is not added twice.
    d.add({ a11 });
    QCOMPARE(d.listed(), QStringList { u"A11"_s });
    d.add({ a1 }); // covers A11
    QCOMPARE(d.listed(), QStringList { u"A1"_s });
    d.add({ a11 }); // covered by A1
    d.add({ a1 }); // listed already
    QCOMPARE(d.listed(), QStringList { u"A1"_s });
    d.add({ b, a }); // tree order: A (removing A1), then B
    QCOMPARE(d.listed(), (QStringList { u"A"_s, u"B"_s }));
    // ExportCategories returns the records in list order: A, then B.
    const QList<TCategory> records = d.dialog->ExportCategories();
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).ID, a);
    QCOMPARE(records.at(1).ID, b);

    d.list()->topLevelItem(0)->setSelected(true);
    d.click(u"btnDelCat"_s);
    QCOMPARE(d.listed(), QStringList { u"B"_s });

    // Double-clicking the tree adds its selection, double-clicking the list removes.
    d.get<QTabWidget>(u"pgcExport"_s)->setCurrentIndex(1);
    // The pages must be laid out on screen before the mouse events, so that visualItemRect gives
    // real positions.
    QVERIFY(QTest::qWaitForWindowExposed(d.dialog.get()));
    d.tree()->clearSelection();
    // A11 sits under A and A1; the tree is fully expanded, so its rect is visible.
    QTreeWidgetItem *nodeA11 = d.tree()->topLevelItem(0)->child(0)->child(0);
    nodeA11->setSelected(true);
    doubleClick(d.tree(), nodeA11);
    // Entries added later go to the end of the list.
    QCOMPARE(d.listed(), (QStringList { u"B"_s, u"A11"_s }));
    d.list()->clearSelection();
    QTreeWidgetItem *entryB = d.list()->topLevelItem(0);
    entryB->setSelected(true);
    doubleClick(d.list(), entryB);
    QCOMPARE(d.listed(), QStringList { u"A11"_s });

    // Ctrl+click picks several nodes and lets one go again.
    QTreeWidgetItem *nodeA = d.tree()->topLevelItem(0);
    QTreeWidgetItem *nodeB = d.tree()->topLevelItem(1);
    // A plain click replaces the selection with A alone before Ctrl comes in.
    QTest::mouseClick(d.tree()->viewport(), Qt::LeftButton, {}, d.tree()->visualItemRect(nodeA).center());
    QTest::mouseClick(
        d.tree()->viewport(), Qt::LeftButton, Qt::ControlModifier, d.tree()->visualItemRect(nodeB).center());
    QCOMPARE(d.tree()->selectedItems().size(), 2);
    QTest::mouseClick(
        d.tree()->viewport(), Qt::LeftButton, Qt::ControlModifier, d.tree()->visualItemRect(nodeA).center());
    // A Ctrl+click on a selected node deselects it and leaves B alone.
    QCOMPARE(d.tree()->selectedItems(), QList<QTreeWidgetItem *> { nodeB });
}

void TestExportDialog::jobList_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QStringList>("jobs");
    // F stands for the export folder.
    QTest::newRow("all") << 0 << QString() << u"_子目录"_s
                         << QStringList { u"F/N.csv|0|F/N|N|"_s, u"F/N/S.csv|0|F/N/S|S|N"_s,
                                u"F/N/S_子目录/T.csv|0|F/N/S_子目录/T|T|S"_s };
    // Range 1 writes only the main category, so the prefix and suffix are never used.
    QTest::newRow("main only") << 1 << u"前_"_s << u"_后"_s << QStringList { u"F/N.csv|0|F/N|N|"_s };
    // Range 2 skips N; the prefix " 前_ " is trimmed to "前_", which gives the subfolder F/N/前_S for
    // T.
    QTest::newRow("sub only") << 2 << u" 前_ "_s << QString()
                              << QStringList { u"F/N/S.csv|0|F/N/S|S|N"_s, u"F/N/前_S/T.csv|0|F/N/前_S/T|T|S"_s };
}

void TestExportDialog::jobList()
{
    QFETCH(int, range);
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(QStringList, jobs);
    DialogFixture d;
    const qint64 n = d.f.store.addCategory(u"N"_s);
    const qint64 s = d.f.store.addCategory(u"S"_s, n);
    const qint64 t = d.f.store.addCategory(u"T"_s, s);
    // E has no items, so no job is made for it.
    d.f.store.addCategory(u"E"_s, n); // no items: no job
    d.f.store.addCategory(u"other"_s);
    for (qint64 id : { n, s, t })
        d.f.addItems(id, 1, u"item"_s);
    // Jobs of an earlier query go.
    d.f.store.exec(u"insert into ExFile(文件路径, 导出图片, 图片路径, 分类, 上层分类, cID) "
                   "values('/old.csv', -1, '/old', 'old', '', 1)"_s);

    d.open();
    const QString folder = d.f.store.home.file(u"out"_s);
    d.add({ n });
    // The blanks around the folder must be trimmed, since the expected paths use the bare folder.
    d.multiPage(u"  "_s + folder + u" "_s, range);
    d.get<QLineEdit>(u"edtExDir_SubPreDef"_s)->setText(prefix);
    d.get<QLineEdit>(u"edtExDir_SubSufDef"_s)->setText(suffix);
    d.get<QCheckBox>(u"chkExDir_ImageCheck"_s)->setChecked(false);
    d.click(u"cxButton3"_s);

    // replaceInStrings maps the real folder to F so the rows match the table above.
    QCOMPARE(d.jobs().replaceInStrings(folder, u"F"_s), jobs);
    QCOMPARE(d.get<QTableView>(u"grdImfile"_s)->model()->rowCount(), jobs.size());
    QVERIFY(d.f.prompts.shown.isEmpty());

    // cxButton4 empties both the ExFile table and the grid.
    d.click(u"cxButton4"_s);
    QVERIFY(d.jobs().isEmpty());
    QCOMPARE(d.get<QTableView>(u"grdImfile"_s)->model()->rowCount(), 0);
}

void TestExportDialog::gridEditsAreStored()
{
    DialogFixture d;
    d.f.store.exec(u"insert into ExFile(文件路径, 导出图片, 图片路径, 分类, 上层分类, cID) "
                   "values('/out/a.csv', -1, '/out/a', 'a', '', 1)"_s);
    d.open();
    QAbstractItemModel *grid = d.get<QTableView>(u"grdImfile"_s)->model();
    // The ID column is read-only; the others write straight through to ExFile.
    QVERIFY(!(grid->flags(grid->index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(grid->setData(grid->index(0, 1), u"/out/b.csv"_s));
    // A stored -1 in 导出图片 shows as checked; unchecking stores 0, as the row check shows, and
    // checking again stores -1.
    QCOMPARE(grid->data(grid->index(0, 2), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(grid->setData(grid->index(0, 2), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(d.jobs(), QStringList { u"/out/b.csv|0|/out/a|a|"_s });
    QVERIFY(grid->setData(grid->index(0, 2), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(d.f.store.value(u"select 导出图片 from ExFile"_s), u"-1"_s);
}

void TestExportDialog::singleRunOnExistingFile_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("withItems");
    QTest::addColumn<bool>("keepsOld");
    QTest::addColumn<bool>("written");
    // The answer is to the existing-file question: Yes replaces the file, No appends to it and
    // Cancel leaves it untouched.
    QTest::newRow("是 replaces") << int(QMessageBox::Yes) << true << false << true;
    QTest::newRow("否 appends") << int(QMessageBox::No) << true << true << true;
    QTest::newRow("取消 leaves it") << int(QMessageBox::Cancel) << true << true << false;
    // The old file stays when the new one cannot be written.
    QTest::newRow("是 then failure") << int(QMessageBox::Yes) << false << true << false;
}

void TestExportDialog::singleRunOnExistingFile()
{
    QFETCH(int, answer);
    QFETCH(bool, withItems);
    QFETCH(bool, keepsOld);
    QFETCH(bool, written);
    DialogFixture d;
    const qint64 shop = d.f.store.addCategory(u"店"_s);
    if (withItems)
        d.f.addItems(shop, 2, u"宝贝"_s);
    const QString file = d.f.store.home.file(u"out/shop.csv"_s);
    writeBytes(file, OldContent);

    d.open(shop);
    // The blanks around the path must be trimmed before use.
    d.get<QLineEdit>(u"btnExFile"_s)->setText(u" "_s + file + u" "_s);
    d.get<QCheckBox>(u"chkExFile_ImageCheck"_s)->setChecked(false);
    // The first answer is for the existing-file question; the second, queued only on success,
    // answers the open-folder question.
    d.f.prompts.answer(QMessageBox::StandardButton(answer));
    if (written)
        d.f.prompts.answer(QMessageBox::Yes); // open the folder
    d.click(u"cxButton1"_s);

    QVERIFY(d.f.prompts.allAnswersUsed());
    const test::ScriptedPrompts::Shown &question = d.f.prompts.shown.at(0);
    QCOMPARE(question.text, ExistingSingleFileQuestion());
    QCOMPARE(question.caption, u"导出数据选项"_s);
    QCOMPARE(question.icon, UserPrompts::Icon::Information);

    const QByteArray bytes = readAll(file);
    QCOMPARE(bytes.startsWith(OldContent), keepsOld);
    QCOMPARE(bytes.size() > OldContent.size(), written);
    if (written) {
        QCOMPARE(d.f.prompts.shown.size(), 2);
        QCOMPARE(d.f.prompts.lastText(), u"导出成功，是否打开查看导出文件？"_s);
        // Answering Yes opens the folder holding the file, not the file itself.
        QCOMPARE(d.f.prompts.openedUrls, QList<QUrl> { QUrl::fromLocalFile(d.f.store.home.file(u"out"_s)) });
        // A replaced file starts with the UTF-16 little-endian byte order mark; an appended one
        // still starts with the old bytes.
        QCOMPARE(bytes.startsWith(QByteArray("\xFF\xFE", 2)), !keepsOld);
    } else if (answer == QMessageBox::Cancel) {
        QCOMPARE(d.f.prompts.shown.size(), 1);
    } else {
        QCOMPARE(d.f.prompts.shown.size(), 2);
        QCOMPARE(d.f.prompts.shown.at(1).icon, UserPrompts::Icon::Error);
        // An error text is the reason, blank lines and then RetryAdvice().
        QVERIFY(d.f.prompts.lastText().startsWith(
            u"导出失败，原因：没有数据可以导出，请重新选择！\r\n\r\n\r\n"_s + RetryAdvice()));
    }
    // After any outcome the pages are enabled again and no progress window is left as a child.
    QVERIFY(d.get<QTabWidget>(u"pgcExport"_s)->isEnabled());
    QVERIFY(d.dialog->findChildren<ProgressWindow *>().isEmpty());
}

// "全部分类" exports every item in the chosen format, also the items of
// categories that hold none of that format yet.
void TestExportDialog::singleRunOfAllCategories()
{
    DialogFixture d;
    const qint64 paipai = d.f.store.addCategory(u"拍拍"_s);
    d.f.addItems(paipai, 1, u"拍拍货"_s, false, true);
    const qint64 taobao = d.f.store.addCategory(u"淘宝"_s);
    d.f.addItems(taobao, 2, u"淘宝货"_s, true);
    d.open(paipai);
    auto *categories = d.get<QComboBox>(u"cbbExFile_DataCat"_s);
    categories->setCurrentIndex(categories->findText(u"全部分类"_s));
    d.get<QComboBox>(u"cbbExFile_Type"_s)->setCurrentIndex(2); // 拍拍助理格式
    d.get<QCheckBox>(u"chkExFile_ImageCheck"_s)->setChecked(false);
    const QString file = d.f.store.home.file(u"out/all.csv"_s);
    d.get<QLineEdit>(u"btnExFile"_s)->setText(file);
    d.f.prompts.answer(QMessageBox::No); // do not open the folder
    d.click(u"cxButton1"_s);

    QVERIFY(d.f.prompts.allAnswersUsed());
    QCOMPARE(d.f.prompts.lastText(), u"导出成功，是否打开查看导出文件？"_s);
    // The file is read back as UTF-16 text.
    const QString text = QStringDecoder(QStringDecoder::Utf16).decode(readAll(file));
    // Four CRLF line ends mean the caption line plus one line for each of the three items, so the
    // items of both categories were exported.
    QCOMPARE(text.count(u"\r\n"_s), 4); // the caption line and three items
    for (const QString &name : { u"拍拍货 1"_s, u"淘宝货 1"_s, u"淘宝货 2"_s })
        QVERIFY2(text.contains(u"\""_s + name + u"\""_s), qPrintable(text));
}

void TestExportDialog::singleRunChecks()
{
    DialogFixture d;
    const qint64 shop = d.f.store.addCategory(u"店"_s);
    d.f.addItems(shop, 1, u"宝贝"_s);
    d.open(shop);

    d.get<QLineEdit>(u"btnExFile"_s)->setText(u"   "_s);
    d.click(u"cxButton1"_s);
    QCOMPARE(d.f.prompts.shown.size(), 1);
    // A blank path is refused with a prompt whose caption is ComposeTitle(), not the window title.
    QCOMPARE(d.f.prompts.shown.at(0).caption, ComposeTitle());
    QCOMPARE(d.f.prompts.lastText(), u"请先输入导出文件完整路径！"_s);

    // ".csv" is added unless the name ends in exactly ".csv".
    const QString base = d.f.store.home.file(u"out"_s);
    d.get<QLineEdit>(u"btnExFile"_s)->setText(base + u"/a.CSV"_s);
    d.get<QCheckBox>(u"chkExFile_ImageCheck"_s)->setChecked(false);
    d.f.prompts.answer(QMessageBox::No);
    d.click(u"cxButton1"_s);
    // The extension check is case-sensitive: "a.CSV" is written as "a.CSV.csv".
    QVERIFY(QFileInfo::exists(base + u"/a.CSV.csv"_s));

    // The browser accepts any case and adds ".csv" to other names.
    d.f.prompts.choosePath(base + u"/b.CsV"_s);
    // The browse action is the first action attached to the line edit.
    d.get<QLineEdit>(u"btnExFile"_s)->actions().constFirst()->trigger();
    QCOMPARE(d.get<QLineEdit>(u"btnExFile"_s)->text(), base + u"/b.CsV"_s);
    d.f.prompts.choosePath(base + u"/c.txt"_s);
    d.get<QLineEdit>(u"btnExFile"_s)->actions().constFirst()->trigger();
    QCOMPARE(d.get<QLineEdit>(u"btnExFile"_s)->text(), base + u"/c.txt.csv"_s);
    // An empty choice, as from a cancelled browser, leaves the field as it was.
    d.f.prompts.choosePath(QString());
    d.get<QLineEdit>(u"btnExFile"_s)->actions().constFirst()->trigger();
    QCOMPARE(d.get<QLineEdit>(u"btnExFile"_s)->text(), base + u"/c.txt.csv"_s);

    // The multi page wants a job list.
    d.f.prompts.shown.clear();
    d.get<QTabWidget>(u"pgcExport"_s)->setCurrentIndex(1);
    d.click(u"cxButton1"_s);
    QCOMPARE(d.f.prompts.texts(),
        QStringList {
            u"当前没有CSV文件可导出，请先按上面的步骤操作，点击“查询导出文件”之后，表格里面有记录才可以导出！"_s });
    QVERIFY(d.f.prompts.allAnswersUsed());
}

void TestExportDialog::multiRun_data()
{
    QTest::addColumn<int>("choice");
    // Each row holds the choice, then whether A and C keep their old bytes, grow past them,
    // whether B is created and whether the success question comes.
    QTest::addColumn<bool>("oldKept"); // A and C, which exist
    QTest::addColumn<bool>("appended");
    QTest::addColumn<bool>("bWritten");
    QTest::addColumn<bool>("successAsked");
    QTest::newRow("全部合并") << int(ExistingFileChoice::MergeAll) << true << true << true << true;
    QTest::newRow("全部忽略") << int(ExistingFileChoice::SkipAll) << true << false << true << true;
    QTest::newRow("全部覆盖") << int(ExistingFileChoice::OverwriteAll) << false << false << true << true;
    // Cancel stops the whole run, so even B, which did not exist, is never written.
    QTest::newRow("取消") << int(ExistingFileChoice::Cancel) << true << false << false << false;
}

void TestExportDialog::multiRun()
{
    QFETCH(int, choice);
    QFETCH(bool, oldKept);
    QFETCH(bool, appended);
    QFETCH(bool, bWritten);
    QFETCH(bool, successAsked);
    DialogFixture d;
    QList<qint64> ids;
    for (const QString &name : { u"A"_s, u"B"_s, u"C"_s }) {
        ids << d.f.store.addCategory(name);
        d.f.addItems(ids.constLast(), 2, name);
    }
    const QString folder = d.f.store.home.file(u"out"_s);
    writeBytes(folder + u"/A.csv"_s, OldContent);
    writeBytes(folder + u"/C.csv"_s, OldContent);

    d.open();
    d.add(ids);
    d.multiPage(folder);
    d.get<QCheckBox>(u"chkExDir_ImageCheck"_s)->setChecked(false);
    d.click(u"cxButton3"_s);
    QCOMPARE(d.jobs().size(), 3);

    // The one question, asked while the dialog is locked and the progress window shows.
    d.f.prompts.choose(ExistingFileChoice(choice));
    // The callback runs when the choice is asked, in the middle of the run.
    d.f.prompts.onNextChoice([&d] {
        QVERIFY(!d.get<QTabWidget>(u"pgcExport"_s)->isEnabled());
        QVERIFY(!d.get<QWidget>(u"Panel2"_s)->isEnabled());
        auto *progress = d.dialog->findChild<TMulProgressFrm *>();
        QVERIFY(progress && progress->isVisible());
        QCOMPARE(progress->windowTitle(), u"正在导出数据..."_s);
        // A reject during a run is refused, so the dialog stays visible.
        d.dialog->reject(); // refused during a run
        QVERIFY(d.dialog->isVisible());
    });
    if (successAsked)
        d.f.prompts.answer(QMessageBox::Yes);
    d.dialog->show();
    d.click(u"cxButton1"_s);

    QVERIFY(d.f.prompts.allAnswersUsed());
    QVERIFY(d.dialog->isVisible());
    QCOMPARE(d.f.prompts.shown.at(0).kind, u"choice"_s);
    // The question names A.csv, the first existing file in job order.
    QCOMPARE(d.f.prompts.shown.at(0).text, ExistingExportFileQuestion(folder + u"/A.csv"_s));
    QCOMPARE(d.f.prompts.shown.size(), successAsked ? 2 : 1);
    for (const QString &name : { u"A"_s, u"C"_s }) {
        const QByteArray bytes = readAll(folder + u"/"_s + name + u".csv"_s);
        QCOMPARE(bytes.startsWith(OldContent), oldKept);
        // With SkipAll, oldKept is true and appended false, so the size must stay exactly that of
        // the old bytes; OverwriteAll makes the files grow with no old bytes at the start.
        QCOMPARE(bytes.size() > OldContent.size(), appended || !oldKept);
    }
    QCOMPARE(QFileInfo::exists(folder + u"/B.csv"_s), bWritten);
    if (successAsked) {
        QCOMPARE(d.f.prompts.lastText(), u"导出成功，是否打开查看导出文件？"_s);
        QCOMPARE(d.f.prompts.openedUrls, QList<QUrl> { QUrl::fromLocalFile(folder) });
    }
    QVERIFY(d.get<QTabWidget>(u"pgcExport"_s)->isEnabled());
    QVERIFY(!d.dialog->findChild<TMulProgressFrm *>());
}

void TestExportDialog::multiRunFailureQuestion()
{
    DialogFixture d;
    const qint64 a = d.f.store.addCategory(u"A"_s);
    const qint64 b = d.f.store.addCategory(u"B"_s);
    d.f.addItems(a, 1, u"A"_s);
    d.f.addItems(b, 1, u"B"_s);
    const QString folder = d.f.store.home.file(u"out"_s);
    // A folder where A's file should be: its export fails.
    QVERIFY(QDir().mkpath(folder + u"/A.csv"_s));

    d.open();
    d.add({ a, b });
    d.multiPage(folder);
    d.get<QCheckBox>(u"chkExDir_ImageCheck"_s)->setChecked(false);
    d.click(u"cxButton3"_s);
    // Overwrite applies to this file only, unlike the choices ending in "All".
    d.f.prompts.choose(ExistingFileChoice::Overwrite); // A "exists"
    // Answering No to "continue?" stops the run before B.
    d.f.prompts.answer(QMessageBox::No); // do not go on
    d.click(u"cxButton1"_s);

    QVERIFY(d.f.prompts.allAnswersUsed());
    QCOMPARE(d.f.prompts.shown.size(), 2);
    const test::ScriptedPrompts::Shown &failure = d.f.prompts.shown.at(1);
    QCOMPARE(failure.icon, UserPrompts::Icon::Question);
    QVERIFY(failure.text.startsWith(u"导出失败，原因："_s));
    QVERIFY(failure.text.contains(u"\r\n\r\n是否继续导出？\r\n\r\n\r\n"_s + RetryAdvice() + SupportFooter()));
    QVERIFY(!QFileInfo::exists(folder + u"/B.csv"_s));
}

void TestExportDialog::paipaiForcesTheFolderNamedLikeTheFile()
{
    DialogFixture d;
    const qint64 n = d.f.store.addCategory(u"N"_s);
    d.f.addItems(n, 1, u"item"_s);
    d.open();

    auto *single = d.get<QComboBox>(u"cbbExFile_Type"_s);
    auto *singleFolder = d.get<QComboBox>(u"cbbExFile_ImageDir"_s);
    // The default picture folder is index 1, "images".
    QCOMPARE(singleFolder->currentIndex(), 1);
    single->setCurrentIndex(2);
    // Format index 2 forces the picture folder named like the file and disables the combo; format
    // 0 enables it again.
    QCOMPARE(singleFolder->currentText(), u"与CSV文件同名"_s);
    QVERIFY(!singleFolder->isEnabled());
    single->setCurrentIndex(0);
    QVERIFY(singleFolder->isEnabled());

    auto *multi = d.get<QComboBox>(u"cbbExDir_Type"_s);
    d.get<QRadioButton>(u"rbExDir_ImageDirGiven"_s)->click();
    QVERIFY(d.get<QLineEdit>(u"btnExDir_ImageDir"_s)->isEnabled());
    multi->setCurrentIndex(2);
    // On the multi page, format 2 switches back to the Same radio and disables every
    // picture-folder control.
    QVERIFY(d.get<QRadioButton>(u"rbExDir_ImageDirSame"_s)->isChecked());
    for (const QString &name :
        { u"rbExDir_ImageDirSame"_s, u"rbExDir_ImageDirFix"_s, u"rbExDir_ImageDirGiven"_s, u"btnExDir_ImageDir"_s })
        QVERIFY2(!d.get<QWidget>(name)->isEnabled(), qPrintable(name));

    // Jobs built afterwards keep their pictures in the folder named like the file.
    const QString folder = d.f.store.home.file(u"out"_s);
    d.add({ n });
    d.multiPage(folder);
    d.click(u"cxButton3"_s);
    // The -1 shows that pictures are on, and the picture folder is F/N, named like N.csv.
    QCOMPARE(d.jobs(), QStringList { folder + u"/N.csv|-1|"_s + folder + u"/N|N|"_s });
}

void TestExportDialog::dependentControls()
{
    DialogFixture d;
    d.open();
    auto *single = d.get<QComboBox>(u"cbbExFile_Type"_s);
    auto *multi = d.get<QComboBox>(u"cbbExDir_Type"_s);
    auto *singleDesc = d.get<QCheckBox>(u"chkExFile_DescDefine"_s);
    auto *multiDesc = d.get<QCheckBox>(u"chkExDir_DescDefine"_s);
    // The description box is enabled only for format 3, on both pages.
    for (int format = 0; format < 4; ++format) {
        single->setCurrentIndex(format);
        multi->setCurrentIndex(format);
        QCOMPARE(singleDesc->isEnabled(), format == 3);
        QCOMPARE(multiDesc->isEnabled(), format == 3);
    }
    d.get<QCheckBox>(u"chkExFile_ImageCheck"_s)->setChecked(false);
    // Unchecking pictures disables the folder combo on the single page.
    QVERIFY(!d.get<QComboBox>(u"cbbExFile_ImageDir"_s)->isEnabled());
    d.get<QRadioButton>(u"rbExDir_ImageDirGiven"_s)->click();
    d.get<QCheckBox>(u"chkExDir_ImageCheck"_s)->setChecked(false);
    // On the multi page, unchecking pictures disables the radios and the path. The path is enabled
    // only with pictures on and Given chosen.
    QVERIFY(!d.get<QRadioButton>(u"rbExDir_ImageDirFix"_s)->isEnabled());
    QVERIFY(!d.get<QLineEdit>(u"btnExDir_ImageDir"_s)->isEnabled());
    d.get<QCheckBox>(u"chkExDir_ImageCheck"_s)->setChecked(true);
    QVERIFY(d.get<QLineEdit>(u"btnExDir_ImageDir"_s)->isEnabled());
    d.get<QRadioButton>(u"rbExDir_ImageDirFix"_s)->click();
    QVERIFY(!d.get<QLineEdit>(u"btnExDir_ImageDir"_s)->isEnabled());

    // The folder browsers fill their fields.
    d.f.prompts.choosePath(u"/x/pictures"_s);
    d.get<QLineEdit>(u"btnExDir_ImageDir"_s)->actions().constFirst()->trigger();
    QCOMPARE(d.get<QLineEdit>(u"btnExDir_ImageDir"_s)->text(), u"/x/pictures"_s);
    d.f.prompts.choosePath(u"/x/out"_s);
    d.get<QLineEdit>(u"btnExDir"_s)->actions().constFirst()->trigger();
    QCOMPARE(d.get<QLineEdit>(u"btnExDir"_s)->text(), u"/x/out"_s);
    QVERIFY(d.f.prompts.allAnswersUsed());
}

void TestExportDialog::settingsSurviveCloseAndReopen()
{
    DialogFixture d;
    d.open();
    d.get<QTabWidget>(u"pgcExport"_s)->setCurrentIndex(1);
    d.get<QTabWidget>(u"pgcExportDir"_s)->setCurrentIndex(2);
    d.get<QLineEdit>(u"btnExFile"_s)->setText(u"/data/shop/我的.csv"_s);
    d.get<QComboBox>(u"cbbExFile_Type"_s)->setCurrentIndex(3);
    d.get<QCheckBox>(u"chkExFile_DescDefine"_s)->setChecked(false);
    d.get<QComboBox>(u"cbbExFile_Range"_s)->setCurrentIndex(1);
    d.get<QComboBox>(u"cbbExFile_ImageDir"_s)->setCurrentIndex(0);
    d.get<QCheckBox>(u"chkExFile_ImageCheck"_s)->setChecked(false);
    d.get<QLineEdit>(u"btnExDir"_s)->setText(u"/data/out"_s);
    d.get<QLineEdit>(u"edtExDir_SubPreDef"_s)->setText(u"前"_s);
    d.get<QLineEdit>(u"edtExDir_SubSufDef"_s)->setText(u"后"_s);
    d.get<QLineEdit>(u"btnExDir_ImageDir"_s)->setText(u"/data/pictures"_s);
    d.get<QComboBox>(u"cbbExDir_Type"_s)->setCurrentIndex(0);
    d.get<QCheckBox>(u"chkExDir_DescDefine"_s)->setChecked(false);
    d.get<QRadioButton>(u"RgExDir_Range_2"_s)->click();
    d.get<QRadioButton>(u"rbExDir_ImageDirGiven"_s)->click();
    d.get<QCheckBox>(u"chkExDir_ImageCheck"_s)->setChecked(false);
    // cxButton2 closes the dialog and saves its settings.
    d.click(u"cxButton2"_s);
    QVERIFY(!d.dialog->isVisible());

    // The file name is kept as its folder (with the separator) and its name.
    Settings stored;
    QVERIFY(stored.LoadSettings(ExportGroup));
    QCOMPARE(stored.value(Setting::ExFilePath), u"/data/shop/"_s);
    QCOMPARE(stored.value(Setting::ExFileName), u"我的.csv"_s);

    // A new Settings object makes the reopened dialog load from the file rather than reuse values
    // in memory.
    d.settings = Settings();
    d.open();
    QCOMPARE(d.get<QTabWidget>(u"pgcExport"_s)->currentIndex(), 1);
    QCOMPARE(d.get<QTabWidget>(u"pgcExportDir"_s)->currentIndex(), 2);
    QCOMPARE(d.get<QLineEdit>(u"btnExFile"_s)->text(), u"/data/shop/我的.csv"_s);
    QCOMPARE(d.get<QComboBox>(u"cbbExFile_Type"_s)->currentIndex(), 3);
    QVERIFY(!d.get<QCheckBox>(u"chkExFile_DescDefine"_s)->isChecked());
    QCOMPARE(d.get<QComboBox>(u"cbbExFile_Range"_s)->currentIndex(), 1);
    QCOMPARE(d.get<QComboBox>(u"cbbExFile_ImageDir"_s)->currentIndex(), 0);
    QVERIFY(!d.get<QCheckBox>(u"chkExFile_ImageCheck"_s)->isChecked());
    QCOMPARE(d.get<QLineEdit>(u"btnExDir"_s)->text(), u"/data/out"_s);
    QCOMPARE(d.get<QLineEdit>(u"edtExDir_SubPreDef"_s)->text(), u"前"_s);
    QCOMPARE(d.get<QLineEdit>(u"edtExDir_SubSufDef"_s)->text(), u"后"_s);
    QCOMPARE(d.get<QLineEdit>(u"btnExDir_ImageDir"_s)->text(), u"/data/pictures"_s);
    QCOMPARE(d.get<QComboBox>(u"cbbExDir_Type"_s)->currentIndex(), 0);
    QVERIFY(!d.get<QCheckBox>(u"chkExDir_DescDefine"_s)->isChecked());
    QVERIFY(d.get<QRadioButton>(u"RgExDir_Range_2"_s)->isChecked());
    QVERIFY(d.get<QRadioButton>(u"rbExDir_ImageDirGiven"_s)->isChecked());
    QVERIFY(!d.get<QCheckBox>(u"chkExDir_ImageCheck"_s)->isChecked());

    // A bare file name has no folder part: it opens in the current folder.
    d.get<QLineEdit>(u"btnExFile"_s)->setText(u"bare.csv"_s);
    d.click(u"cxButton2"_s);
    d.settings = Settings();
    d.open();
    QCOMPARE(d.get<QLineEdit>(u"btnExFile"_s)->text(), QDir::currentPath() + u"/bare.csv"_s);
    QVERIFY(d.f.prompts.shown.isEmpty());
}

void TestExportDialog::settingsFailuresAreShown()
{
    DialogFixture d;
    // A folder where settings.ini belongs: it can be neither read nor written.
    QVERIFY(QDir().mkpath(GetSettingsFile(true)));
    d.open();
    QCOMPARE(d.f.prompts.texts(),
        QStringList {
            u"初始化参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！"_s + SupportFooter() });
    QCOMPARE(d.f.prompts.shown.at(0).caption, u"导出数据选项"_s);
    // After the load fails, the controls keep their defaults, such as multi format index 1.
    QCOMPARE(d.get<QComboBox>(u"cbbExDir_Type"_s)->currentIndex(), 1);

    d.f.prompts.shown.clear();
    d.click(u"cxButton2"_s);
    QCOMPARE(d.f.prompts.texts(),
        QStringList { u"保存参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！"_s + SupportFooter() });
}

void TestExportDialog::launcherOpensTheDialog()
{
    test::WindowFixture f;
    const qint64 women = f.store.addCategory(u"女装"_s);
    const qint64 dresses = f.store.addCategory(u"连衣裙"_s, women);
    TMainFrm &w = f.start();
    f.selectCategory(dresses);
    QPointer<QDialog> seen;
    QString category;
    // The shot fires inside the modal run that actExportDat starts.
    QTimer::singleShot(0, this, [&] {
        seen = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(seen);
        QCOMPARE(seen->objectName(), u"ExportDataFrm"_s);
        QVERIFY(qobject_cast<TExportDataFrm *>(seen.data()));
        // The main window is the dialog's parent.
        QVERIFY(seen->parentWidget() == &w);
        category = child<QComboBox>(*seen, u"cbbExFile_DataCat"_s)->currentText();
        child<QPushButton>(*seen, u"cxButton2"_s)->click();
    });
    f.trigger(u"actExportDat"_s);
    // The QPointer is null, so the dialog was deleted after it closed.
    QVERIFY(seen.isNull()); // freed after it closed
    QCOMPARE(category, u"连衣裙"_s);
    // Closing through cxButton2 wrote the settings file.
    QVERIFY(QFileInfo::exists(GetSettingsFile(false)));
    QVERIFY(f.prompts.shown.isEmpty());
}

QTEST_MAIN(TestExportDialog)
#include "tst_exportdialog.moc"
