// Seeing and finding items in the main window: the name filter above the
// grid, the pictures beside the description, the marks and tips of the
// picture cells, and the footer's count of the items that lack a picture.

#include "WindowFixture.h"
#include "gui/app/ItemPictures.h"
#include "gui/app/PictureCellDelegate.h"
#include "gui/widgets/PictureStrip.h"
#include "gui/widgets/PictureTip.h"

#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QToolTip>

using namespace shopcsv;
using namespace Qt::StringLiterals;

class TestFindingItems : public QObject
{
    Q_OBJECT
private slots:
    void filterNarrowsTheShownView_data();
    void filterNarrowsTheShownView();
    void commandsActOnWhatTheFilterShows();
    void filterFollowsTheViewAndTheCategory();
    void ctrlFTakesTheFocusToTheFilter();
    void footerCountsItemsLackingPictures();
    void tickTheItemsLackingPictures();
    void previewShowsTheFocusedItemsPictures();
    void gridMarksAndTipsPictureCells();
    void pictureListCellTipsAllItsPictures();
};

namespace {

// The six names give each row of filterNarrowsTheShownView_data a known subset to match: a quote
// and double quotes, a percent sign, an underscore beside the look-alike "aXb", mixed case, and
// Chinese text. namedItems writes name i to item i, so the expected lists keep this order.
const QStringList shopNames
    = { u"O'Brien \"quoted\" 衬衫"_s, u"100% cotton"_s, u"a_b"_s, u"aXb"_s, u"Cotton shirt"_s, u"纯棉T恤"_s };

// A common category holding the names above; returns it.
qint64 namedItems(test::WindowFixture &f)
{
    // Six items are added to one new category, and their names are then overwritten from
    // shopNames.
    const qint64 category = f.store.addCategory(u"一"_s);
    f.addItems(category, int(shopNames.size()), u"x"_s, true);
    // Name i goes to the row with bID equal to min(bID) + i. This relies on the six new items
    // having consecutive bIDs that start at the smallest bID in BaseData.
    for (qsizetype i = 0; i < shopNames.size(); ++i) {
        // Both tables get the same name, but in different columns: 商品名称 in BaseData and 宝贝名称 in
        // BabyData. The comparison turns the pointer into a std::string_view, so it compares text
        // rather than addresses.
        for (const char *table : { "BaseData", "BabyData" })
            f.store.exec(u"update %1 set %2 = ? where bID = ?"_s.arg(QString::fromLatin1(table),
                             table == std::string_view("BaseData") ? u"商品名称"_s : u"宝贝名称"_s),
                { shopNames.at(i), f.store.value(u"select min(bID) from BaseData"_s).toLongLong() + i });
    }
    return category;
}

// Reads one column's display text from each model row, in view order. The result shows exactly
// what the filter leaves visible, and in the order it shows it.
QStringList shownNames(ItemTableView *view, const QString &nameField)
{
    QStringList names;
    // The column is looked up by field name, so the helper works for both the Base and the Baby
    // grid.
    const int column = view->columnOf(nameField);
    for (int row = 0; row < view->model()->rowCount(); ++row)
        names << view->model()->index(row, column).data().toString();
    return names;
}

// A picture file of the store that decodes.
void putPicture(const test::TestHome &home, const QString &name)
{
    // The image is 400×300. The thumbnail tests expect 160×120, which keeps the same 4:3 ratio.
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    home.writeFile(u"images/"_s + name + u".jpg"_s, {});
    // On failure, QVERIFY returns from this helper only. The failure is still recorded against the
    // running test.
    QVERIFY(image.save(home.file(u"images/"_s + name + u".jpg"_s), "JPG"));
}

// Types the text key by key, as from a keyboard (shortcuts see each key first).
void typeInto(QWidget *field, const QString &text)
{
    // Each character becomes one key event, so the filter sees the text grow one character at a
    // time.
    for (const QChar c : text) {
        // ASCII characters go through keyClick with their char. Any other character is sent as
        // Key_unknown carrying the character as its text, so the field still inserts it.
        if (c.unicode() < 0x80)
            QTest::keyClick(field, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QLabel *missingLabel(test::WindowFixture &f, GridLevel level)
{
    return f.grid()->footer(level)->missingLabel();
}

} // namespace

// Each row pairs the typed text with the names expected in the Base grid, in item order.
void TestFindingItems::filterNarrowsTheShownView_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    // Matching ignores case: "COTTON" finds "100% cotton" and "Cotton shirt".
    QTest::newRow("Latin letters without case") << u"COTTON"_s << QStringList { u"100% cotton"_s, u"Cotton shirt"_s };
    // The single quote appears only in "O'Brien …", so only shopNames[0] is shown.
    QTest::newRow("a quote") << u"'"_s << QStringList { shopNames.at(0) };
    QTest::newRow("quotes and a blank") << u"\"quoted\" 衬"_s << QStringList { shopNames.at(0) };
    // "0%" matches only "100% cotton", so the percent sign is matched as an ordinary character.
    QTest::newRow("percent") << u"0%"_s << QStringList { u"100% cotton"_s };
    // "_" finds "a_b" but not "aXb", so it is not treated as a one-character wildcard.
    QTest::newRow("underscore") << u"_"_s << QStringList { u"a_b"_s };
    QTest::newRow("chinese") << u"棉"_s << QStringList { u"纯棉T恤"_s };
}

// Types the row's text, then checks the shown names, the footer's "shown / total" count and that
// no tick changed. Clearing the filter must bring all six rows back.
void TestFindingItems::filterNarrowsTheShownView()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    test::WindowFixture f;
    const qint64 category = namedItems(f);
    TMainFrm &w = f.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QLineEdit *filter = w.filterField();
    // The filter is located by object name, and its placeholder names the field it searches.
    QCOMPARE(filter->objectName(), u"edtFilter"_s);
    QCOMPARE(filter->placeholderText(), u"筛选商品名称…"_s);

    // Typed key by key: a blank is text here, not 反向勾选's key.
    filter->setFocus();
    typeInto(filter, typed);
    QCOMPARE(filter->text(), typed);
    ItemTableView *base = f.view(u"cxgrdbtblvw_Base"_s);
    QCOMPARE(shownNames(base, u"商品名称"_s), names);
    // For the COTTON row the footer reads "2 / 6": two items shown out of the category's six.
    QCOMPARE(f.grid()->footer(GridLevel::Base)->countLabel()->text(), u"%1 / 6"_s.arg(names.size()));
    // The tick string has one character per item of the category. All zeros shows that typing,
    // including a blank, ticked nothing.
    QCOMPARE(f.ticks(u"BaseData"_s, category), u"000000"_s);

    filter->clear();
    QCOMPARE(base->model()->rowCount(), 6);
    // With the filter empty, the footer shows the bare count without a slash.
    QCOMPARE(f.grid()->footer(GridLevel::Base)->countLabel()->text(), u"6"_s);
    QVERIFY(f.prompts.shown.isEmpty());
}

// Select-all selects what the filter shows; ticks and deletions reach those
// items only; a refresh keeps the filter.
void TestFindingItems::commandsActOnWhatTheFilterShows()
{
    test::WindowFixture f;
    const qint64 category = namedItems(f);
    TMainFrm &w = f.start();
    w.filterField()->setText(u"cotton"_s);
    ItemTableView *base = f.view(u"cxgrdbtblvw_Base"_s);
    f.trigger(u"actSelectAll"_s);
    // Under the "cotton" filter, select-all selects only view rows 0 and 1: "100% cotton" and
    // "Cotton shirt".
    QCOMPARE(base->selectedRowNumbers(), (QList<int> { 0, 1 }));
    f.trigger(u"actCheck"_s);
    // "010010": only items 1 and 4, the two shown, are ticked, and in both tables.
    QCOMPARE(f.ticks(u"BaseData"_s, category), u"010010"_s);
    QCOMPARE(f.ticks(u"BabyData"_s, category), u"010010"_s);
    // Ticking does not refresh the filter away; the same two rows stay.
    QCOMPARE(base->model()->rowCount(), 2);

    // Selects view row 1 ("Cotton shirt") and answers Yes to the delete confirmation before the
    // command runs.
    f.selectRows(base, { 1 });
    f.prompts.answer(QMessageBox::Yes);
    f.trigger(u"actDeleteItems"_s);
    QCOMPARE(shownNames(base, u"商品名称"_s), QStringList { u"100% cotton"_s });
    // One item is shown out of the five left in the category.
    QCOMPARE(f.grid()->footer(GridLevel::Base)->countLabel()->text(), u"1 / 5"_s);
    QCOMPARE(f.store.value(u"select count(*) from BaseData"_s), u"5"_s);

    // 取消所有勾选 unticks the whole category, as before.
    f.store.exec(u"update BaseData set 选择 = -1 where 商品名称 = 'a_b'"_s);
    f.trigger(u"actCanAllCheck"_s);
    // "00000": the category's five items are all unticked, including "a_b", which the filter
    // hides.
    QCOMPARE(f.ticks(u"BaseData"_s, category), u"00000"_s);
}

void TestFindingItems::filterFollowsTheViewAndTheCategory()
{
    test::WindowFixture f;
    const qint64 first = namedItems(f);
    const qint64 second = f.store.addCategory(u"二"_s);
    f.addItems(second, 3, u"Cotton"_s, true);
    TMainFrm &w = f.start();
    w.filterField()->setText(u"cotton"_s);
    // The filter text set in the Base view still applies after switching to the Baby view.
    f.trigger(u"actBrowseTB"_s);
    ItemTableView *baby = f.view(u"cxgrdbtblvw_Baby"_s);
    QCOMPARE(shownNames(baby, u"宝贝名称"_s), (QStringList { u"100% cotton"_s, u"Cotton shirt"_s }));
    QCOMPARE(f.grid()->footer(GridLevel::Baby)->countLabel()->text(), u"2 / 6"_s);

    f.selectCategory(second);
    QCOMPARE(baby->model()->rowCount(), 3);
    // All three items of the second category match "cotton", so the footer reads "3 / 3".
    QCOMPARE(f.grid()->footer(GridLevel::Baby)->countLabel()->text(), u"3 / 3"_s);
    // A new filter text takes effect at once. "2" leaves only "Cotton 2".
    w.filterField()->setText(u"2"_s);
    QCOMPARE(shownNames(baby, u"宝贝名称"_s), QStringList { u"Cotton 2"_s });
    f.selectCategory(first);
    // Back in the first category the filter "2" is kept, and none of the six names contains a 2,
    // so the footer reads "0 / 6".
    QCOMPARE(baby->model()->rowCount(), 0);
    QCOMPARE(f.grid()->footer(GridLevel::Baby)->countLabel()->text(), u"0 / 6"_s);
}

void TestFindingItems::ctrlFTakesTheFocusToTheFilter()
{
    test::WindowFixture f;
    f.addItems(f.store.addCategory(u"一"_s), 3, u"a"_s);
    TMainFrm &w = f.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    f.view(u"cxgrdbtblvw_Base"_s)->setFocus();
    w.filterField()->setText(u"old"_s);
    // The shortcut works while the grid has focus. It also selects the text already in the filter,
    // so the next keys replace it.
    QTest::keySequence(&w, QKeySequence(u"Ctrl+F"_s));
    QVERIFY(w.filterField()->hasFocus());
    QCOMPARE(w.filterField()->selectedText(), u"old"_s);
    // Escape empties it.
    QTest::keyClick(w.filterField(), Qt::Key_Escape);
    QCOMPARE(w.filterField()->text(), QString());
}

void TestFindingItems::footerCountsItemsLackingPictures()
{
    test::WindowFixture f;
    const qint64 category = f.store.addCategory(u"一"_s);
    const QList<qint64> ids = f.addItems(category, 4, u"a"_s, true);
    // here.jpg exists in the store's images folder. The picture named 'gone' later has no file.
    f.store.home.writeFile(u"images/here.jpg"_s, "x");
    f.store.exec(u"update BaseData set 图片1 = 'here'"_s);
    // Items 1 and 3 also name the absent 'gone' picture, so two of the four items lack a picture.
    f.store.exec(u"update BaseData set 图片2 = 'gone' where bID in (?, ?)"_s, { ids.at(1), ids.at(3) });
    // Only item 0's Taobao picture list names pictures: 'here' is present and 'lost' is absent.
    // The Baby count should therefore be 1.
    f.store.exec(u"update BabyData set 新图片 = 'here:1:0:|;lost:1:1:|;' where bID = ?"_s, { ids.at(0) });
    f.start();
    QLabel *common = missingLabel(f, GridLevel::Base);
    // The count is compared with QTRY, which retries until it matches or times out, because the
    // label may fill in after start() returns.
    QTRY_COMPARE(common->text(), u"缺图: 2"_s);
    QVERIFY(common->isVisibleTo(f.grid()->footer(GridLevel::Base)));

    // Each view counts its own format's pictures when it is shown.
    QCOMPARE(missingLabel(f, GridLevel::Baby)->text(), QString());
    f.trigger(u"actBrowseTB"_s);
    QTRY_COMPARE(missingLabel(f, GridLevel::Baby)->text(), u"缺图: 1"_s);

    // The filter narrows the rows, not the count.
    f.window().filterField()->setText(u"a 4"_s);
    QCOMPARE(missingLabel(f, GridLevel::Baby)->text(), u"缺图: 1"_s);

    // A picture put into the store counts once the lists are read again.
    f.store.home.writeFile(u"images/lost.jpg"_s, "x");
    f.trigger(u"actRefreshData"_s);
    // The count drops to 0 only after the refresh reads the lists again, not when the file
    // appears.
    QTRY_COMPARE(missingLabel(f, GridLevel::Baby)->text(), u"缺图: 0"_s);
}

void TestFindingItems::tickTheItemsLackingPictures()
{
    test::WindowFixture f;
    const qint64 category = f.store.addCategory(u"一"_s);
    const QList<qint64> ids = f.addItems(category, 4, u"a"_s, true);
    // Items 0 and 2 name the absent 'gone' picture.
    f.store.exec(u"update BaseData set 图片1 = 'gone' where bID in (?, ?)"_s, { ids.at(0), ids.at(2) });
    // Item 3 is already ticked in both tables, so it shows whether the command leaves existing
    // ticks alone.
    f.store.exec(u"update BaseData set 选择 = -1 where bID = ?"_s, { ids.at(3) });
    f.store.exec(u"update BabyData set 选择 = -1 where bID = ?"_s, { ids.at(3) });
    TMainFrm &w = f.start();
    QAction *command = f.action(u"actCheckMissingPictures"_s);
    QCOMPARE(command->text(), u"勾选缺图商品(&M)"_s);
    QVERIFY(w.findChild<QMenu *>(u"mnuView"_s)->actions().contains(command));
    // The filter shows none of them: the command still reaches the category's items.
    w.filterField()->setText(u"a 2"_s);
    f.trigger(u"actCheckMissingPictures"_s);
    // "1011": items 0 and 2 are ticked by the command, item 3 keeps its tick, and item 1 stays
    // unticked.
    QCOMPARE(f.ticks(u"BaseData"_s, category), u"1011"_s);
    QCOMPARE(f.ticks(u"BabyData"_s, category), u"1011"_s);
    // Ticking in the Base view shows no prompt.
    QVERIFY(f.prompts.shown.isEmpty());

    // In the Taobao view the Taobao rows' pictures count: they lack none.
    f.trigger(u"actBrowseTB"_s);
    f.trigger(u"actCheckMissingPictures"_s);
    // The Taobao view's own picture lists lack nothing, so the command shows this message instead.
    QCOMPARE(f.prompts.lastText(), u"当前分类没有图片缺失的商品。"_s);
}

void TestFindingItems::previewShowsTheFocusedItemsPictures()
{
    test::WindowFixture f;
    const qint64 category = f.store.addCategory(u"一"_s);
    const QList<qint64> ids = f.addItems(category, 2, u"a"_s);
    putPicture(f.store.home, u"front"_s);
    // Item 0 names 'front', which putPicture wrote, and 'back', which has no file.
    f.store.exec(u"update BaseData set 图片1 = 'front', 图片3 = 'back' where bID = ?"_s, { ids.at(0) });
    TMainFrm &w = f.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    PictureStrip *strip = w.pictureStrip();
    QVERIFY(strip->isVisible());
    const QList<PictureFrame *> frames = strip->frames();
    // One frame per named picture, in column order.
    QCOMPARE(frames.size(), 2);
    QCOMPARE(frames.at(0)->picture().name, u"front"_s);
    QVERIFY(!frames.at(0)->isMissing());
    QCOMPARE(frames.at(1)->picture().name, u"back"_s);
    QVERIFY(frames.at(1)->isMissing());
    // A missing picture's frame has a tooltip of the form "图片缺失：" followed by the picture's name.
    QCOMPARE(frames.at(1)->toolTip(), u"图片缺失：back"_s);
    // The thumbnail comes from the worker; the frame shows it once it is there.
    QTRY_VERIFY(w.itemPictures().thumbnails().thumbnail(frames.at(0)->picture().file).has_value());
    const QImage thumbnail = *w.itemPictures().thumbnails().thumbnail(frames.at(0)->picture().file);
    // 400×300 scaled down to 160×120, keeping 4:3.
    QCOMPARE(thumbnail.size(), QSize(160, 120));

    // A click opens the picture itself; a missing one opens nothing.
    QTest::mouseClick(frames.at(0), Qt::LeftButton);
    QTest::mouseClick(frames.at(1), Qt::LeftButton);
    // Two clicks open only one URL: the local file of 'front'. The click on the missing frame adds
    // nothing.
    QCOMPARE(f.prompts.openedUrls, QList<QUrl> { QUrl::fromLocalFile(f.store.home.file(u"images/front.jpg"_s)) });

    // An item without pictures shows none.
    f.view(u"cxgrdbtblvw_Base"_s)->setCurrentIndex(f.view(u"cxgrdbtblvw_Base"_s)->model()->index(1, 1));
    QVERIFY(strip->frames().isEmpty());
    QVERIFY(!strip->isVisible());
}

void TestFindingItems::gridMarksAndTipsPictureCells()
{
    test::WindowFixture f;
    const qint64 category = f.store.addCategory(u"一"_s);
    const QList<qint64> ids = f.addItems(category, 2, u"a"_s);
    putPicture(f.store.home, u"front"_s);
    f.store.exec(u"update BaseData set 图片1 = 'front', 图片2 = 'back' where bID = ?"_s, { ids.at(0) });
    TMainFrm &w = f.start();
    // The wide window keeps the picture columns inside the viewport, so their visualRects can be
    // sampled from the grab.
    w.resize(1600, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ItemTableView *base = f.view(u"cxgrdbtblvw_Base"_s);
    // Without a selection or a current cell, the sampled pixels show the cell's own background
    // rather than a highlight.
    base->clearSelection();
    base->setCurrentIndex(QModelIndex());
    // Row 0 names a present picture ('front') in 图片1 and a missing one ('back') in 图片2. Row 1's
    // 图片2 is the empty case.
    const QModelIndex present = base->model()->index(0, base->columnOf(u"图片1"_s));
    const QModelIndex missing = base->model()->index(0, base->columnOf(u"图片2"_s));
    const QModelIndex empty = base->model()->index(1, base->columnOf(u"图片2"_s));
    const QImage shot = base->viewport()->grab().toImage();
    const auto background = [&shot, base](const QModelIndex &index) {
        const QRect cell = base->visualRect(index);
        // The pixel is taken 2 pixels inside the cell's top-left corner, clear of the grid line
        // and the text.
        return shot.pixelColor(cell.left() + 2, cell.top() + 2);
    };
    // Only the cell whose named picture has no file gets the missing-picture background.
    QCOMPARE(background(missing), MissingPictureBackground());
    QVERIFY(background(present) != MissingPictureBackground());
    QVERIFY(background(empty) != MissingPictureBackground());

    // Hovering: the thumbnail of a present picture, the name of a missing one.
    const auto hover = [base](const QModelIndex &index) {
        const QPoint at = base->visualRect(index).center();
        // A synthetic tooltip event at the cell's centre, in viewport coordinates plus the
        // matching global position.
        QHelpEvent tip(QEvent::ToolTip, at, base->viewport()->mapToGlobal(at));
        QApplication::sendEvent(base->viewport(), &tip);
    };
    hover(missing);
    QTRY_COMPARE(QToolTip::text(), u"图片缺失：back"_s);
    QCursor::setPos(base->viewport()->mapToGlobal(base->visualRect(present).center()));
    hover(present);
    QTRY_VERIFY(PictureTip::shown());
    QCOMPARE(PictureTip::shown()->caption(), u"front"_s);
    // hideTip clears what PictureTip::shown() returns.
    PictureTip::hideTip();
    QVERIFY(!PictureTip::shown());
}

// The Taobao grid names its pictures in the picture list only: its tip shows
// them side by side.
void TestFindingItems::pictureListCellTipsAllItsPictures()
{
    test::WindowFixture f;
    const qint64 category = f.store.addCategory(u"一"_s);
    const QList<qint64> ids = f.addItems(category, 1, u"a"_s, true);
    putPicture(f.store.home, u"front"_s);
    putPicture(f.store.home, u"side"_s);
    // Item 0's Taobao list names two pictures, and both have files.
    f.store.exec(u"update BabyData set 新图片 = 'front:1:0:|;side:1:1:|;' where bID = ?"_s, { ids.at(0) });
    TMainFrm &w = f.start();
    w.resize(1600, 700);
    f.trigger(u"actBrowseTB"_s);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ItemTableView *baby = f.view(u"cxgrdbtblvw_Baby"_s);
    const QModelIndex list = baby->model()->index(0, baby->columnOf(u"新图片"_s));
    // Scrolling first keeps the list cell's visualRect inside the viewport.
    baby->scrollTo(list);
    const QPoint at = baby->visualRect(list).center();
    // The cursor is put on the cell before its tooltip event is sent, as in
    // gridMarksAndTipsPictureCells.
    QCursor::setPos(baby->viewport()->mapToGlobal(at));
    QHelpEvent tip(QEvent::ToolTip, at, baby->viewport()->mapToGlobal(at));
    QApplication::sendEvent(baby->viewport(), &tip);
    QTRY_VERIFY(PictureTip::shown());
    // The caption joins the names with a full-width comma.
    QCOMPARE(PictureTip::shown()->caption(), u"front，side"_s);
    // The two 160×120 thumbnails sit side by side with 4 pixels between them: 160 + 4 + 160 wide
    // and 120 high.
    QCOMPARE(PictureTip::shown()->pictureSize(), QSize(160 + 4 + 160, 120));
    PictureTip::hideTip();
}

// QTEST_MAIN makes the application object and runs each private slot as a test. For every slot
// ending in _data, its rows feed the slot of the same name.
QTEST_MAIN(TestFindingItems)
#include "tst_findingitems.moc"
