/*
 * Tests PictureStore, which finds the file for a picture name below an images folder under each
 * format's rules, along with the functions that apply it to a category. These include the picture
 * names of a row, FindMissingPictures with its callback, stopping and cancelling, and
 * TickItemsMissingPictures. Store tests seed BaseData, BabyData and PPData rows plus files under
 * the test home, then compare what is reported. One test opens a second TDm from the first store's
 * address and checks that a missing SQLite store is not created.
 */
#include "core/content/PictureStore.h"
#include "core/store/DatabaseBootstrap.h"
#include "core/store/ItemPictureRows.h"
#include "core/store/TDm.h"
#include "support/TestEngine.h"
#include "support/TestStore.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace shopcsv;
using namespace Qt::StringLiterals;

// Lets ShopFormat be used as a data column in the _data slots.
Q_DECLARE_METATYPE(shopcsv::ShopFormat)

class TestPictureStore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }
    void init() { SKIP_WITHOUT_ENGINE(); }
    void lookUp_data();
    void lookUp();
    void storeRemembersUntilForget();
    void namesOfARow();
    void missingPicturesOfEachFormat_data();
    void missingPicturesOfEachFormat();
    void missingPicturesStopAndCancel();
    void tickItemsMissingPictures();
    void countOnASecondConnection();
};

namespace {

// The images folder inside the test home, where every PictureStore here looks.
QString imagesOf(const test::TestHome &home)
{
    return home.file(u"images"_s);
}

// Picture files of the store, by their path below images.
void putPictures(const test::TestHome &home, const QStringList &files)
{
    // Each file below images is written with the content x; sub/x.jpg puts one in a sub-folder.
    for (const QString &file : files)
        home.writeFile(u"images/"_s + file, "x");
}

} // namespace

void TestPictureStore::lookUp_data()
{
    // file is the expected path below images, or empty when nothing may be found.
    QTest::addColumn<ShopFormat>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file"); // below images; empty: none
    QTest::newRow("jpg") << ShopFormat::Taobao4 << u"a"_s << u"a.jpg"_s;
    // both.jpg and both.gif are both present, and the jpg is the one found.
    QTest::newRow("jpg before gif") << ShopFormat::Taobao4 << u"both"_s << u"both.jpg"_s;
    QTest::newRow("taobao takes a gif") << ShopFormat::Taobao4 << u"g"_s << u"g.gif"_s;
    // Paipai does not accept a gif, so g finds nothing.
    QTest::newRow("paipai takes no gif") << ShopFormat::Paipai << u"g"_s << QString();
    QTest::newRow("missing") << ShopFormat::Common << u"nothing"_s << QString();
    // A Paipai name may use backslashes as folder separators, so sub\x finds sub/x.jpg.
    QTest::newRow("paipai sub-folder") << ShopFormat::Paipai << u"sub\\x"_s << u"sub/x.jpg"_s;
    QTest::newRow("common sub-folder") << ShopFormat::Common << u"sub/x"_s << u"sub/x.jpg"_s;
    // A Taobao name with a folder finds nothing, even though sub/x.jpg exists.
    QTest::newRow("taobao names no folder") << ShopFormat::Taobao4 << u"sub/x"_s << QString();
    // Names that leave images or are absolute find nothing.
    QTest::newRow("up and out") << ShopFormat::Paipai << u"../outside"_s << QString();
    QTest::newRow("absolute") << ShopFormat::Common << u"/etc/passwd"_s << QString();
    // Names are given without an extension, so the name a.jpg finds nothing even though a.jpg
    // exists.
    QTest::newRow("with its extension") << ShopFormat::Paipai << u"a.jpg"_s << QString();
}

void TestPictureStore::lookUp()
{
    QFETCH(ShopFormat, format);
    QFETCH(QString, name);
    QFETCH(QString, file);
    test::TestHome home;
    putPictures(home, { u"a.jpg"_s, u"both.jpg"_s, u"both.gif"_s, u"g.gif"_s, u"sub/x.jpg"_s });
    // A real file one level above images, so a lookup that escaped the folder would find it.
    home.writeFile(u"outside.jpg"_s, "x");
    PictureStore store(imagesOf(home), format);
    const QString expected = file.isEmpty() ? QString() : QDir(imagesOf(home)).filePath(file);
    // fromNativeSeparators lets the check pass where fileOf returns native separators.
    QCOMPARE(QDir::fromNativeSeparators(store.fileOf(name)), expected);
    // has must agree with fileOf in every row.
    QCOMPARE(store.has(name), !file.isEmpty());
}

void TestPictureStore::storeRemembersUntilForget()
{
    test::TestHome home;
    PictureStore store(imagesOf(home), ShopFormat::Common);
    QVERIFY(!store.has(u"late"_s));
    putPictures(home, { u"late.jpg"_s });
    // The first, failed lookup is remembered, so a file added later is not seen.
    QVERIFY(!store.has(u"late"_s)); // as it was looked up
    // forget drops what was remembered, and the next lookup reads the folder again.
    store.forget();
    QVERIFY(store.has(u"late"_s));
}

void TestPictureStore::namesOfARow()
{
    ItemPictureRow row;
    row.pictures = { u"a"_s, QString(), u"b"_s, QString(), QString() };
    // Empty slots are skipped and the order is kept.
    QCOMPARE(MainPictureNames(row.pictures), (QStringList { u"a"_s, u"b"_s }));
    // The list adds its other pictures, each once.
    row.pictureList = u"b:1:0:x;c:1:1:|;a:0:0:;d:2:0:"_s;
    // The main pictures come first, then the list names in order. Each list entry's name is the
    // text before its first ':', whatever its flag, and a and b are not repeated.
    QCOMPARE(PictureNamesOfRow(row), (QStringList { u"a"_s, u"b"_s, u"c"_s, u"d"_s }));
}

void TestPictureStore::missingPicturesOfEachFormat_data()
{
    QTest::addColumn<ShopFormat>("format");
    QTest::addColumn<QStringList>("expected"); // "bID name: missing, ..."
    // Common counts only BaseData's 图片 slots: b lacks m1 and m3, and c has no pictures, so it is
    // not reported.
    QTest::newRow("common") << ShopFormat::Common << QStringList { u"2 b: m1, m3"_s };
    // Taobao also counts 新图片. a lacks the list name m1, b's gif g serves but m3 and ../up are
    // missing, and c lacks m4 from its list.
    QTest::newRow("taobao") << ShopFormat::Taobao4 << QStringList { u"1 a: m1"_s, u"2 b: m3, ../up"_s, u"3 c: m4"_s };
    // Paipai finds sub\x, refuses the gif g, and finds b's p1.
    QTest::newRow("paipai") << ShopFormat::Paipai << QStringList { u"1 a: g"_s };
}

// Three items in every format; which pictures count depends on the format.
void TestPictureStore::missingPicturesOfEachFormat()
{
    QFETCH(ShopFormat, format);
    QFETCH(QStringList, expected);
    test::TestStore store;
    putPictures(store.home, { u"p1.jpg"_s, u"p2.jpg"_s, u"g.gif"_s, u"sub/x.jpg"_s });
    const qint64 category = store.addCategory(u"一"_s);
    const qint64 other = store.addCategory(u"二"_s);
    // common: a has its pictures, b lacks two, c has none
    store.exec(u"insert into BaseData(bID, 商品名称, 图片1, cID) values(1, 'a', 'p1', ?)"_s, { category });
    store.exec(u"insert into BaseData(bID, 商品名称, 图片1, 图片2, 图片3, cID) values(2, 'b', 'm1', 'p2', 'm3', ?)"_s,
        { category });
    store.exec(u"insert into BaseData(bID, 商品名称, cID) values(3, 'c', ?)"_s, { category });
    // Item 4 lies in another category and must never be reported.
    store.exec(u"insert into BaseData(bID, 商品名称, 图片1, cID) values(4, 'elsewhere', 'm9', ?)"_s, { other });
    // taobao: the picture list counts too; a gif serves; a name that leaves the store is missing
    store.exec(u"insert into BabyData(ID, bID, 宝贝名称, 图片1, 新图片, cID) values(11, 1, 'a', 'p1', "
               u"'p1:1:0:|;m1:1:1:|;', ?)"_s,
        { category });
    store.exec(u"insert into BabyData(ID, bID, 宝贝名称, 图片1, 图片2, 新图片, cID) values(12, 2, 'b', 'g', 'm3', "
               u"'../up:1:2:|;', ?)"_s,
        { category });
    store.exec(
        u"insert into BabyData(ID, bID, 宝贝名称, 新图片, cID) values(13, 3, 'c', 'm4:0:0:|;', ?)"_s, { category });
    // paipai: sub-folders are fine, a gif is not
    store.exec(
        u"insert into PPData(pID, id, bID, 商品名称, 图片, 图片2, cID) values(21, 1, 1, 'a', 'sub\\x', 'g', ?)"_s,
        { category });
    store.exec(u"insert into PPData(pID, id, bID, 商品名称, 图片, cID) values(22, 2, 2, 'b', 'p1', ?)"_s, { category });

    PictureStore pictures(imagesOf(store.home), format);
    QStringList found;
    const qint64 count
        = FindMissingPictures(store.dm, format, category, pictures, [&found](const ItemMissingPictures &item) {
              found << u"%1 %2: %3"_s.arg(item.item).arg(item.name, item.missing.join(u", "_s));
              return true;
          });
    QCOMPARE(found, expected);
    // The returned count equals the number of items reported.
    QCOMPARE(count, expected.size());
    // Counting alone gives the same number.
    QCOMPARE(FindMissingPictures(store.dm, format, category, pictures), expected.size());
}

void TestPictureStore::missingPicturesStopAndCancel()
{
    test::TestStore store;
    const qint64 category = store.addCategory(u"一"_s);
    for (int i = 1; i <= 5; ++i)
        store.exec(u"insert into BaseData(bID, 商品名称, 图片1, cID) values(?, 'x', 'none', ?)"_s, { i, category });
    PictureStore pictures(imagesOf(store.home), ShopFormat::Common);
    int calls = 0;
    // The callback returns false on its second call; the search stops there and counts 2,
    // including the item that stopped it.
    QCOMPARE(FindMissingPictures(store.dm, ShopFormat::Common, category, pictures,
                 [&calls](const ItemMissingPictures &) { return ++calls < 2; }),
        2);
    // A flag that is already set cancels before any item, giving 0.
    const std::atomic<bool> cancelled { true };
    QCOMPARE(FindMissingPictures(store.dm, ShopFormat::Common, category, pictures, {}, &cancelled), 0);
    // A format without picture columns has nothing to miss.
    QCOMPARE(FindMissingPictures(store.dm, ShopFormat::Youa, category, pictures), 0);
}

void TestPictureStore::tickItemsMissingPictures()
{
    test::TestStore store;
    putPictures(store.home, { u"p.jpg"_s });
    const qint64 category = store.addCategory(u"一"_s);
    // Items 2 and 4 name an absent picture, and items 3 and 4 start ticked.
    const struct
    {
        int id;
        const char16_t *picture;
        int tick;
    } items[] = { { 1, u"p", 0 }, { 2, u"gone", 0 }, { 3, u"p", -1 }, { 4, u"gone", -1 } };
    for (const auto &item : items) {
        store.exec(u"insert into BaseData(bID, 商品名称, 图片1, cID, 选择) values(?, 'x', ?, ?, ?)"_s,
            { item.id, QString::fromUtf16(item.picture), category, item.tick });
        store.exec(u"insert into BabyData(bID, 宝贝名称, 图片1, cID, 选择) values(?, 'x', ?, ?, ?)"_s,
            { item.id, QString::fromUtf16(item.picture), category, item.tick });
    }
    PictureStore pictures(imagesOf(store.home), ShopFormat::Common);
    // Two items lack pictures, and item 4 counts even though it is already ticked. The check below
    // reads any non-zero 选择 as a tick, in both tables.
    QCOMPARE(TickItemsMissingPictures(store.dm, ShopFormat::Common, category, pictures), 2);
    // The lacking items are ticked in every table; the others keep their ticks.
    for (const QString &table : { u"BaseData"_s, u"BabyData"_s })
        QCOMPARE(store.rows(u"select bID, case when 选择 <> 0 then 1 else 0 end from %1 order by bID"_s.arg(table)),
            (QStringList { u"1|0"_s, u"2|1"_s, u"3|1"_s, u"4|1"_s }));
}

// The window counts on a worker thread, over a connection of its own made
// from where the first one leads.
void TestPictureStore::countOnASecondConnection()
{
    test::TestStore store;
    putPictures(store.home, { u"p.jpg"_s });
    const qint64 category = store.addCategory(u"一"_s);
    for (int i = 1; i <= 3; ++i)
        store.exec(u"insert into BaseData(bID, 商品名称, 图片1, cID) values(?, 'x', ?, ?)"_s,
            { i, i == 2 ? u"p"_s : u"gone"_s, category });
    // The address the first connection was opened with, including its driver.
    const StoreAddress address = store.dm.address();
    TDm reader(address.driver);
    // OpenStoreAt opens the reader at that address and returns ok false with a message on failure.
    const StoreSetup opened = OpenStoreAt(reader, address);
    QVERIFY2(opened.ok, qPrintable(opened.message));
    PictureStore pictures(imagesOf(store.home), ShopFormat::Common);
    // Items 1 and 3 name gone, so the reader counts 2 over its own connection.
    QCOMPARE(FindMissingPictures(reader, ShopFormat::Common, category, pictures), 2);

    // A store that went is not made anew.
    StoreAddress gone = address;
    // Only a file-based SQLite store can be pointed at a file that does not exist.
    if (gone.driver == u"QSQLITE") {
        gone.database = store.home.file(u"gone.mdb"_s);
        TDm nothing(gone.driver);
        QVERIFY(!OpenStoreAt(nothing, gone).ok);
        // Opening failed and left no file behind.
        QVERIFY(!QFileInfo::exists(gone.database));
    }
}

QTEST_GUILESS_MAIN(TestPictureStore)
#include "tst_picturestore.moc"
