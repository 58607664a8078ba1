// Every screen of the program with sample data: the main window, each dialog,
// each question box and the file dialogs. Each is checked for clipped texts;
// with SHOPCSV_SCREENSHOTS naming a folder, each is also saved there as a PNG
// (scripts/screenshot --all).

#include "WindowFixture.h"
#include "core/config/Settings.h"
#include "core/config/TextCodec.h"
#include "gui/app/ItemPictures.h"
#include "gui/app/QtTranslations.h"
#include "gui/dialogs/QtUserPrompts.h"
#include "gui/dialogs/TMulProgressFrm.h"
#include "gui/dialogs/TMyMessageDlgFrm.h"
#include "gui/dialogs/TProgressFrm.h"
#include "gui/export/TExportDataFrm.h"
#include "gui/import/TImportDataFrm.h"
#include "gui/store/TSetDBFrm.h"
#include "gui/widgets/JobGridFilter.h"
#include "gui/widgets/PictureStrip.h"
#include "gui/widgets/PictureTip.h"
#include "gui/widgets/WindowLook.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTreeWidget>

using namespace shopcsv;
using namespace Qt::StringLiterals;

namespace {

// The texts of the controls in sight that do not fit their room.
QStringList clippedTexts(QWidget &window)
{
    // Each entry reads "objectName: text", for every widget whose text does not fit the room it
    // has.
    QStringList clipped;
    const auto report
        = [&clipped](const QWidget *widget, const QString &text) { clipped << widget->objectName() + u": "_s + text; };
    // findChildren searches the whole tree, so widgets on every page and in every group are
    // checked.
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        // Controls hidden within the window, such as those on other tab pages, and zero-width ones
        // are skipped.
        if (!widget->isVisibleTo(&window) || widget->width() <= 0)
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            // Labels with no text, or with a picture, have nothing to clip.
            if (label->text().isEmpty() || !label->pixmap().isNull())
                continue;
            // A wrapped label is clipped when the height it needs at its width is more than it
            // has; an unwrapped one is clipped when its hint is over one pixel wider, which leaves
            // a pixel for rounding.
            if (label->wordWrap() ? label->heightForWidth(label->width()) > label->height()
                                  : label->sizeHint().width() > label->width() + 1)
                report(label, label->text());
        } else if (qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget)) {
            // Check boxes and radio buttons are judged by their size hint with the same one-pixel
            // slack; both are QAbstractButton, so the cast is sound.
            if (widget->sizeHint().width() > widget->width() + 1)
                report(widget, static_cast<QAbstractButton *>(widget)->text());
        } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
            // The ampersand is not drawn, and 6 pixels are kept for the frame: text 100 pixels
            // wide needs a button of at least 106.
            const QString text = QString(button->text()).remove(u'&');
            if (button->fontMetrics().horizontalAdvance(text) + 6 > button->width())
                report(button, text);
        } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
            // A group title needs 16 pixels beyond its text for the frame's indent.
            if (group->fontMetrics().horizontalAdvance(group->title()) + 16 > group->width())
                report(group, group->title());
        } else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                // Each tab's text, without ampersands, needs 8 pixels beyond itself within its tab
                // rectangle.
                if (tabs->fontMetrics().horizontalAdvance(QString(tabs->tabText(i)).remove(u'&')) + 8
                    > tabs->tabRect(i).width())
                    report(tabs, tabs->tabText(i));
            }
        } else if (auto *memo = qobject_cast<QTextEdit *>(widget)) {
            // Only read-only memos count; a vertical scroll range above 0 means lines out of
            // sight, and the first 20 characters name the memo.
            if (memo->isReadOnly() && memo->verticalScrollBar()->maximum() > 0)
                report(memo, memo->toPlainText().left(20));
        }
    }
    return clipped;
}

// Checks each window for clipped texts and, when SHOPCSV_SCREENSHOTS names a folder, saves its
// picture there; with the variable empty, only the checks run.
class Shots
{
public:
    Shots()
        : m_folder(qEnvironmentVariable("SHOPCSV_SCREENSHOTS"))
    {
        // mkpath creates the whole folder chain and succeeds if it already exists.
        if (!m_folder.isEmpty())
            QDir().mkpath(m_folder);
    }

    // Shows the window, checks it and saves its picture.
    void take(QWidget &window, const QString &name)
    {
        // Windows already on screen, such as popped-up menus, are not shown again.
        if (!window.isVisible())
            window.show();
        // qFail records a failure under this file and line; take goes on, so the picture is still
        // saved.
        if (!QTest::qWaitForWindowExposed(&window))
            QTest::qFail(qPrintable(u"not shown: "_s + name), __FILE__, __LINE__);
        // Lets pending layout and paint events run before sizes are measured.
        QCoreApplication::processEvents();
        const QStringList clipped = clippedTexts(window);
        if (!clipped.isEmpty())
            QTest::qFail(qPrintable(name + u" clips "_s + clipped.join(u"; "_s)), __FILE__, __LINE__);
        if (!m_folder.isEmpty())
            window.grab().save(QDir(m_folder).filePath(name + u".png"_s));
    }

    // A question or message box as the program shows it.
    void takeBox(QWidget *parent, const test::ScriptedPrompts::Shown &shown, const QString &name)
    {
        // Asking prompts keep their buttons; any other kind is shown with a single OK button.
        const QMessageBox::StandardButtons buttons = shown.kind == u"ask" ? shown.buttons : QMessageBox::Ok;
        std::unique_ptr<QMessageBox> box
            = QtUserPrompts::makeMessageBox(parent, shown.caption, shown.text, buttons, shown.icon);
        // Non-modal, so take can show the box and return instead of blocking in exec.
        box->setModal(false);
        take(*box, name);
        box->close();
    }

private:
    QString m_folder;
};

const QString women = u"女装"_s;

// Category ids created by fillShop; 0 until it fills them.
struct Sample
{
    qint64 women = 0, dresses = 0, men = 0;
};

// A product photo stand-in: a gradient with a shape and a word on it.
void samplePicture(const QString &path, const QColor &colour, const QString &word)
{
    // A square 480 by 480 picture, saved as JPG at the given path.
    QImage image(480, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    // Diagonal gradient from a lighter tint at the top left to the colour itself at the bottom
    // right.
    QLinearGradient shade(0, 0, 480, 480);
    shade.setColorAt(0, colour.lighter(160));
    shade.setColorAt(1, colour);
    painter.fillRect(image.rect(), shade);
    painter.setRenderHint(QPainter::Antialiasing);
    // A half-transparent white disc behind the word.
    painter.setBrush(QColor(255, 255, 255, 150));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(90, 70, 300, 300));
    painter.setPen(colour.darker(180));
    painter.setFont(SongFont(120));
    painter.drawText(image.rect(), Qt::AlignCenter, word);
    painter.end();
    // The folder is created first because QImage::save does not create directories.
    QDir().mkpath(QFileInfo(path).absolutePath());
    image.save(path, "JPG");
}

// A small shop: 女装 (imported from a Taobao file, shown as Taobao) with the
// child 连衣裙, and 男装 with common rows only.
Sample fillShop(test::WindowFixture &f)
{
    Sample s;
    s.women = f.store.addCategory(u"女装"_s, 0, true, u"/home/卖家/淘宝助理/2026年春季上新/女装/女装.csv"_s);
    s.dresses = f.store.addCategory(u"连衣裙"_s, s.women);
    s.men = f.store.addCategory(u"男装"_s);
    f.store.exec(u"update Category set tID = 2 where cID = ?"_s, { s.women });
    // Six rows in 女装 and 连衣裙 also get a Taobao copy in BabyData; the two 男装 rows exist in BaseData
    // only.
    const struct
    {
        qint64 category;
        const char16_t *name;
        const char16_t *price;
        int count;
        const char16_t *city;
        bool taobao;
    } items[] = {
        { s.women, u"夏季新款雪纺连衣裙", u"129.00", 35, u"杭州", true },
        { s.women, u"韩版修身长袖衬衫", u"89.00", 120, u"杭州", true },
        { s.women, u"纯棉条纹T恤", u"49.90", 300, u"宁波", true },
        { s.women, u"高腰阔腿牛仔裤", u"159.00", 42, u"杭州", true },
        { s.women, u"真丝印花丝巾", u"68.00", 18, u"湖州", true },
        { s.dresses, u"碎花吊带长裙", u"139.00", 26, u"杭州", true },
        { s.men, u"商务休闲夹克", u"299.00", 25, u"温州", false },
        { s.men, u"纯棉POLO衫", u"79.00", 88, u"温州", false },
    };
    // Counts items from 1; it names the description and picture files and the SKU, and picks the
    // colour and the selection flag.
    int n = 0;
    // Each item names up to three pictures; the third of the shirt is not in the store.
    const QColor colours[] = { QColor(230, 120, 150), QColor(90, 150, 220), QColor(120, 190, 120), QColor(70, 90, 160),
        QColor(220, 170, 60), QColor(200, 110, 200), QColor(120, 110, 90), QColor(60, 160, 170) };
    for (const auto &item : items) {
        const QString name = QString::fromUtf16(item.name);
        // Each description is written as desc/<n>.htm in the local text encoding, and the returned
        // path goes into the row.
        const QString desc = f.store.home.writeFile(u"desc/%1.htm"_s.arg(++n),
            EncodeLocalText(u"<p><b>%1</b></p><p>正品保证，当天发货。面料柔软透气，做工精细。</p>"_s.arg(name)));
        // 选择 is -1 for items 1, 4 and 7 (n % 3 == 1) and 0 for the rest, so both states appear.
        f.store.exec(u"insert into BaseData(商品名称, 商品数量, 商品价格, 商品描述, 市, cID, 选择, 商家编码) "
                     u"values(?, ?, ?, ?, ?, ?, ?, ?)"_s,
            { name, item.count, QString::fromUtf16(item.price), desc, QString::fromUtf16(item.city), item.category,
                n % 3 == 1 ? -1 : 0, u"SKU-%1"_s.arg(n) });
        // The new row's id is read as the largest bID.
        const qint64 id = f.store.value(u"select max(bID) from BaseData"_s).toLongLong();
        QStringList pictures;
        // Items 1 and 2 get three pictures, the rest one; names run pic<n>-<k>, such as pic2-3.
        for (int k = 1; k <= (n <= 2 ? 3 : 1); ++k) {
            pictures << u"pic%1-%2"_s.arg(n).arg(k);
            // No file is made for pic2-3, so exactly one picture is missing, which the footer's
            // "缺图: 1" counts.
            if (!(n == 2 && k == 3))
                samplePicture(f.store.home.file(u"images/"_s + pictures.constLast() + u".jpg"_s),
                    colours[(n - 1) % 8].darker(100 + 25 * (k - 1)), name.left(2));
        }
        // Padding to five entries keeps at(1) and at(2) valid for items with one picture.
        while (pictures.size() < 5)
            pictures << QString();
        f.store.exec(u"update BaseData set 图片1 = ?, 图片2 = ?, 图片3 = ? where bID = ?"_s,
            { pictures.at(0), pictures.at(1), pictures.at(2), id });
        if (item.taobao)
            f.store.exec(u"insert into BabyData(宝贝名称, 宝贝价格, 宝贝数量, 城市, 省, 宝贝描述, 开始时间, bID, cID, "
                         u"选择, 商家编码) values(?, ?, ?, ?, '浙江', ?, '2009-6-1 10:00:00', ?, ?, ?, ?)"_s,
                { name, QString::fromUtf16(item.price), item.count, QString::fromUtf16(item.city), desc, id,
                    item.category, n % 3 == 1 ? -1 : 0, u"SKU-%1"_s.arg(n) });
        // Builds 新图片 as "<picture>:1:0:|;" per picture: item 1 gives
        // "pic1-1:1:0:|;pic1-2:1:0:|;pic1-3:1:0:|;".
        QString list;
        for (const QString &picture : pictures) {
            if (!picture.isEmpty())
                list += picture + u":1:0:|;"_s;
        }
        if (item.taobao)
            f.store.exec(u"update BabyData set 图片1 = ?, 图片2 = ?, 图片3 = ?, 新图片 = ? where bID = ?"_s,
                { pictures.at(0), pictures.at(1), pictures.at(2), list, id });
    }
    return s;
}

// Shows a popup menu of the window and returns it for its picture.
void takeMenu(Shots &shots, QMenu &menu, QWidget &at, const QString &name)
{
    // Pops up 40 pixels in from the widget's top left, in global coordinates.
    menu.popup(at.mapToGlobal(QPoint(40, 40)));
    shots.take(menu, name);
    menu.close();
}

QString longPath()
{
    // 120 'a' characters make a path that no dialog can show on one line.
    return QDir::toNativeSeparators(
        u"/home/卖家/店铺数据/2026年春季上新/女装/连衣裙/雪纺/"_s + QString(120, u'a') + u"/夏季新款雪纺连衣裙.csv"_s);
}

} // namespace

class TestScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void mainWindow();
    void categoryDialogAndQuestions();
    void importDialog();
    void exportDialog();
    void smallWindows();
    void fileDialogs();
};

void TestScreens::initTestCase()
{
    // As the program starts: Qt's own texts in Chinese, where they are installed.
    InstallChineseQtTexts(*qApp);
}

void TestScreens::mainWindow()
{
    // Shot order: the main window with the Baby grid, its two menus, the common grid's picture
    // cells and tip, the filter, then the Paipai footer note.
    Shots shots;
    test::WindowFixture f;
    const Sample s = fillShop(f);
    TMainFrm &w = f.start();
    f.trigger(u"actBrowseTB"_s);
    ItemTableView *baby = f.view(u"cxgrdbtblvw_Baby"_s);
    baby->setCurrentIndex(baby->model()->index(1, 1));
    w.show();
    // Sent straight to the window, so the status bar shows the export action's tip in the picture.
    QStatusTipEvent hint(f.action(u"actExportDat"_s)->statusTip());
    QApplication::sendEvent(&w, &hint);
    // The shirt's pictures beside its description, one of them missing; the footer counts it.
    QTRY_COMPARE(f.grid()->footer(GridLevel::Baby)->missingLabel()->text(), u"缺图: 1"_s);
    // Waits until the thumbnail of every picture that exists is cached, then repaints the strip so
    // the picture shows them.
    const auto thumbnailsShown = [&w] {
        for (PictureFrame *frame : w.pictureStrip()->frames()) {
            if (!frame->isMissing())
                QTRY_VERIFY(w.itemPictures().thumbnails().thumbnail(frame->picture().file).has_value());
        }
        w.pictureStrip()->repaint();
    };
    thumbnailsShown();
    shots.take(w, u"01-main-window"_s);
    takeMenu(shots, *w.findChild<QMenu *>(u"pmGrid"_s), *f.view(u"cxgrdbtblvw_Baby"_s), u"02-menu-grid"_s);
    takeMenu(shots, *w.findChild<QMenu *>(u"pmCat"_s), *f.tree(), u"03-menu-category"_s);

    // The common grid's picture columns: the missing one in the warning colour; a picture's
    // thumbnail over its cell.
    f.trigger(u"actBrowseBase"_s);
    ItemTableView *base = f.view(u"cxgrdbtblvw_Base"_s);
    // Row 3 is made current, and the view scrolls to the 图片5 column so the picture columns are in
    // sight.
    base->setCurrentIndex(base->model()->index(3, 1));
    base->scrollTo(base->model()->index(3, base->columnOf(u"图片5"_s)));
    QTRY_COMPARE(f.grid()->footer(GridLevel::Base)->missingLabel()->text(), u"缺图: 1"_s);
    thumbnailsShown();
    shots.take(w, u"05-main-window-picture-cells"_s);
    // The first picture cell of row 0; its file must have a cached thumbnail before the tip can
    // show it.
    const QModelIndex picture = base->model()->index(0, base->columnOf(u"图片1"_s));
    const QString file = w.itemPictures().store(ShopFormat::Common).fileOf(picture.data().toString());
    QTRY_VERIFY(w.itemPictures().thumbnails().thumbnail(file).has_value());
    const QPoint at = base->visualRect(picture).center();
    QHelpEvent tip(QEvent::ToolTip, at, base->viewport()->mapToGlobal(at));
    // The cursor is moved over the cell and given 50 ms before the tooltip event is sent to the
    // viewport, where the grid receives it.
    QCursor::setPos(tip.globalPos());
    QTest::qWait(50);
    QApplication::sendEvent(base->viewport(), &tip);
    QTRY_VERIFY(PictureTip::shown());
    shots.take(*PictureTip::shown(), u"06-picture-tip"_s);
    PictureTip::hideTip();
    // Scrolls back so later shots start at the first column.
    base->horizontalScrollBar()->setValue(0);

    // The filter above the grid: the items whose name holds 连衣裙.
    f.trigger(u"actBrowseTB"_s);
    w.filterField()->setText(u"连衣裙"_s);
    thumbnailsShown();
    shots.take(w, u"07-main-window-filter"_s);
    // Cleared so the filter does not carry into the next view.
    w.filterField()->clear();

    // 男装 has common rows only: the Paipai view says how to fill it.
    f.trigger(u"actBrowsePP"_s);
    f.selectCategory(s.men);
    shots.take(w, u"04-main-window-footer-note"_s);
}

void TestScreens::categoryDialogAndQuestions()
{
    Shots shots;
    test::WindowFixture f;
    const Sample s = fillShop(f);
    // A third-level category under 连衣裙, used for the two-levels message.
    const qint64 deepest = f.store.addCategory(u"长裙"_s, s.dresses);
    TMainFrm &w = f.start();
    w.show();

    // Called when the category dialog opens: it is pictured and rejected, so the trigger below
    // returns.
    test::whenCategoryDialogOpens([&shots](TEditCatFrm &dialog) {
        shots.take(dialog, u"10-category-dialog"_s);
        dialog.reject();
    });
    f.trigger(u"ActCatEdit"_s);

    // The questions and messages of the window, as the program shows them.
    const struct
    {
        const char *command;
        const char *name;
    } questions[] = {
        { "ActCatDel", "11-question-delete-category" },
        { "ActCatClear", "12-question-clear-category" },
        { "actDeleteItems", "13-question-delete-items" },
    };
    for (const auto &question : questions) {
        // No is queued before each command, so nothing is deleted or cleared; the prompt it
        // recorded is rebuilt as a real box for the picture.
        f.prompts.answer(QMessageBox::No);
        f.trigger(QString::fromLatin1(question.command));
        shots.takeBox(&w, f.prompts.shown.constLast(), QString::fromLatin1(question.name));
    }
    // A category two levels down cannot have children.
    f.selectCategory(deepest);
    // Asking for a child of the deepest category gives the message pictured next.
    f.trigger(u"ActCatChild"_s);
    shots.takeBox(&w, f.prompts.shown.constLast(), u"14-message-two-levels"_s);

    // What the start-up and the export show; their texts are composed by the program.
    test::ScriptedPrompts::Shown fatal { u"ask"_s, w.windowTitle(),
        u"打开数据库失败，错误信息：\r\nfile is not a database\r\n\r\n"
        u"请重试该功能，如果仍然出现该问题，请联系我们协助解决！"_s,
        UserPrompts::Icon::Question, QMessageBox::Yes | QMessageBox::No };
    shots.takeBox(nullptr, fatal, u"15-question-startup-failure"_s);
    test::ScriptedPrompts::Shown existing { u"ask"_s, u"导出数据选项"_s,
        u"当前文件已经存在，导出将重写或者合并该文件！\r\n下载之前，建议将该文件转移到其它位置或者重命名该名件。\r\n\r"
        u"\n"
        u"选择“是”：将重写已有文件，该文件原有内容将丢失。\r\n选择“否”：将合并已有文件，数据将会追加到该文件末尾。\r\n"
        u"选择“取消”：暂时退出不下载。"_s,
        UserPrompts::Icon::Information, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel };
    shots.takeBox(&w, existing, u"16-question-existing-file"_s);
    test::ScriptedPrompts::Shown done { u"ask"_s, u"导出数据选项"_s, u"导出成功，是否打开查看导出文件？"_s,
        UserPrompts::Icon::Question, QMessageBox::Yes | QMessageBox::No };
    shots.takeBox(&w, done, u"17-question-open-folder"_s);
}

void TestScreens::importDialog()
{
    Shots shots;
    test::WindowFixture f;
    fillShop(f);
    // Three import jobs: the picture folder is the path without ".csv" and the category is the
    // file name without it, so ".../男装/夹克.csv" gives ".../男装/夹克" and "夹克".
    const QStringList jobs
        = { longPath(), u"/home/卖家/淘宝助理/男装/夹克.csv"_s, u"/home/卖家/淘宝助理/男装/衬衫.csv"_s };
    for (const QString &job : jobs)
        f.store.exec(
            u"insert into ImFile(文件路径, 导入图片, 图片路径, 分类, 上层分类, cID) values(?, -1, ?, ?, '店铺', 0)"_s,
            { job, job.chopped(4), job.section(u'/', -1).chopped(4) });
    TMainFrm &w = f.start();
    w.show();
    // Built directly on the main window's data, settings and prompts, rather than through its
    // command.
    TImportDataFrm dialog(w.dm(), w.settings(), w.prompts(), &w);
    dialog.setWindowTitle(u"导入数据选项—>请选择淘宝助理CSV文件(目录)导入"_s);
    auto *pages = dialog.findChild<QTabWidget *>(u"pgcImport"_s);
    pages->setCurrentIndex(0);
    dialog.findChild<QLineEdit *>(u"btnImFile"_s)->setText(u"/home/卖家/淘宝助理/女装.csv"_s);
    shots.take(dialog, u"20-import-file"_s);
    pages->setCurrentIndex(1);
    auto *inner = dialog.findChild<QTabWidget *>(u"pgcImportDir"_s);
    inner->setCurrentIndex(0);
    shots.take(dialog, u"21-import-folder"_s);
    inner->setCurrentIndex(1);
    shots.take(dialog, u"22-import-folder-pictures"_s);
    auto *grid = dialog.findChild<QTableView *>(u"grdImfile"_s);
    auto *header = static_cast<FilterHeader *>(grid->horizontalHeader());
    // The filter list of column 5, owned here and popped up below that column's header button.
    std::unique_ptr<QMenu> menu(header->makeMenu(5, grid));
    menu->popup(grid->mapToGlobal(header->buttonRect(5).bottomLeft()));
    shots.take(*menu, u"23-import-filter-list"_s);
    menu->actions().at(4)->trigger(); // the first value
    menu->close();
    shots.take(dialog, u"24-import-filtered"_s);
    dialog.reject();
}

void TestScreens::exportDialog()
{
    Shots shots;
    test::WindowFixture f;
    const Sample s = fillShop(f);
    // Two export jobs: one for 女装 with the long path, and one for 连衣裙 under 女装.
    f.store.exec(
        u"insert into ExFile(文件路径, 导出图片, 图片路径, 分类, 上层分类, cID) values(?, -1, ?, '女装', '', ?)"_s,
        { longPath(), longPath().chopped(4), s.women });
    f.store.exec(u"insert into ExFile(文件路径, 导出图片, 图片路径, 分类, 上层分类, cID) "
                 u"values('/home/卖家/导出/女装/连衣裙.csv', -1, '/home/卖家/导出/女装/连衣裙', '连衣裙', '女装', ?)"_s,
        { s.dresses });
    TMainFrm &w = f.start();
    w.show();
    TExportDataFrm dialog(w.dm(), w.settings(), f.prompts, s.women, &w);
    auto *pages = dialog.findChild<QTabWidget *>(u"pgcExport"_s);
    pages->setCurrentIndex(0);
    shots.take(dialog, u"30-export-single"_s);
    pages->setCurrentIndex(1);
    auto *tree = dialog.findChild<QTreeWidget *>(u"cxTreeView"_s);
    // Selects the first category and adds it, so the many-files pages list a job.
    tree->topLevelItem(0)->setSelected(true);
    dialog.findChild<QPushButton *>(u"btnAddCat"_s)->click();
    dialog.findChild<QLineEdit *>(u"btnExDir"_s)->setText(u"/home/卖家/导出"_s);
    auto *inner = dialog.findChild<QTabWidget *>(u"pgcExportDir"_s);
    const char *innerNames[]
        = { "31-export-many-categories", "32-export-many-subcategories", "33-export-many-pictures" };
    for (int i = 0; i < inner->count(); ++i) {
        inner->setCurrentIndex(i);
        shots.take(dialog, QString::fromLatin1(innerNames[i]));
    }
    // The picker shows every caption whole, without scrolling sideways.
    QCOMPARE(tree->horizontalScrollBar()->maximum(), 0);
    dialog.reject();
}

void TestScreens::smallWindows()
{
    Shots shots;
    {
        // Each window lives in its own block and is destroyed before the next is built.
        TMyMessageDlgFrm question;
        question.setText(u"将要导出的文件：\r\n"_s + longPath()
            + u"\r\n\r\n已经存在，导出时是否重写、合并还是忽略该文件？\r\n\r\n"
              u"选择“全部”将对所有已存在的文件执行同样的操作。\r\n\r\n"
              u"导出之前，建议将已存在的文件转移到其它位置或者重命名文件。"_s);
        shots.take(question, u"40-question-existing-files"_s);
    }
    {
        TProgressFrm progress;
        progress.setWindowTitle(u"正在导入数据..."_s);
        progress.sink().setMaximum(120);
        progress.sink().setPosition(45);
        progress.sink().setText(u"当前/总数：45/120   共转移图片 88 张"_s);
        shots.take(progress, u"41-progress"_s);
    }
    {
        TMulProgressFrm progress;
        progress.setWindowTitle(u"正在导出数据..."_s);
        progress.runSink().setMaximum(3);
        progress.runSink().setPosition(1);
        progress.runSink().setText(u"正在导出文件(当前/总数：1/3):\r\n/home/卖家/导出/女装.csv"_s);
        progress.fileSink().setMaximum(50);
        progress.fileSink().setPosition(20);
        progress.fileSink().setText(u"当前/总数：20/50"_s);
        shots.take(progress, u"42-progress-many"_s);
    }
    {
        test::WindowFixture f;
        TMainFrm &w = f.start();
        TSetDBFrm setDb(w.dm(), w.settings(), f.prompts, {}, &w);
        shots.take(setDb, u"43-database-settings"_s);
        // No is queued before Connect, so the reconnect question is recorded but declined.
        f.prompts.answer(QMessageBox::No);
        setDb.findChild<QPushButton *>(u"btnConnect"_s)->click();
        shots.takeBox(&setDb, f.prompts.shown.constLast(), u"44-question-reconnect"_s);
        std::unique_ptr<QInputDialog> password = QtUserPrompts::makePasswordDialog(&setDb, setDb.windowTitle(),
            u"请输入数据库服务器 db.example.lan:5432 上的数据库“shop”用户“seller”的密码："_s);
        // Non-modal, so the dialog can be shown and pictured without blocking.
        password->setModal(false);
        shots.take(*password, u"45-server-password"_s);
        // The password must be typed hidden.
        QCOMPARE(password->textEchoMode(), QLineEdit::Password);
        password->close();
    }
}

void TestScreens::fileDialogs()
{
    Shots shots;
    test::TestHome home;
    // Two CSV files give the file dialogs something to list.
    home.writeFile(u"淘宝助理/女装.csv"_s, "x");
    home.writeFile(u"淘宝助理/男装.csv"_s, "x");
    const struct
    {
        QtUserPrompts::FileKind kind;
        const char *name;
        QString accept;
    } kinds[] = {
        { QtUserPrompts::FileKind::Open, "50-file-open", u"打开(&O)"_s },
        { QtUserPrompts::FileKind::Save, "51-file-save", u"保存(&S)"_s },
        { QtUserPrompts::FileKind::Folder, "52-folder", u"选择(&S)"_s },
    };
    for (const auto &entry : kinds) {
        // Each kind opens at 女装.csv with the CSV filter.
        std::unique_ptr<QFileDialog> dialog = QtUserPrompts::makeFileDialog(
            nullptr, entry.kind, {}, home.file(u"淘宝助理/女装.csv"_s), CsvFileFilter());
        dialog->setModal(false);
        shots.take(*dialog, QString::fromLatin1(entry.name));
        // Chinese whatever the desktop's language, with Qt's translation or without.
        QCOMPARE(dialog->labelText(QFileDialog::LookIn), u"查找范围:"_s);
        QCOMPARE(dialog->labelText(QFileDialog::Reject), u"取消"_s);
        QCOMPARE(dialog->labelText(QFileDialog::Accept), entry.accept);
        // The dialog must be Qt's own, not the desktop's, for the labels above to be checked.
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        dialog->close();
    }
}

QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
