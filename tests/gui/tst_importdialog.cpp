/*
 * Drives the CSV import dialog the way a user would, through DialogFixture, which starts the main
 * window and builds the dialog with the window's own factory. Each test finds widgets by object
 * name, sets texts and checks, and presses cxButton1 (import), cxButton2 (close), cxButton3 (scan
 * a folder) or cxButton4 (clear the list). It then compares the prompts the fixture recorded, the
 * rows of Category, BabyData, BaseData and ImFile, and the files under the home folder. The
 * scanned job list is kept in the ImFile table, so it outlives a dialog, and a later dialog shows
 * and imports it. The dialog's options are written to the settings file when it closes and read
 * back when it opens.
 */
#include "WindowFixture.h"
#include "core/config/Messages.h"
#include "core/config/Settings.h"
#include "core/import/ImportCsvFile.h"
#include "gui/app/DialogLaunchers.h"
#include "gui/import/TImportDataFrm.h"
#include "gui/widgets/ComboCategorySink.h"
#include "gui/widgets/JobGridFilter.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>

using namespace shopcsv;
using namespace Qt::StringLiterals;

namespace {

// The Taobao dialog's title. Prompts owned by the dialog carry it as their caption, which is how
// the tests tell them from prompts owned by the main window.
const QString taobaoCaption = u"导入数据选项—>请选择淘宝助理CSV文件(目录)导入"_s;
// Error prompts end with this advice after three line breaks, followed by SupportFooter().
const QString retryAdvice = u"请重试该功能，如果仍然出现该问题，请联系我们协助解决！"_s;

// A Taobao 4 or 5 file with one item per name; each item lists the picture.
QByteArray taobaoFile(ShopFormat format, const QStringList &names, const QString &picture = {})
{
    // The header is the column list the import expects for the format.
    const QStringList columns = ImportColumnsOf(format, false);
    // A Taobao 5 file starts with two extra lines before the header; a Taobao 4 file starts with
    // the header itself.
    QString text = format == ShopFormat::Taobao5 ? u"version 1.00\r\ntitle\tcid\r\n"_s : QString();
    text += columns.join(u'\t') + u"\r\n"_s;
    for (const QString &name : names) {
        // Every line has one value per column. All are empty except the name (first), the last
        // value and, when a picture is given, the 新图片 column.
        QStringList values(columns.size());
        values[0] = name;
        values.last() = u"0"_s; // a line ends at its last value, not at a TAB
        if (!picture.isEmpty())
            values[columns.indexOf(u"新图片"_s)]
                = picture + (format == ShopFormat::Taobao5 ? u":1:0:|;"_s : u":0:0:|;"_s);
        text += values.join(u'\t') + u"\r\n"_s;
    }
    return test::Utf16File(text);
}

// What the dialog showed while a run was going on.
struct RunWatch
{
    // Set when the queued check ran. If it stays false, the run never let the event loop turn
    // before the click returned.
    bool ran = false;
    // Whether the dialog was enabled while the run was going on.
    bool dialogEnabled = true;
    // Title of a visible top-level window with the watched object name; stays empty if none was
    // visible.
    QString progressCaption;
};

// Fixture for the dialog tests. It holds at most one dialog at a time and owns it through a
// unique_ptr.
struct DialogFixture : test::WindowFixture
{
    std::unique_ptr<TImportDataFrm> dialog;

    // The main window is started at construction, so window() and its dialog factory exist before
    // open().
    DialogFixture() { start(); }

    TImportDataFrm &open(ShopFormat format = ShopFormat::Taobao4)
    {
        // The previous dialog is deleted before the factory makes the next one, so two dialogs
        // never exist together.
        dialog.reset();
        // Made as the window makes it, so that the window shows what it imports.
        dialog.reset(static_cast<TImportDataFrm *>(window().dialogFactories().importDialog(window())));
        // The format and the title are set here, as the launchers set them. launcherOpensDialog
        // checks the values a real launch gives.
        dialog->setProperty("Format", int(format));
        dialog->setWindowTitle(DialogLaunchers::ImportCaption(format));
        dialog->show();
        return *dialog;
    }

    template<typename T> T *child(const QString &name) { return test::child<T>(*dialog, name); }
    void click(const QString &name) { child<QAbstractButton>(name)->click(); }
    void setText(const QString &name, const QString &text) { child<QLineEdit>(name)->setText(text); }
    QString text(const QString &name) { return child<QLineEdit>(name)->text(); }
    bool checked(const QString &name) { return child<QAbstractButton>(name)->isChecked(); }
    void check(const QString &name, bool on = true) { child<QAbstractButton>(name)->setChecked(on); }

    // Chooses the entry of a category combo that carries the id.
    void chooseCategory(const QString &comboName, qint64 id)
    {
        QComboBox *combo = child<QComboBox>(comboName);
        for (int i = 0; i < combo->count(); ++i) {
            if (ComboCategorySink::objectAt(*combo, i)->ID == id) {
                combo->setCurrentIndex(i);
                return;
            }
        }
        // qFail records the failure but does not return from the calling test, which keeps
        // running.
        QTest::qFail("no such category in the list", __FILE__, __LINE__);
    }

    // Relative to the home folder, "/" as the separator.
    QString relative(const QString &path) const
    {
        // For example, <home>/shop/a.csv becomes "shop/a.csv", whatever separator the dialog used.
        return QDir(store.home.path()).relativeFilePath(QDir::fromNativeSeparators(path));
    }
    // The reverse of relative(): an absolute path with native separators, the form the dialog's
    // line edits hold.
    QString path(const QString &relativePath) const { return QDir::toNativeSeparators(store.home.file(relativePath)); }

    // The grid's rows: 文件路径|导入图片|图片路径|分类|上层分类, paths relative to the home folder.
    QStringList gridRows()
    {
        // Reads model columns 1 to 5. Column 0 is the ID, and column 6, cID, is hidden (see
        // folderScanBuildsJobRows).
        QAbstractItemModel *model = child<QTableView>(u"grdImfile"_s)->model();
        QStringList rows;
        for (int row = 0; row < model->rowCount(); ++row) {
            const auto cell
                = [&](int column, int role = Qt::DisplayRole) { return model->index(row, column).data(role); };
            rows << QStringList { relative(cell(1).toString()),
                cell(2, Qt::CheckStateRole).toInt() == Qt::Checked ? u"1"_s : u"0"_s, relative(cell(3).toString()),
                cell(4).toString(), cell(5).toString() }
                        .join(u'|');
        }
        return rows;
    }

    // Looks at the dialog and the progress window once the run lets the event loop turn.
    void watchRun(RunWatch &watch, const QString &progressName)
    {
        // The zero-delay timer runs only when the event loop turns. After a synchronous click it
        // has run only if the import pumped events, which RunWatch::ran records. The lambda keeps
        // a reference to watch, so watch must outlive the run, and the timer is dropped if the
        // dialog is deleted first.
        QTimer::singleShot(0, dialog.get(), [this, &watch, progressName] {
            watch.ran = true;
            watch.dialogEnabled = dialog->isEnabled();
            const QWidgetList windows = QApplication::topLevelWidgets();
            for (QWidget *w : windows) {
                // Only a visible window with the given name counts, so a hidden one leaves the
                // caption empty.
                if (w->objectName() == progressName && w->isVisible())
                    watch.progressCaption = w->windowTitle();
            }
        });
    }

    // Unlike watchRun, visibility is not checked: a window that was hidden but not deleted still
    // counts as open.
    static bool windowOpen(const QString &name)
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.cbegin(), windows.cend(), [&](QWidget *w) { return w->objectName() == name; });
    }

    // The first column of the statement's first row, as an int.
    int count(const QString &statement) { return store.value(statement).toInt(); }
};

} // namespace

class TestImportDialog : public QObject
{
    Q_OBJECT
private slots:
    void headerFiltersNarrowTheGrid();
    void checksBeforeSingleFile_data();
    void checksBeforeSingleFile();
    void fileBrowserAppendsCsvAndProposesPictures_data();
    void fileBrowserAppendsCsvAndProposesPictures();
    void folderBrowsersReplaceTheText();
    void enablingRules_data();
    void enablingRules();
    void singleFileIntoNewCategory();
    void singleFileIntoExistingCategory_data();
    void singleFileIntoExistingCategory();
    void folderScanBuildsJobRows_data();
    void folderScanBuildsJobRows();
    void folderScanIntoExistingCategory();
    void gridEditsAreStoredAndOutliveTheDialog();
    void clearEmptiesTheJobList();
    void scanFailureIsShown();
    void importJobList();
    void failingThirdFileLeavesDialogOpen_data();
    void failingThirdFileLeavesDialogOpen();
    void jobListOfEarlierSessionShowsOnlyItsCategories();
    void jobListOfADeletedCategoryIsRefused();
    void settingsSurviveCloseAndReopen();
    void settingsFailuresAreShown();
    void launcherOpensDialog_data();
    void launcherOpensDialog();
};

// Columns: the file typed, whether the existing-category radio is on, the picture folder (empty
// turns pictures off), the expected message, whether its caption is the dialog's title (otherwise
// the window's), and the widget expected to get focus.
void TestImportDialog::checksBeforeSingleFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("pictures"); // empty: pictures off
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("dialogCaption");
    QTest::addColumn<QString>("focus");
    // a.csv exists, but the existing-category combo is left unchosen, and that refusal comes
    // first.
    QTest::newRow("no existing category chosen")
        << u"a.csv"_s << true << QString() << u"请先选择已有的分类..."_s << true << u"cbbImFile_CatExi"_s;
    QTest::newRow("no file") << u"none.csv"_s << false << QString()
                             << u"当前导入文件不存在，无法导入，请选择CSV数据文件再导入！"_s << false << u"btnImFile"_s;
    // UP.CSV exists, but its upper-case extension is refused as not CSV.
    QTest::newRow("upper-case extension")
        << u"UP.CSV"_s << false << QString() << u"当前导入不是CSV文件，无法导入，请选择CSV数据文件再导入！"_s << false
        << u"btnImFile"_s;
    // The picture folder "nowhere" does not exist.
    QTest::newRow("no picture folder") << u"a.csv"_s << false << u"nowhere"_s
                                       << u"当前导入图片目录不存在，请先选择正确的图片目录再导入数据！"_s << false
                                       << u"btnImFile_ImageDir"_s;
}

void TestImportDialog::checksBeforeSingleFile()
{
    QFETCH(QString, file);
    QFETCH(bool, existing);
    QFETCH(QString, pictures);
    QFETCH(QString, message);
    QFETCH(bool, dialogCaption);
    QFETCH(QString, focus);
    DialogFixture f;
    f.store.addCategory(u"有"_s);
    f.store.home.writeFile(u"a.csv"_s, taobaoFile(ShopFormat::Taobao4, { u"x"_s }));
    f.store.home.writeFile(u"UP.CSV"_s, taobaoFile(ShopFormat::Taobao4, { u"x"_s }));
    f.open();
    f.setText(u"btnImFile"_s, f.path(file));
    f.check(u"chkImFile_ImageCheck"_s, !pictures.isEmpty());
    f.setText(u"btnImFile_ImageDir"_s, f.path(pictures));
    f.check(existing ? u"rbImFile_CatExi"_s : u"rbImFile_CatNew"_s);
    // The Category count is taken before the click, to show that a refusal adds no category.
    const int categories = f.count(u"select count(*) from Category"_s);

    f.click(u"cxButton1"_s);
    QCOMPARE(f.prompts.shown.size(), 1);
    const auto shown = f.prompts.shown.at(0);
    QCOMPARE(shown.text, message);
    QCOMPARE(shown.icon, UserPrompts::Icon::Information);
    // The caption must match one title and differ from the other, so the row really shows whose
    // prompt it was.
    QCOMPARE(shown.caption, dialogCaption ? taobaoCaption : f.window().windowTitle());
    QVERIFY(shown.caption != (dialogCaption ? f.window().windowTitle() : taobaoCaption));
    QVERIFY(f.dialog->focusWidget());
    // Focus goes to the widget the user has to correct.
    QCOMPARE(f.dialog->focusWidget()->objectName(), focus);
    // The dialog stays open after a refusal.
    QVERIFY(f.dialog->isVisible());
    QCOMPARE(f.count(u"select count(*) from Category"_s), categories);
}

void TestImportDialog::fileBrowserAppendsCsvAndProposesPictures_data()
{
    // Columns: the name picked in the file browser, a folder made beside it beforehand, the
    // expected file text and the expected picture folder, all under shop/.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("folder"); // made beside the file; empty: none
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("pictures");
    // ".csv" is appended. With no folder named like the file, the picture folder proposed is
    // shop/images.
    QTest::newRow("name without extension") << u"a"_s << QString() << u"a.csv"_s << u"images"_s;
    // A folder shop/a beside a.csv is proposed for the pictures.
    QTest::newRow("folder named like the file") << u"a.csv"_s << u"a"_s << u"a.csv"_s << u"a"_s;
    // A.CSV is kept as chosen, and no second extension is added.
    QTest::newRow("upper-case extension kept") << u"a.CSV"_s << QString() << u"a.CSV"_s << u"images"_s;
    // ".csv" is appended to "a.txt", while the picture folder keeps the chosen name "a.txt".
    QTest::newRow("other extension") << u"a.txt"_s << u"a.txt"_s << u"a.txt.csv"_s << u"a.txt"_s;
}

void TestImportDialog::fileBrowserAppendsCsvAndProposesPictures()
{
    QFETCH(QString, chosen);
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(QString, pictures);
    DialogFixture f;
    if (!folder.isEmpty())
        QDir().mkpath(f.store.home.file(u"shop/"_s + folder));
    f.open();
    // Sets the path the next browse returns.
    f.prompts.choosePath(f.path(u"shop/"_s + chosen));
    f.click(u"btnImFileBrowse"_s);
    QCOMPARE(f.text(u"btnImFile"_s), f.path(u"shop/"_s + file));
    QCOMPARE(f.text(u"btnImFile_ImageDir"_s), f.path(u"shop/"_s + pictures));

    // Cancelling keeps both texts.
    f.prompts.choosePath(QString());
    f.click(u"btnImFileBrowse"_s);
    QCOMPARE(f.text(u"btnImFile"_s), f.path(u"shop/"_s + file));
    // Every prepared answer was taken, so each click really opened a browser.
    QVERIFY(f.prompts.allAnswersUsed());
}

void TestImportDialog::folderBrowsersReplaceTheText()
{
    DialogFixture f;
    f.open();
    // Checking the given-folder radio enables btnImDir_ImageDir and its browse button, as
    // enablingRules shows.
    f.check(u"rbImDir_ImageDirGiven"_s);
    // Each line edit's browse button has the edit's name plus "Browse".
    for (const QString &edit : { u"btnImFile_ImageDir"_s, u"btnImDir"_s, u"btnImDir_ImageDir"_s }) {
        f.setText(edit, u"before"_s);
        // Each edit's own name under the home folder serves as a distinct path to pick.
        f.prompts.choosePath(f.path(edit));
        f.click(edit + u"Browse"_s);
        // The pick replaces the whole text; "before" is gone.
        QCOMPARE(f.text(edit), f.path(edit));
        f.prompts.choosePath(QString());
        f.click(edit + u"Browse"_s);
        QCOMPARE(f.text(edit), f.path(edit));
    }
    QVERIFY(f.prompts.allAnswersUsed());
}

void TestImportDialog::enablingRules_data()
{
    // Columns: the button that enables the dependents, the button that disables them, and the
    // dependents.
    QTest::addColumn<QString>("on");
    QTest::addColumn<QString>("off"); // the button that turns it off: the same box, or the other radio button
    QTest::addColumn<QStringList>("dependents");
    QTest::newRow("file pictures") << u"chkImFile_ImageCheck"_s << u"chkImFile_ImageCheck"_s
                                   << QStringList { u"btnImFile_ImageDir"_s, u"btnImFile_ImageDirBrowse"_s };
    QTest::newRow("file into existing") << u"rbImFile_CatExi"_s << u"rbImFile_CatNew"_s
                                        << QStringList { u"cbbImFile_CatExi"_s, u"chkImFile_CatRep"_s };
    QTest::newRow("folder into existing")
        << u"rbImDir_CatExi"_s << u"rbImDir_CatNew"_s << QStringList { u"cbbImDir_CatExi"_s, u"chkImDir_CatRep"_s };
    QTest::newRow("folder pictures") << u"chkImDir_ImageCheck"_s << u"chkImDir_ImageCheck"_s
                                     << QStringList { u"GbImDir_ImageDir"_s, u"rbImDir_ImageDirSame"_s,
                                            u"rbImDir_ImageDirFix"_s, u"rbImDir_ImageDirGiven"_s };
    QTest::newRow("given picture folder") << u"rbImDir_ImageDirGiven"_s << u"rbImDir_ImageDirFix"_s
                                          << QStringList { u"btnImDir_ImageDir"_s, u"btnImDir_ImageDirBrowse"_s };
}

// Runs on, then off, then on again, checking every dependent each time, so enabling, disabling and
// re-enabling are all covered.
void TestImportDialog::enablingRules()
{
    QFETCH(QString, on);
    QFETCH(QString, off);
    QFETCH(QStringList, dependents);
    DialogFixture f;
    f.store.addCategory(u"有"_s);
    f.open();
    for (bool state : { true, false, true }) {
        // A check box is turned off by unchecking it. A radio button is turned off by checking its
        // partner, because setChecked(false) does not uncheck a button in an exclusive group.
        if (state || on != off)
            f.check(state ? on : off);
        else
            f.check(on, false);
        for (const QString &name : std::as_const(dependents))
            QVERIFY2(f.child<QWidget>(name)->isEnabled() == state, qPrintable(name));
    }
}

void TestImportDialog::singleFileIntoNewCategory()
{
    DialogFixture f;
    // A second category, to show the import keeps it in the outline.
    const qint64 other = f.store.addCategory(u"其他"_s);
    // Both items list picture p1, and its source file p1.tbi sits in shop/shoes, the folder named
    // like the file.
    f.store.home.writeFile(u"shop/shoes.csv"_s, taobaoFile(ShopFormat::Taobao4, { u"鞋一"_s, u"鞋二"_s }, u"p1"_s));
    f.store.home.writeFile(u"shop/shoes/p1.tbi"_s, "picture");
    f.open();
    f.prompts.choosePath(f.path(u"shop/shoes"_s));
    f.click(u"btnImFileBrowse"_s);
    // The browser proposes shop/shoes for the pictures because that folder exists.
    QCOMPARE(f.text(u"btnImFile_ImageDir"_s), f.path(u"shop/shoes"_s));
    // Prompts from the setup are dropped, so only the run's own prompts remain.
    f.prompts.shown.clear();

    RunWatch watch;
    f.watchRun(watch, u"ProgressFrm"_s);
    f.click(u"cxButton1"_s);

    QVERIFY(watch.ran);
    // During the run the dialog was disabled and the progress window showed this title.
    QVERIFY(!watch.dialogEnabled);
    QCOMPARE(watch.progressCaption, u"正在导入数据..."_s);
    // The progress window is deleted once the run ends.
    QVERIFY(!DialogFixture::windowOpen(u"ProgressFrm"_s));
    QCOMPARE(f.prompts.texts(), QStringList { u"导入成功！"_s });
    QCOMPARE(f.prompts.shown.at(0).caption, taobaoCaption);
    QCOMPARE(f.prompts.shown.at(0).icon, UserPrompts::Icon::Information);
    QVERIFY(!f.dialog->isVisible());
    // A successful import closes the dialog as accepted.
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));

    // The new category is named after the file without its extension: "shoes".
    const qint64 id = f.store.value(u"select cID from Category where cName = 'shoes'"_s).toLongLong();
    // cName|cImPath|pID|tID|isVisible. The category stores the CSV's path, is top-level (pID 0),
    // has tID 1 and is visible (-1).
    QCOMPARE(
        f.store.rows(u"select cName, cImPath, pID, tID, isVisible from Category where cID = "_s + QString::number(id)),
        QStringList { u"shoes|"_s + f.path(u"shop/shoes.csv"_s) + u"|0|1|-1"_s });
    QCOMPARE(
        f.store.rows(u"select 宝贝名称, 图片1 from BabyData where cID = "_s + QString::number(id) + u" order by ID"_s),
        (QStringList { u"鞋一|p1"_s, u"鞋二|p1"_s }));
    QCOMPARE(f.count(u"select count(*) from BaseData where cID = "_s + QString::number(id)), 2);
    // The picture is copied into the store as images/p1.jpg.
    QVERIFY(QFileInfo(f.store.home.file(u"images/p1.jpg"_s)).isFile());
    // The window selects the category the import made.
    QCOMPARE(f.window().SelectedCategory()->ID, id);
    // Two outline nodes: "其他" and the new "shoes".
    QCOMPARE(f.outline().size(), 2);
    QVERIFY(f.node(other));
    QCOMPARE(f.dialog->property("Format").toInt(), int(ShopFormat::Taobao4));
}

void TestImportDialog::singleFileIntoExistingCategory_data()
{
    QTest::addColumn<bool>("rename");
    QTest::newRow("keeps its name") << false;
    QTest::newRow("takes the file's name") << true;
}

void TestImportDialog::singleFileIntoExistingCategory()
{
    QFETCH(bool, rename);
    DialogFixture f;
    // Three categories: a first one, the target (whose import path is "old") and a hidden one
    // (visible flag false).
    f.store.addCategory(u"首"_s);
    const qint64 existing = f.store.addCategory(u"老分类"_s, 0, true, u"old"_s);
    f.store.addCategory(u"隐藏"_s, 0, false);
    f.store.home.writeFile(u"shoes.csv"_s, taobaoFile(ShopFormat::Taobao4, { u"鞋"_s }));
    f.open();
    // The hidden category is left out of the combo, so it has two entries.
    QCOMPARE(f.child<QComboBox>(u"cbbImFile_CatExi"_s)->count(), 2); // the visible ones
    // No entry is chosen at first.
    QCOMPARE(f.child<QComboBox>(u"cbbImFile_CatExi"_s)->currentIndex(), -1);
    f.setText(u"btnImFile"_s, f.path(u"shoes.csv"_s));
    f.check(u"chkImFile_ImageCheck"_s, false);
    f.check(u"rbImFile_CatExi"_s);
    f.chooseCategory(u"cbbImFile_CatExi"_s, existing);
    f.check(u"chkImFile_CatRep"_s, rename);
    // An import into an existing category adds no Category row.
    const int categories = f.count(u"select count(*) from Category"_s);

    f.click(u"cxButton1"_s);
    QCOMPARE(f.prompts.texts(), QStringList { u"导入成功！"_s });
    QCOMPARE(f.count(u"select count(*) from Category"_s), categories);
    // The import path always becomes the file's path, while the name becomes "shoes" only when
    // chkImFile_CatRep is checked.
    QCOMPARE(f.store.rows(u"select cName, cImPath, tID from Category where cID = "_s + QString::number(existing)),
        QStringList { (rename ? u"shoes"_s : u"老分类"_s) + u"|"_s + f.path(u"shoes.csv"_s) + u"|1"_s });
    QCOMPARE(f.count(u"select count(*) from BabyData where cID = "_s + QString::number(existing)), 1);
    QCOMPARE(f.count(u"select count(*) from BaseData where cID = "_s + QString::number(existing)), 1);
    QCOMPARE(f.window().SelectedCategory()->ID, existing);
}

void TestImportDialog::folderScanBuildsJobRows_data()
{
    // Columns: the range radio button, the pictures flag, and the expected job rows with %1
    // replaced by that flag.
    QTest::addColumn<QString>("range");
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<QStringList>("rows");
    const QString a = u"shop/a.csv|%1|shop/a|a|shop"_s;
    const QString b = u"shop/b.CSV|%1|shop/b|b|shop"_s;
    // c.csv sits in sub-folder p_shoes_子目录. Its category is "c", and its 上层分类 is "shoes", the
    // folder name with the prefix and suffix taken off.
    const QString c = u"shop/p_shoes_子目录/c.csv|%1|shop/p_shoes_子目录/c|c|shoes"_s;
    // Range0 takes the main folder's files and the matching sub-folder's.
    QTest::newRow("all folders") << u"RgImDir_Range0"_s << true << QStringList { a.arg(1), b.arg(1), c.arg(1) };
    // Range1 takes only the main folder's files, and with pictures off the flag is 0.
    QTest::newRow("main folder, no pictures") << u"RgImDir_Range1"_s << false << QStringList { a.arg(0), b.arg(0) };
    // Range2 takes only the matching sub-folders' files.
    QTest::newRow("sub-folders") << u"RgImDir_Range2"_s << true << QStringList { c.arg(1) };
}

void TestImportDialog::folderScanBuildsJobRows()
{
    QFETCH(QString, range);
    QFETCH(bool, pictures);
    QFETCH(QStringList, rows);
    DialogFixture f;
    const QByteArray csv = taobaoFile(ShopFormat::Taobao4, { u"x"_s });
    f.store.home.writeFile(u"shop/a.csv"_s, csv);
    f.store.home.writeFile(u"shop/b.CSV"_s, csv);
    // note.txt is not listed. Only .csv files are, in any case (b.CSV is listed).
    f.store.home.writeFile(u"shop/note.txt"_s, "note");
    f.store.home.writeFile(u"shop/p_shoes_子目录/c.csv"_s, csv);
    f.store.home.writeFile(u"shop/shoes/d.csv"_s, csv); // without the prefix: not entered
    f.open();
    f.child<QTabWidget>(u"pgcImport"_s)->setCurrentIndex(1);
    f.setText(u"btnImDir"_s, f.path(u"shop"_s));
    // Prefix and suffix are typed with surrounding blanks, and p_shoes_子目录 still matches.
    f.setText(u"edtImDir_SubPreDef"_s, u" p_"_s);
    f.setText(u"edtImDir_SubSufDef"_s, u"_子目录 "_s);
    f.check(range);
    f.check(u"chkImDir_ImageCheck"_s, pictures);

    // cxButton3 scans the folder and fills the grid.
    f.click(u"cxButton3"_s);
    QVERIFY(f.prompts.shown.isEmpty());
    QCOMPARE(f.gridRows(), rows);
    // The folder named like each file is made for its pictures, also with pictures off.
    for (const QString &row : std::as_const(rows))
        QVERIFY(QFileInfo(f.store.home.file(row.section(u'|', 2, 2))).isDir());
    // No picture folder is made inside shoes/, because that folder is not entered.
    QVERIFY(!QFileInfo::exists(f.store.home.file(u"shop/shoes/d"_s)));
    // Every category made so far stays hidden until an import succeeds.
    QCOMPARE(f.count(u"select count(*) from Category where isVisible <> 0"_s), 0);
    // The scan makes one top-level category for the folder. The dialog keeps its ID, and the
    // category stores the folder's path.
    const qint64 top = f.store.value(u"select cID from Category where pID = 0"_s).toLongLong();
    QCOMPARE(f.dialog->categoryId(), top);
    QCOMPARE(f.store.value(u"select cImPath from Category where cID = "_s + QString::number(top)), f.path(u"shop"_s));

    QTableView *grid = f.child<QTableView>(u"grdImfile"_s);
    const QStringList captions { u"ID"_s, u"文件路径"_s, u"导入图片"_s, u"图片路径"_s, u"分类"_s, u"上层分类"_s };
    const QList<int> widths { 20, 160, 60, 160, 80, 80 };
    // The grid's header is a FilterHeader; neededWidth is its caption width with the filter
    // button.
    const auto *header = qobject_cast<FilterHeader *>(grid->horizontalHeader());
    QVERIFY(header);
    for (int column = 0; column < captions.size(); ++column) {
        QCOMPARE(grid->model()->headerData(column, Qt::Horizontal).toString(), captions.at(column));
        // The designed width, or the caption's with its filter button where that is wider.
        QCOMPARE(grid->columnWidth(column), std::max(widths.at(column), header->neededWidth(column)));
        QVERIFY(!grid->isColumnHidden(column));
    }
    // A seventh column, cID, exists but is hidden.
    QCOMPARE(grid->model()->headerData(6, Qt::Horizontal).toString(), u"cID"_s);
    QVERIFY(grid->isColumnHidden(6));
}

void TestImportDialog::folderScanIntoExistingCategory()
{
    DialogFixture f;
    const qint64 top = f.store.addCategory(u"顶"_s);
    f.store.addCategory(u"子"_s, top);
    f.store.addCategory(u"隐藏"_s, 0, false);
    f.store.home.writeFile(u"shop/a.csv"_s, taobaoFile(ShopFormat::Taobao4, { u"x"_s }));
    f.store.exec(u"insert into ImFile(文件路径, 导入图片, cID) values('kept.csv', -1, 1)"_s);
    f.open();
    f.child<QTabWidget>(u"pgcImport"_s)->setCurrentIndex(1);
    f.setText(u"btnImDir"_s, f.path(u"shop"_s));
    f.check(u"rbImDir_CatExi"_s);
    QComboBox *combo = f.child<QComboBox>(u"cbbImDir_CatExi"_s);
    // The child "子" and the hidden category are left out, so only "顶" is listed.
    QCOMPARE(combo->count(), 1); // visible top-level categories only
    const int categories = f.count(u"select count(*) from Category"_s);

    // Nothing chosen: refused like the single file, the list stays.
    f.click(u"cxButton3"_s);
    QCOMPARE(f.prompts.texts(), QStringList { u"请先选择已有的分类..."_s });
    QCOMPARE(f.prompts.shown.at(0).caption, taobaoCaption);
    // Focus goes to the combo that needs a choice.
    QCOMPARE(f.dialog->focusWidget(), combo);
    QCOMPARE(f.count(u"select count(*) from Category"_s), categories);
    QCOMPARE(f.gridRows().size(), 1);

    f.prompts.shown.clear();
    f.chooseCategory(u"cbbImDir_CatExi"_s, top);
    f.click(u"cxButton3"_s);
    QVERIFY(f.prompts.shown.isEmpty());
    // The jobs' 上层分类 is the category's name, which it kept.
    QCOMPARE(f.gridRows(), QStringList { u"shop/a.csv|1|shop/a|a|顶"_s });
    // The chosen category keeps its name but takes the scanned folder as its path.
    QCOMPARE(f.store.rows(u"select cName, cImPath from Category where cID = "_s + QString::number(top)),
        QStringList { u"顶|"_s + f.path(u"shop"_s) });
    // The category made for a.csv hangs under the chosen one.
    QCOMPARE(f.store.value(u"select pID from Category where cName = 'a'"_s).toLongLong(), top);
}

void TestImportDialog::gridEditsAreStoredAndOutliveTheDialog()
{
    DialogFixture f;
    f.store.home.writeFile(u"shop/a.csv"_s, taobaoFile(ShopFormat::Taobao4, { u"x"_s }));
    f.open();
    f.setText(u"btnImDir"_s, f.path(u"shop"_s));
    f.click(u"cxButton3"_s);
    QAbstractItemModel *grid = f.child<QTableView>(u"grdImfile"_s)->model();
    // Column 0, the ID, cannot be edited.
    QVERIFY(!(grid->flags(grid->index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(grid->setData(grid->index(0, 3), f.path(u"elsewhere"_s)));
    QVERIFY(grid->setData(grid->index(0, 2), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(
        f.store.rows(u"select 导入图片, 图片路径 from ImFile"_s), QStringList { u"0|"_s + f.path(u"elsewhere"_s) });
    QVERIFY(grid->setData(grid->index(0, 2), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(f.store.value(u"select 导入图片 from ImFile"_s), u"-1"_s);

    // The dialog is closed and a new one made. Its grid reads the edited row back from ImFile.
    f.click(u"cxButton2"_s);
    QVERIFY(!f.dialog->isVisible());
    f.open();
    // The edited picture path shows relative to home, and the check stays on.
    QCOMPARE(f.gridRows(), QStringList { u"shop/a.csv|1|elsewhere|a|shop"_s });
}

void TestImportDialog::clearEmptiesTheJobList()
{
    DialogFixture f;
    f.store.home.writeFile(u"shop/a.csv"_s, taobaoFile(ShopFormat::Taobao4, { u"x"_s }));
    f.open();
    f.child<QTabWidget>(u"pgcImport"_s)->setCurrentIndex(1);
    f.setText(u"btnImDir"_s, f.path(u"shop"_s));
    f.click(u"cxButton3"_s);
    QCOMPARE(f.gridRows().size(), 1);

    // cxButton4 empties both the grid and ImFile without asking.
    f.click(u"cxButton4"_s);
    QVERIFY(f.gridRows().isEmpty());
    QCOMPARE(f.count(u"select count(*) from ImFile"_s), 0);
    QVERIFY(f.prompts.shown.isEmpty());

    // An import with an empty list is refused with this message, and the dialog stays open.
    f.click(u"cxButton1"_s);
    QCOMPARE(f.prompts.texts(),
        QStringList {
            u"当前没有CSV文件可导入，请先按上面的步骤操作，点击“查询导入文件”之后，表格里面有记录才可以导入！"_s });
    QCOMPARE(f.prompts.shown.at(0).caption, taobaoCaption);
    QCOMPARE(f.prompts.shown.at(0).icon, UserPrompts::Icon::Information);
    QVERIFY(f.dialog->isVisible());
}

void TestImportDialog::scanFailureIsShown()
{
    DialogFixture f;
    f.store.home.writeFile(u"shop/a.csv"_s, taobaoFile(ShopFormat::Taobao4, { u"x"_s }));
    f.open();
    f.setText(u"btnImDir"_s, f.path(u"shop"_s));
    // Dropping ImFile makes the scan fail when it writes its rows.
    f.store.exec(u"drop table ImFile"_s);
    f.click(u"cxButton3"_s);
    QCOMPARE(f.prompts.shown.size(), 1);
    // The message is a fixed lead, the reason, three line breaks, the retry advice and the support
    // footer.
    QVERIFY(f.prompts.shown.at(0).text.startsWith(u"查询导入文件失败，原因："_s));
    QVERIFY(f.prompts.shown.at(0).text.endsWith(u"\r\n\r\n\r\n"_s + retryAdvice + SupportFooter()));
    QCOMPARE(f.prompts.shown.at(0).icon, UserPrompts::Icon::Error);
    QVERIFY(f.dialog->isVisible());
    // After the failure the dialog is left open and enabled.
    QVERIFY(f.dialog->isEnabled());
}

void TestImportDialog::importJobList()
{
    DialogFixture f;
    f.store.home.writeFile(u"shop/a.csv"_s, taobaoFile(ShopFormat::Taobao4, { u"a1"_s, u"a2"_s }, u"p1"_s));
    // A picture for a.csv in shop/a, the folder named like the file.
    f.store.home.writeFile(u"shop/a/p1.tbi"_s, "picture");
    f.store.home.writeFile(u"shop/b.csv"_s, taobaoFile(ShopFormat::Taobao4, { u"b1"_s }));
    f.store.home.writeFile(u"shop/p_shoes/c.csv"_s, taobaoFile(ShopFormat::Taobao4, { u"c1"_s }));
    f.open();
    f.child<QTabWidget>(u"pgcImport"_s)->setCurrentIndex(1);
    f.setText(u"btnImDir"_s, f.path(u"shop"_s));
    f.setText(u"edtImDir_SubPreDef"_s, u"p_"_s);
    // With an empty suffix, a sub-folder only needs the "p_" prefix, so p_shoes matches.
    f.setText(u"edtImDir_SubSufDef"_s, QString());
    f.click(u"cxButton3"_s);
    QCOMPARE(f.gridRows().size(), 3);
    const qint64 top = f.dialog->categoryId();

    RunWatch watch;
    // A job-list run shows MulProgressFrm instead of ProgressFrm.
    f.watchRun(watch, u"MulProgressFrm"_s);
    f.click(u"cxButton1"_s);
    QVERIFY(watch.ran);
    QVERIFY(!watch.dialogEnabled);
    QCOMPARE(watch.progressCaption, u"正在导入数据..."_s);
    QVERIFY(!DialogFixture::windowOpen(u"MulProgressFrm"_s));
    QCOMPARE(f.prompts.texts(), QStringList { u"导入成功！"_s });
    QCOMPARE(f.prompts.shown.at(0).caption, taobaoCaption);
    QVERIFY(!f.dialog->isVisible());

    QStringList names;
    // The first field of each outline line, indented two spaces per level: shop holds a, b and
    // shoes, and shoes holds c.
    for (const QString &line : f.outline())
        names << line.section(u" | "_s, 0, 0);
    QCOMPARE(names, (QStringList { u"shop"_s, u"  a"_s, u"  b"_s, u"  shoes"_s, u"    c"_s }));
    QCOMPARE(f.window().SelectedCategory()->ID, top);
    // Items per category: two from a.csv, one each from b.csv and c.csv.
    QCOMPARE(f.store.rows(u"select c.cName, count(*) from BabyData b join Category c on c.cID = b.cID "
                          "group by c.cName order by c.cName"_s),
        (QStringList { u"a|2"_s, u"b|1"_s, u"c|1"_s }));
    // All four items also reach BaseData.
    QCOMPARE(f.count(u"select count(*) from BaseData"_s), 4);
    QVERIFY(QFileInfo(f.store.home.file(u"images/p1.jpg"_s)).isFile());
}

void TestImportDialog::failingThirdFileLeavesDialogOpen_data()
{
    // Columns: the format of all three files, and the table where the first two files' rows wait
    // after the third fails.
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("staging"); // where the rows of the first two files wait
    QTest::newRow("taobao 4") << int(ShopFormat::Taobao4) << u"BabyData"_s;
    QTest::newRow("taobao 5 stays for the retry") << int(ShopFormat::Taobao5) << u"BabyData"_s;
}

void TestImportDialog::failingThirdFileLeavesDialogOpen()
{
    QFETCH(int, format);
    QFETCH(QString, staging);
    DialogFixture f;
    const ShopFormat fileFormat = ShopFormat(format);
    f.store.home.writeFile(u"run/1.csv"_s, taobaoFile(fileFormat, { u"一"_s, u"二"_s }));
    f.store.home.writeFile(u"run/2.csv"_s, taobaoFile(fileFormat, { u"三"_s, u"四"_s }));
    // The third file has only two header columns. Its written path is kept for the expected
    // message.
    const QString third = f.store.home.writeFile(u"run/3.csv"_s, test::Utf16File(u"商品名称\tid\r\n"_s));
    f.open();
    f.child<QTabWidget>(u"pgcImport"_s)->setCurrentIndex(1);
    f.setText(u"btnImDir"_s, f.path(u"run"_s));
    f.check(u"chkImDir_ImageCheck"_s, false);
    f.click(u"cxButton3"_s);
    QCOMPARE(f.gridRows().size(), 3);

    f.click(u"cxButton1"_s);
    // The failure gives exactly one prompt.
    QCOMPARE(f.prompts.shown.size(), 1);
    const auto shown = f.prompts.shown.at(0);
    QCOMPARE(shown.icon, UserPrompts::Icon::Error);
    QCOMPARE(shown.caption, taobaoCaption);
    // The message names the failing file between 【 and 】, with native separators.
    QVERIFY2(shown.text.startsWith(u"导入失败，原因：当前CSV文件【"_s + QDir::toNativeSeparators(third) + u"】"_s),
        qPrintable(shown.text));
    QVERIFY(shown.text.endsWith(u"\r\n\r\n\r\n"_s + retryAdvice + SupportFooter()));
    QVERIFY(f.dialog->isVisible());
    QVERIFY(f.dialog->isEnabled());
    // The progress window is gone after the failure.
    QVERIFY(!DialogFixture::windowOpen(u"MulProgressFrm"_s));
    // The four items of the first two files (2 + 2) stay in the staging table.
    QCOMPARE(f.count(u"select count(*) from "_s + staging), 4);
    // The run failed, so no category it made is visible.
    QCOMPARE(f.count(u"select count(*) from Category where isVisible <> 0"_s), 0);
    // The dialog keeps the format it was opened with.
    QCOMPARE(f.dialog->property("Format").toInt(), format);

    // Mended, the list runs again in the same dialog and its format.
    f.prompts.shown.clear();
    // The third file is rewritten with one valid item.
    f.store.home.writeFile(u"run/3.csv"_s, taobaoFile(fileFormat, { u"五"_s }));
    f.click(u"cxButton1"_s);
    QCOMPARE(f.prompts.texts(), QStringList { u"导入成功！"_s });
    // After the rerun the Format property reads Taobao4 for both rows, including the Taobao 5 one.
    QCOMPARE(f.dialog->property("Format").toInt(), int(ShopFormat::Taobao4));
    QCOMPARE(f.count(u"select count(*) from BabyNewData"_s), 0);
    // 4 staged rows from the failed run plus 5 from the rerun (2 + 2 + 1).
    QCOMPARE(f.count(u"select count(*) from BabyData"_s), 4 + 5);
    // After the rerun no hidden category is left.
    QCOMPARE(f.count(u"select count(*) from Category where isVisible = 0"_s), 0);
}

void TestImportDialog::jobListOfEarlierSessionShowsOnlyItsCategories()
{
    DialogFixture f;
    // A hidden category that the scan did not make.
    const qint64 leftOver = f.store.addCategory(u"早先"_s, 0, false);
    f.store.home.writeFile(u"shop/sub/a.csv"_s, taobaoFile(ShopFormat::Taobao4, { u"x"_s }));
    f.open();
    f.setText(u"btnImDir"_s, f.path(u"shop"_s));
    f.click(u"cxButton3"_s);
    // The top category of the scan, kept before the dialog is closed.
    const qint64 top = f.dialog->categoryId();
    f.click(u"cxButton2"_s);

    // A new dialog starts at category 0; the list it shows is imported all the same.
    TImportDataFrm &dialog = f.open();
    // A new dialog starts at category 0 even though ImFile still holds the earlier list.
    QCOMPARE(dialog.categoryId(), 0);
    f.child<QTabWidget>(u"pgcImport"_s)->setCurrentIndex(1);
    f.click(u"cxButton1"_s);
    QCOMPARE(f.prompts.texts(), QStringList { u"导入成功！"_s });
    // Only the unrelated leftOver category stays hidden; the scan's categories are shown after the
    // import.
    QCOMPARE(f.count(u"select count(*) from Category where isVisible = 0"_s), 1);
    QCOMPARE(f.store.value(u"select isVisible from Category where cID = "_s + QString::number(leftOver)), u"0"_s);
    // The window selects the earlier scan's top category, even though the dialog itself held
    // category 0.
    QCOMPARE(f.window().SelectedCategory()->ID, top);
    // The one item from shop/sub/a.csv is imported.
    QCOMPARE(f.count(u"select count(*) from BaseData"_s), 1);
}

void TestImportDialog::jobListOfADeletedCategoryIsRefused()
{
    DialogFixture f;
    f.store.home.writeFile(u"shop/a.csv"_s, taobaoFile(ShopFormat::Taobao4, { u"x"_s }));
    f.store.home.writeFile(u"shop/b.csv"_s, taobaoFile(ShopFormat::Taobao4, { u"y"_s }));
    f.open();
    f.child<QTabWidget>(u"pgcImport"_s)->setCurrentIndex(1);
    f.setText(u"btnImDir"_s, f.path(u"shop"_s));
    f.check(u"chkImDir_ImageCheck"_s, false);
    f.click(u"cxButton3"_s);
    QCOMPARE(f.gridRows().size(), 2);
    // The dialog is closed, but the job list stays in ImFile.
    f.click(u"cxButton2"_s);
    // Deleted while the list was kept.
    f.store.exec(u"delete from Category where cName = 'b'"_s);

    f.open();
    f.child<QTabWidget>(u"pgcImport"_s)->setCurrentIndex(1);
    f.click(u"cxButton1"_s);
    // A list that names a deleted category is refused before anything is imported.
    QCOMPARE(f.prompts.texts(), QStringList { u"导入列表中的分类已被删除，请重新查询导入文件！"_s });
    QCOMPARE(f.prompts.shown.at(0).icon, UserPrompts::Icon::Information);
    QCOMPARE(f.prompts.shown.at(0).caption, taobaoCaption);
    // Nothing is imported, no category becomes visible, and no progress window is left.
    QCOMPARE(f.count(u"select count(*) from BabyData"_s), 0);
    QCOMPARE(f.count(u"select count(*) from Category where isVisible <> 0"_s), 0);
    QVERIFY(!DialogFixture::windowOpen(u"MulProgressFrm"_s));
}

void TestImportDialog::settingsSurviveCloseAndReopen()
{
    DialogFixture f;
    f.store.addCategory(u"有"_s);
    f.open();
    QCOMPARE(f.text(u"edtImDir_SubSufDef"_s), QString()); // the settings' default replaces the form's text
    f.child<QTabWidget>(u"pgcImport"_s)->setCurrentIndex(1);
    // pgcImportDir is the folder page's own tab widget.
    f.child<QTabWidget>(u"pgcImportDir"_s)->setCurrentIndex(1);
    f.check(u"rbImFile_CatExi"_s);
    f.check(u"chkImFile_CatRep"_s);
    f.setText(u"btnImFile"_s, u"x.csv"_s);
    f.check(u"chkImFile_ImageCheck"_s, false);
    f.setText(u"btnImFile_ImageDir"_s, u"pics"_s);
    f.setText(u"btnImDir"_s, u"dir"_s);
    f.setText(u"edtImDir_SubPreDef"_s, u"p_"_s);
    f.setText(u"edtImDir_SubSufDef"_s, u"_s"_s);
    f.setText(u"btnImDir_ImageDir"_s, u"given"_s);
    f.check(u"rbImDir_CatExi"_s);
    f.check(u"RgImDir_Range2"_s);
    f.check(u"chkImDir_CatRep"_s);
    f.check(u"rbImDir_ImageDirGiven"_s);
    f.check(u"chkImDir_ImageCheck"_s, false);
    // Closing with cxButton2 writes the settings and gives Rejected.
    f.click(u"cxButton2"_s);
    QVERIFY(!f.dialog->isVisible());
    QCOMPARE(f.dialog->result(), int(QDialog::Rejected));

    Settings file;
    // The settings are loaded again from the file's import group, not taken from the dialog.
    QVERIFY(file.LoadSettings(ImportGroup));
    QCOMPARE(file.value(Setting::ImportPageIndex), 1);
    QCOMPARE(file.value(Setting::ImportDirPageIndex), 1);
    // 1 after the file page's existing-category radio was checked.
    QCOMPARE(file.value(Setting::ImCatSel), 1);
    QCOMPARE(file.value(Setting::ImFileName), u"x.csv"_s);
    QCOMPARE(file.value(Setting::ImImageCheck), false);
    // 2 for RgImDir_Range2.
    QCOMPARE(file.value(Setting::ImDir_Range), 2);
    QCOMPARE(file.value(Setting::ImDir_ImageDirGiven), true);
    QCOMPARE(file.value(Setting::ImDir_ImageDirSame), false);
    // Read from the file, not from the window's memory.
    f.window().settings() = Settings();
    QVERIFY(f.prompts.shown.isEmpty());

    f.open();
    QCOMPARE(f.child<QTabWidget>(u"pgcImport"_s)->currentIndex(), 1);
    QCOMPARE(f.child<QTabWidget>(u"pgcImportDir"_s)->currentIndex(), 1);
    for (const QString &on : { u"rbImFile_CatExi"_s, u"chkImFile_CatRep"_s, u"rbImDir_CatExi"_s, u"RgImDir_Range2"_s,
             u"chkImDir_CatRep"_s, u"rbImDir_ImageDirGiven"_s })
        QVERIFY2(f.checked(on), qPrintable(on));
    for (const QString &off : { u"chkImFile_ImageCheck"_s, u"chkImDir_ImageCheck"_s, u"rbImDir_ImageDirSame"_s })
        QVERIFY2(!f.checked(off), qPrintable(off));
    QCOMPARE(f.text(u"btnImFile"_s), u"x.csv"_s);
    QCOMPARE(f.text(u"btnImFile_ImageDir"_s), u"pics"_s);
    QCOMPARE(f.text(u"btnImDir"_s), u"dir"_s);
    QCOMPARE(f.text(u"edtImDir_SubPreDef"_s), u"p_"_s);
    QCOMPARE(f.text(u"edtImDir_SubSufDef"_s), u"_s"_s);
    QCOMPARE(f.text(u"btnImDir_ImageDir"_s), u"given"_s);
    // The enabling rules follow the restored state.
    QVERIFY(!f.child<QWidget>(u"btnImFile_ImageDir"_s)->isEnabled());
    QVERIFY(f.child<QWidget>(u"cbbImFile_CatExi"_s)->isEnabled());
    QVERIFY(f.child<QWidget>(u"cbbImDir_CatExi"_s)->isEnabled());
    QVERIFY(!f.child<QWidget>(u"GbImDir_ImageDir"_s)->isEnabled());
    QVERIFY(f.prompts.shown.isEmpty());
}

void TestImportDialog::settingsFailuresAreShown()
{
    DialogFixture f;
    // A folder where the settings file should be: it can be neither read nor written.
    QVERIFY(QDir().mkpath(f.store.home.file(u"settings/settings.ini"_s)));
    f.open();
    // Opening shows the load failure at once, with an error icon.
    QCOMPARE(f.prompts.texts(),
        QStringList {
            u"初始化参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！"_s + SupportFooter() });
    QCOMPARE(f.prompts.shown.at(0).icon, UserPrompts::Icon::Error);
    f.prompts.shown.clear();
    // Closing shows the save failure, and the dialog still hides.
    f.click(u"cxButton2"_s);
    QCOMPARE(f.prompts.texts(),
        QStringList { u"保存参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！"_s + SupportFooter() });
    QCOMPARE(f.prompts.shown.at(0).icon, UserPrompts::Icon::Error);
    QVERIFY(!f.dialog->isVisible());
}

void TestImportDialog::launcherOpensDialog_data()
{
    // Columns: the window's command, the format the dialog gets, and its title.
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("caption");
    QTest::newRow("taobao") << u"actImportTB"_s << int(ShopFormat::Taobao4) << taobaoCaption;
    QTest::newRow("paipai") << u"actImportPP"_s << int(ShopFormat::Paipai)
                            << u"导入数据选项—>请选择拍拍助理CSV文件(目录)导入"_s;
}

void TestImportDialog::launcherOpensDialog()
{
    QFETCH(QString, command);
    QFETCH(int, format);
    QFETCH(QString, caption);
    DialogFixture f;
    QPointer<TImportDataFrm> shown;
    QString shownCaption;
    int shownFormat = -1;
    // The command opens the dialog modally, so trigger() returns only after it closes. The
    // zero-delay timer fires inside that modal loop, reads the active modal widget and closes it
    // with cxButton2. A failing QVERIFY here returns from the lambda only.
    QTimer::singleShot(0, this, [&] {
        shown = qobject_cast<TImportDataFrm *>(QApplication::activeModalWidget());
        QVERIFY(shown);
        QCOMPARE(shown->objectName(), u"ImportDataFrm"_s);
        QCOMPARE(shown->parentWidget(), &f.window());
        shownCaption = shown->windowTitle();
        shownFormat = shown->property("Format").toInt();
        shown->findChild<QPushButton *>(u"cxButton2"_s)->click();
    });
    f.trigger(command);
    QCOMPARE(shownCaption, caption);
    QCOMPARE(shownFormat, format);
    // The QPointer is null, so the dialog was deleted once it closed.
    QVERIFY(!shown); // freed after it closed
    // Closing wrote the settings file.
    QVERIFY(QFileInfo(f.store.home.file(u"settings/settings.ini"_s)).isFile());
    QVERIFY(f.prompts.shown.isEmpty());
}

void TestImportDialog::headerFiltersNarrowTheGrid()
{
    DialogFixture f;
    // Each job is 文件路径|导入图片|图片路径|分类|上层分类. b has no picture folder and 导入图片 0, and d has an empty
    // 上层分类.
    const QStringList jobs = { u"/s/a.csv|-1|/s/a|鞋|店"_s, u"/s/b.csv|0||鞋|店"_s, u"/s/c.csv|-1|/s/c|包|店"_s,
        u"/s/d.csv|-1|/s/d|鞋|"_s };
    for (const QString &job : jobs) {
        const QStringList v = job.split(u'|');
        // Rows go straight into ImFile with cID 0, and no scan runs.
        f.store.exec(
            u"insert into ImFile(文件路径, 导入图片, 图片路径, 分类, 上层分类, cID) values(?, ?, ?, ?, ?, 0)"_s,
            { v[0], v[1].toInt(), v[2], v[3], v[4] });
    }
    f.open();
    QTableView *grid = f.child<QTableView>(u"grdImfile"_s);
    auto *header = qobject_cast<FilterHeader *>(grid->horizontalHeader());
    QVERIFY(header);
    const auto rows = [&] {
        QStringList names;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            names << grid->model()->index(row, 1).data().toString().section(u'/', -1);
        return names.join(u',');
    };
    QCOMPARE(rows(), u"a.csv,b.csv,c.csv,d.csv"_s);
    // The whole path is the tooltip of a path cell, which the grid elides in the middle.
    QCOMPARE(grid->model()->index(0, 1).data(Qt::ToolTipRole).toString(), u"/s/a.csv"_s);
    QCOMPARE(grid->textElideMode(), Qt::ElideMiddle);

    // Builds a fresh menu for the column each time and triggers the entry whose text matches; if
    // none matches, it records a failure.
    const auto choose = [&](int column, const QString &entry) {
        std::unique_ptr<QMenu> menu(header->makeMenu(column, grid));
        for (QAction *action : menu->actions()) {
            if (action->text() == entry) {
                action->trigger();
                return;
            }
        }
        QTest::qFail(qPrintable(u"no entry "_s + entry), __FILE__, __LINE__);
    };
    // Every column has its button; a value of one column, then of another, add up.
    std::unique_ptr<QMenu> category(header->makeMenu(4, grid));
    QStringList entries;
    for (QAction *action : category->actions())
        entries << action->text();
    // The fixed entries: all, blank and non-blank, then an empty-text entry, then the column's
    // distinct values.
    QCOMPARE(entries, (QStringList { u"(全部)"_s, u"(空白)"_s, u"(非空白)"_s, QString(), u"包"_s, u"鞋"_s }));
    // 分类 = 鞋 keeps a, b and d.
    choose(4, u"鞋"_s);
    QCOMPARE(rows(), u"a.csv,b.csv,d.csv"_s);
    // The 导入图片 filter adds to the first one and drops b, which is unchecked.
    choose(2, u"勾选"_s);
    QCOMPARE(rows(), u"a.csv,d.csv"_s);
    // A blank 上层分类 leaves only d.
    choose(5, u"(空白)"_s);
    QCOMPARE(rows(), u"d.csv"_s);
    // A new menu for column 5 shows (空白), its second entry, as checked.
    QVERIFY(header->makeMenu(5, grid)->actions().at(1)->isChecked());
    // Column 5 goes back to all, and the 图片路径 non-blank filter then gives a and d, because b is
    // still excluded by the 导入图片 filter.
    choose(5, u"(全部)"_s);
    choose(3, u"(非空白)"_s);
    QCOMPARE(rows(), u"a.csv,d.csv"_s);

    // An edit in the narrowed grid is stored on its own row.
    grid->model()->setData(grid->model()->index(1, 4), u"靴"_s);
    QCOMPARE(f.store.value(u"select 分类 from ImFile where 文件路径 = '/s/d.csv'"_s), u"靴"_s);
    QCOMPARE(rows(), u"a.csv"_s); // no longer 鞋

    // The list itself keeps every row, and a press on a button opens the list.
    QCOMPARE(f.count(u"select count(*) from ImFile"_s), 4);
    // A press on column 1's filter button opens the pmFilter popup.
    const QPoint button = header->buttonRect(1).center();
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, button);
    QMenu *open = nullptr;
    QTRY_VERIFY((open = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    QCOMPARE(open->objectName(), u"pmFilter"_s);
    open->close();
    QVERIFY(f.prompts.shown.isEmpty());
}

QTEST_MAIN(TestImportDialog)
#include "tst_importdialog.moc"
