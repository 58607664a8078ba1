/*
 * Tests ExportCsvFile, which writes one category's items, or all categories' items, from the store
 * into a CSV file in the Taobao 4, Taobao 5, Paipai or Common layout. The Shop fixture fills a
 * fresh test store with one category, two Taobao items in BabyData with matching BaseData rows,
 * three picture files and a description file, then builds ExportFileRequest values and runs the
 * export on them. Slots check the written bytes against reference files, the error text, the files
 * left below the output folder, and store tables such as BabyNewData and PPData. Written files are
 * UTF-16LE with a byte-order mark, so u16 and recordsOf count in two-byte units. Each slot runs
 * once per database engine row from addEngines, and init skips rows whose engine is not available.
 */
#include "core/config/TextCodec.h"
#include "core/export/ExportCsvFile.h"
#include "support/RecordingProgress.h"
#include "support/TestEngine.h"
#include "support/TestFiles.h"
#include "support/TestStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace shopcsv;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(shopcsv::ShopFormat)
Q_DECLARE_METATYPE(shopcsv::ExistingFileChoice)

using test::filesBelow;
using test::readAll;
using test::RecordingProgress;
using test::writeBytes;

namespace {

// Text as UTF-16LE code units, without a byte-order mark.
QByteArray u16(const QString &text)
{
    // Utf16File puts a two-byte byte-order mark in front, so mid(2) leaves only the code units;
    // u16("\n") is then the two bytes 0A 00, which can be searched for inside a written file.
    return test::Utf16File(text).mid(2);
}

QByteArray expected(const QString &name)
{
    // Reference files live under SHOPCSV_TEST_DATA/export and are read whole, byte-order mark
    // included.
    return readAll(QStringLiteral(SHOPCSV_TEST_DATA "/export/") + name);
}

// The bytes after the byte-order mark and the header lines: the records.
QByteArray recordsOf(const QByteArray &file, int headerLines)
{
    // Skip the byte-order mark so the first search starts at the first header character.
    qsizetype at = 2;
    // Each header line ends in a two-byte "\n", so at moves to just past it. For Taobao 5,
    // headerLines is 3, so the loop passes three line ends and at points at the first record.
    for (int line = 0; line < headerLines; ++line)
        at = file.indexOf(u16(u"\n"_s), at) + 2;
    return file.mid(at);
}

// One category with two Taobao items (A checked, B not) and their common rows;
// pictures a, b (.jpg) and c (.gif only) in the store, A's description file.
struct Shop
{
    // The store owns the database handle dm and a home folder; the pictures, descriptions and
    // output all live below that home folder.
    test::TestStore store;
    // Id of the category that addCategory returns; request() exports this category unless a test
    // changes categoryId.
    qint64 category = 0;
    // Absolute path of item A's description file, used as a stored value and compared against
    // exported copies.
    QString descA;

    Shop()
    {
        category = store.addCategory(u"女装"_s);
        // The description has quotes, CRLF line breaks and a tab, so every layout must carry them
        // through its quoting unchanged.
        descA = store.home.writeFile(u"desc/descA.htm"_s, EncodeLocalText(u"<p>甲\"乙\"</p>\r\n<p>丙\t丁</p>\r\n"_s));
        // Only a path is built here, and nothing is written to it, so item B's description file
        // never exists.
        const QString gone = store.home.file(u"desc/gone.htm"_s);
        store.home.writeFile(u"images/a.jpg"_s, "A");
        store.home.writeFile(u"images/b.jpg"_s, "B");
        // Picture c is stored only as .gif, while a and b are .jpg.
        store.home.writeFile(u"images/c.gif"_s, "C");
        // Item A: its last value is 选择 -1, so it counts as checked; its name holds doubled quotes,
        // and its attribute text holds a tab and a newline.
        addTaobao(category,
            { u"裙子 \"\"夏季\"\""_s, 50010850, u",1,2,"_s, 0, u"浙江"_s, u"杭州"_s, u"b"_s, 12.5, 0, 8, 7, 2, 5, 20.0,
                10.25, 0, u"2012-01-01 10:00:00"_s, descA, u"1627207:28320\t\n20000:3275069"_s, u"a:1:0:|;b:1:1:|;"_s,
                0, u"颜色,红"_s, u"SKU-1"_s, u"a"_s, u"b"_s, -1 });
        // Item B: 选择 is 0, so it is unchecked; many cells are null ({}), and its description path
        // points at the missing file.
        addTaobao(category,
            { u"T恤"_s, {}, {}, 1, {}, {}, u"a"_s, 99.99, {}, 100, 14, 1, {}, {}, {}, -2, {}, gone, {}, u"c:0:0:|;"_s,
                1, {}, {}, u"c"_s, {}, 0 });
        // BaseData rows mirror the two items, so formats built from common rows see the same two
        // products.
        addCommon(category,
            { u"裙子 \"\"夏季\"\""_s, 8, 12.5, u"a"_s, u"b"_s, descA, u"全新"_s, u"一口价"_s, 0, u"浙江"_s, u"杭州"_s,
                7, u"卖家"_s, 5, 20, 10.25, u"立即"_s, u"2012-01-01 10:00:00"_s, u"SKU-1"_s, -1 });
        addCommon(category,
            { u"T恤"_s, 100, 99.99, u"c"_s, {}, gone, u"二手"_s, u"拍卖"_s, {}, {}, {}, 14, u"模板"_s, {}, {}, {},
                u"仓库"_s, {}, {}, 0 });
    }

    void addTaobao(qint64 cid, QVariantList values)
    {
        // The caller's list ends with 选择, so cid goes in just before it to match the column order,
        // where cID comes second to last. Item A's 26 values become 27, one for each placeholder.
        values.insert(values.size() - 1, cid);
        store.exec(u"insert into BabyData(宝贝名称,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,"
                   "宝贝数量,有效期,运费承担,平邮,EMS,快递,放入仓库,开始时间,宝贝描述,宝贝属性,新图片,邮费模版ID,"
                   "用户输入名值对,商家编码,图片1,图片2,cID,选择) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
                   "?,?,?,?,?,?)"_s,
            values);
    }

    void addCommon(qint64 cid, QVariantList values)
    {
        // Same trick as addTaobao: the 20 given values plus cid fill the 21 BaseData placeholders.
        values.insert(values.size() - 1, cid);
        store.exec(u"insert into BaseData(商品名称,商品数量,商品价格,图片1,图片2,商品描述,新旧程度,出售方式,加价幅度,"
                   "省,市,有效期,运费承担,平邮,EMS,快递,上架选项,上架时间,商家编码,cID,选择) "
                   "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"_s,
            values);
    }

    // out(QString()) gives the output folder itself, which the tests hand to filesBelow to list
    // everything the export created.
    QString out(const QString &name) const { return store.home.file(u"out/"_s + name); }

    // The picture store folder is the images folder that holds a, b and c, so picture copying can
    // find the source files.
    ExportFileRequest request(const QString &file, ShopFormat format, bool pictures = false) const
    {
        ExportFileRequest r;
        r.filePath = out(file);
        r.format = format;
        r.categoryId = category;
        r.exportPictures = pictures;
        r.pictureStoreFolder = store.home.file(u"images"_s);
        return r;
    }

    // error is optional: a local string takes the message when the caller passes none. Progress is
    // always null here.
    bool run(const ExportFileRequest &r, QString *error = nullptr)
    {
        QString ignored;
        return ExportCsvFile(store.dm, r, nullptr, error ? error : &ignored);
    }
};

} // namespace

class TestExportCsvFile : public QObject
{
    Q_OBJECT
private slots:
    // Each slot runs once per row added here, one row per database engine.
    void initTestCase_data() { test::addEngines(); }
    void init() { SKIP_WITHOUT_ENGINE(); }
    void layouts_data();
    void layouts();
    void checkedOnly();
    void progressReports();
    void append_data();
    void append();
    void createReplacesTheFile();
    void noDataLeavesTheFileUntouched_data();
    void noDataLeavesTheFileUntouched();
    void unreadableDescriptionEndsTheRun();
    void targetIsAFolder();
    void pathWithoutFolder();
    void descriptionsWithoutPictures();
    void commonRowsCopiedOnce();
    void taobao5Staging();
    void taobao5AllCategories();
    void allCategoriesInEveryFormat_data();
    void allCategoriesInEveryFormat();
    void numberColumnsHoldNumbers_data();
    void numberColumnsHoldNumbers();
};

// copies lists the files that must appear beside the CSV, relative to the output folder, with
// targetFolder set to out/pics.
void TestExportCsvFile::layouts_data()
{
    QTest::addColumn<ShopFormat>("format");
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("copies");

    // Taobao 4 writes a .tbi file for each of a, b and c, including c, which exists only as a
    // .gif.
    QTest::newRow("taobao 4, pictures") << ShopFormat::Taobao4 << true << u"taobao4.csv"_s
                                        << QStringList { u"pics/a.tbi"_s, u"pics/b.tbi"_s, u"pics/c.tbi"_s };
    QTest::newRow("taobao 5") << ShopFormat::Taobao5 << false << u"taobao5.csv"_s << QStringList {};
    // Paipai writes its description files beside the file whether pictures go or not.
    QTest::newRow("paipai, pictures") << ShopFormat::Paipai << true << u"paipai.csv"_s
                                      << QStringList { u"pics/a.jpg"_s, u"pics/b.jpg"_s, u"pics/descA.htm"_s };
    QTest::newRow("common") << ShopFormat::Common << false << u"common.csv"_s << QStringList {};
}

// Writes the format's file and compares it byte for byte with the reference, then checks that
// exactly the expected extra files exist.
void TestExportCsvFile::layouts()
{
    QFETCH(ShopFormat, format);
    QFETCH(bool, pictures);
    QFETCH(QString, file);
    QFETCH(QStringList, copies);

    Shop shop;
    ExportFileRequest r = shop.request(file, format, pictures);
    // Pictures and description copies go into out/pics for these rows.
    r.targetFolder = shop.out(u"pics"_s);
    QString error;
    QVERIFY2(shop.run(r, &error), qPrintable(error));
    QCOMPARE(error, QString());
    const QByteArray written = readAll(r.filePath);
    // On a mismatch, both files are decoded as UTF-16, skipping the byte-order mark unit (+1,
    // size/2 - 1), and split at CRLF. QCOMPARE stops at the first differing line, which makes it
    // readable. If every shared line matches and only the line count differs, the byte compare
    // below reports it.
    if (written != expected(file)) {
        // Show the first differing line as text.
        const QStringList got
            = QString::fromUtf16(reinterpret_cast<const char16_t *>(written.constData()) + 1, written.size() / 2 - 1)
                  .split(u"\r\n"_s);
        const QByteArray want = expected(file);
        const QStringList wanted
            = QString::fromUtf16(reinterpret_cast<const char16_t *>(want.constData()) + 1, want.size() / 2 - 1)
                  .split(u"\r\n"_s);
        for (qsizetype i = 0; i < std::min(got.size(), wanted.size()); ++i)
            QCOMPARE(got.at(i), wanted.at(i));
        QCOMPARE(written, want);
    }
    // The expected listing is the copies plus the CSV itself, sorted before comparing with the
    // listing.
    QStringList all = copies;
    all << file;
    all.sort();
    QCOMPARE(filesBelow(shop.out(QString())), all);
    // The Paipai copy of the description must equal the source byte for byte, quotes, tab and CRLF
    // included.
    if (copies.contains(u"pics/descA.htm"_s))
        QCOMPARE(readAll(shop.out(u"pics/descA.htm"_s)), readAll(shop.descA));
}

void TestExportCsvFile::checkedOnly()
{
    Shop shop;
    // With ItemRange::Checked, only A (选择 -1) goes out, not B (选择 0).
    ExportFileRequest r = shop.request(u"checked.csv"_s, ShopFormat::Taobao4);
    r.range = ItemRange::Checked;
    QVERIFY(shop.run(r));
    const QByteArray all = expected(u"taobao4.csv"_s);
    // Header and the first record (A) only.
    const QByteArray crlf = u16(u"\r\n"_s);
    // In UTF-16, CRLF is 4 bytes. The first indexOf finds the end of the header, the second,
    // searching 4 bytes later, finds the end of A's record, and left(secondRecord + 4) keeps the
    // header and A with its line end.
    const qsizetype secondRecord = all.indexOf(crlf, all.indexOf(crlf) + 4);
    QCOMPARE(readAll(r.filePath), all.left(secondRecord + 4));

    // With no item checked the Checked range is empty, so the export fails and returns the no-data
    // message.
    shop.store.exec(u"update BabyData set 选择 = 0"_s);
    QString error;
    QVERIFY(!shop.run(r, &error));
    QCOMPARE(error, u"没有数据可以导出，请重新选择！"_s);
}

// Records every progress call in order: position 0, the maximum set to the item count (2), then
// for each item a position followed by a "current/total" label.
void TestExportCsvFile::progressReports()
{
    Shop shop;
    RecordingProgress progress;
    QString error;
    QVERIFY(ExportCsvFile(shop.store.dm, shop.request(u"p.csv"_s, ShopFormat::Common), &progress, &error));
    QCOMPARE(progress.calls,
        (QStringList { u"pos 0"_s, u"max 2"_s, u"pos 1"_s, u"当前/总数：1/2"_s, u"pos 2"_s, u"当前/总数：2/2"_s }));
}

void TestExportCsvFile::append_data()
{
    // existing is the file content before the run, and choice is the answer to the existing-file
    // question.
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<ExistingFileChoice>("choice");

    const QByteArray withBreak = test::Utf16File(u"old\r\n"_s);
    // A last line without a line break checks that the merge adds no break of its own.
    const QByteArray withoutBreak = test::Utf16File(u"old\tlast"_s);
    QTest::newRow("after a line break") << withBreak << ExistingFileChoice::Merge;
    QTest::newRow("continuing the last line") << withoutBreak << ExistingFileChoice::Merge;
    QTest::newRow("merge all") << withBreak << ExistingFileChoice::MergeAll;
}

// Merging appends only records: the result is the old bytes followed by the reference's records,
// with no second byte-order mark and none of Taobao 5's three header lines.
void TestExportCsvFile::append()
{
    QFETCH(QByteArray, existing);
    QFETCH(ExistingFileChoice, choice);

    Shop shop;
    ExportFileRequest r = shop.request(u"merge.csv"_s, ShopFormat::Taobao5);
    writeBytes(r.filePath, existing);
    // fileExists together with a merge choice makes the export append rather than create the file.
    r.fileExists = true;
    r.choice = choice;
    QVERIFY(shop.run(r));
    // No byte-order mark, no header lines: the records follow the last byte.
    QCOMPARE(readAll(r.filePath), existing + recordsOf(expected(u"taobao5.csv"_s), 3));
}

void TestExportCsvFile::createReplacesTheFile()
{
    Shop shop;
    // At this level Overwrite, OverwriteAll, Cancel and SkipAll all replace the 5000-byte file
    // with the complete reference file.
    for (const ExistingFileChoice choice : { ExistingFileChoice::Overwrite, ExistingFileChoice::OverwriteAll,
             ExistingFileChoice::Cancel, ExistingFileChoice::SkipAll }) {
        ExportFileRequest r = shop.request(u"t.csv"_s, ShopFormat::Common);
        writeBytes(r.filePath, QByteArray(5000, 'x'));
        r.fileExists = true;
        r.choice = choice;
        QVERIFY(shop.run(r));
        QCOMPARE(readAll(r.filePath), expected(u"common.csv"_s));
    }
    // Merge onto a file that has gone since the question writes it whole.
    ExportFileRequest r = shop.request(u"gone.csv"_s, ShopFormat::Common);
    r.fileExists = true;
    r.choice = ExistingFileChoice::Merge;
    QVERIFY(shop.run(r));
    QCOMPARE(readAll(r.filePath), expected(u"common.csv"_s));
    // Only the two targets exist afterwards; no other file is left in the output folder.
    QCOMPARE(filesBelow(shop.out(QString())), (QStringList { u"gone.csv"_s, u"t.csv"_s }));
}

// Covers an overwrite, a merge and Taobao 5, which uses the BabyNewData staging table.
void TestExportCsvFile::noDataLeavesTheFileUntouched_data()
{
    QTest::addColumn<ShopFormat>("format");
    QTest::addColumn<ExistingFileChoice>("choice");
    QTest::newRow("overwrite") << ShopFormat::Taobao4 << ExistingFileChoice::Overwrite;
    QTest::newRow("merge") << ShopFormat::Paipai << ExistingFileChoice::Merge;
    QTest::newRow("taobao 5") << ShopFormat::Taobao5 << ExistingFileChoice::OverwriteAll;
}

// An empty category must fail with the no-data message before anything touches the target,
// whatever the choice says.
void TestExportCsvFile::noDataLeavesTheFileUntouched()
{
    QFETCH(ShopFormat, format);
    QFETCH(ExistingFileChoice, choice);

    Shop shop;
    // The new category has no rows in any table, so every format finds nothing to export.
    const qint64 empty = shop.store.addCategory(u"空"_s);
    ExportFileRequest r = shop.request(u"keep.csv"_s, format);
    r.categoryId = empty;
    writeBytes(r.filePath, "precious");
    r.fileExists = true;
    r.choice = choice;
    QString error;
    QVERIFY(!shop.run(r, &error));
    QCOMPARE(error, u"没有数据可以导出，请重新选择！"_s);
    QCOMPARE(readAll(r.filePath), QByteArray("precious"));
    // Besides keep.csv itself being unchanged, no other file is created below the output folder.
    QCOMPARE(filesBelow(shop.out(QString())), QStringList { u"keep.csv"_s });
}

// A failure while reading a description must end the run: the new file is removed, a merge target
// keeps its old bytes, and Taobao 5's staging rows are cleared.
void TestExportCsvFile::unreadableDescriptionEndsTheRun()
{
    Shop shop;
    // A folder where the description file should be: it exists but cannot be read.
    QVERIFY(QDir().mkpath(shop.store.home.file(u"desc/broken.htm"_s)));
    // Only item B gets the broken description, so A's record is written before B fails.
    shop.store.exec(
        u"update BabyData set 宝贝描述 = ? where 宝贝名称 = 'T恤'"_s, { shop.store.home.file(u"desc/broken.htm"_s) });
    // Eight runs: two formats, overwrite or merge, and a target that exists or not.
    for (const ShopFormat format : { ShopFormat::Taobao4, ShopFormat::Taobao5 }) {
        for (const ExistingFileChoice choice : { ExistingFileChoice::Overwrite, ExistingFileChoice::Merge }) {
            for (const bool existing : { true, false }) {
                ExportFileRequest r = shop.request(u"t.csv"_s, format);
                // Clear the previous iteration's file so each run starts from a known state.
                QFile::remove(r.filePath);
                if (existing)
                    writeBytes(r.filePath, "old file");
                r.fileExists = existing;
                r.choice = choice;
                QString error;
                QVERIFY(!shop.run(r, &error));
                QVERIFY(!error.isEmpty());
                // The error must come from the read failure, not from finding no data.
                QVERIFY(error != u"没有数据可以导出，请重新选择！"_s);
                // The record before the failure was written, but no half file
                // stays; a failed merge leaves the old file as it was.
                QCOMPARE(readAll(r.filePath), existing ? QByteArray("old file") : QByteArray("<missing>"));
                // The Taobao 5 staging table holds no rows after a failed run.
                QCOMPARE(shop.store.value(u"select count(*) from BabyNewData"_s), u"0"_s);
            }
        }
    }
    // After all eight runs nothing at all remains below the output folder.
    QCOMPARE(filesBelow(shop.out(QString())), QStringList());
}

void TestExportCsvFile::targetIsAFolder()
{
    Shop shop;
    const ExportFileRequest r = shop.request(u"folder.csv"_s, ShopFormat::Common);
    // The target path is made a folder, so opening it for writing fails.
    QVERIFY(QDir().mkpath(r.filePath));
    QString error;
    QVERIFY(!shop.run(r, &error));
    // The message gives the failure, then on its own line the native path and the reason.
    QCOMPARE(error, u"打开写入文件失败！\r\n"_s + test::native(r.filePath) + u"：这是一个文件夹"_s);
    QCOMPARE(filesBelow(shop.out(QString())), QStringList());
}

void TestExportCsvFile::pathWithoutFolder()
{
    Shop shop;
    // A bare relative name has no folder part, so the export fails at creating the folder and
    // writes nothing into the working folder.
    ExportFileRequest r = shop.request(QString(), ShopFormat::Common);
    r.filePath = u"bare.csv"_s;
    QString error;
    QVERIFY(!shop.run(r, &error));
    QCOMPARE(error, u"创建目录失败"_s);
    QVERIFY(!QFileInfo::exists(u"bare.csv"_s));
}

void TestExportCsvFile::descriptionsWithoutPictures()
{
    Shop shop;
    // Common with description files and Paipai: the files go into the folder named like the CSV file.
    ExportFileRequest common = shop.request(u"c.v1.csv"_s, ShopFormat::Common);
    common.descriptionFiles = true;
    // For these two formats targetFolder plays no part; the description files go into the folder
    // named like the CSV.
    common.targetFolder = shop.out(u"ignored"_s);
    // c.v1.csv yields the folder c.v1, so only the last suffix is stripped from the name.
    QVERIFY(shop.run(common));
    ExportFileRequest paipai = shop.request(u"p.csv"_s, ShopFormat::Paipai);
    QVERIFY(shop.run(paipai));
    QCOMPARE(filesBelow(shop.out(QString())),
        (QStringList { u"c.v1.csv"_s, u"c.v1/descA.htm"_s, u"p.csv"_s, u"p/descA.htm"_s }));
    // Without pictures the Paipai picture cells keep the stored names.
    const QByteArray text = readAll(paipai.filePath);
    // Paipai without picture export writes the stored names a and b as quoted cells.
    QVERIFY(text.contains(u16(u"\t\"a\"\t\"b\"\t"_s)));
    // The Common description cell holds only the file name, not the full path.
    QVERIFY(readAll(common.filePath).contains(u16(u"\t\"descA.htm\"\t"_s)));
}

void TestExportCsvFile::commonRowsCopiedOnce()
{
    Shop shop;
    // PPData starts empty; a Paipai export fills it from BaseData.
    QCOMPARE(shop.store.value(u"select count(*) from PPData"_s), u"0"_s);
    QVERIFY(shop.run(shop.request(u"p1.csv"_s, ShopFormat::Paipai)));
    QVERIFY(shop.run(shop.request(u"p2.csv"_s, ShopFormat::Paipai)));
    // The second Paipai run finds both rows already copied and adds none, so the count stays at 2
    // and both files are identical.
    QCOMPARE(shop.store.value(u"select count(*) from PPData"_s), u"2"_s);
    QCOMPARE(readAll(shop.out(u"p1.csv"_s)), readAll(shop.out(u"p2.csv"_s)));
}

void TestExportCsvFile::taobao5Staging()
{
    Shop shop;
    // other is a second category whose staged row must also stay untouched.
    const qint64 other = shop.store.addCategory(u"别的"_s);
    // Staged by imports that run beside the export (or failed): rows of the
    // category and of another one. The export neither writes nor removes them.
    shop.store.exec(
        u"insert into BabyNewData(宝贝名称, cID) values('staged', ?), ('elsewhere', ?)"_s, { shop.category, other });
    const ExportFileRequest r = shop.request(u"t5.csv"_s, ShopFormat::Taobao5);
    QVERIFY(shop.run(r));
    // The staged rows do not reach the file, which still equals the reference.
    QCOMPARE(readAll(r.filePath), expected(u"taobao5.csv"_s));
    // Both staged rows remain, in insertion order, after the export.
    QCOMPARE(shop.store.rows(u"select 宝贝名称 from BabyNewData order by ID"_s),
        (QStringList { u"staged"_s, u"elsewhere"_s }));
}

void TestExportCsvFile::taobao5AllCategories()
{
    Shop shop;
    const qint64 other = shop.store.addCategory(u"别的"_s);
    // The hat takes the same 26-value order as the fixture's items, and addTaobao inserts cid
    // before the last value.
    shop.addTaobao(other,
        { u"帽子"_s, {}, {}, 0, {}, {}, u"b"_s, 1, {}, 1, 7, 2, {}, {}, {}, 0, {}, {}, {}, {}, 0, {}, {}, {}, {}, 0 });
    ExportFileRequest r = shop.request(u"all.csv"_s, ShopFormat::Taobao5);
    // categoryId 0 selects all categories.
    r.categoryId = 0;
    QString error;
    QVERIFY2(shop.run(r, &error), qPrintable(error));
    const QByteArray records = recordsOf(readAll(r.filePath), 3);
    // Three records: A and B from the fixture and the hat from the other category.
    QCOMPARE(records.count(u16(u"\r\n"_s)), 3);
    // The fixture's two records come first, exactly as in the single-category reference.
    QVERIFY(records.startsWith(recordsOf(expected(u"taobao5.csv"_s), 3)));
    QVERIFY(records.contains(u16(u"\"帽子\""_s)));
    // The staging rows used for the run are gone afterwards.
    QCOMPARE(shop.store.value(u"select count(*) from BabyNewData"_s), u"0"_s);
}

void TestExportCsvFile::allCategoriesInEveryFormat_data()
{
    QTest::addColumn<ShopFormat>("format");
    // Number of header lines to skip before the records: three for Taobao 5, one for the other
    // layouts.
    QTest::addColumn<int>("headerLines");
    QTest::newRow("taobao 4") << ShopFormat::Taobao4 << 1;
    QTest::newRow("taobao 5") << ShopFormat::Taobao5 << 3;
    QTest::newRow("paipai") << ShopFormat::Paipai << 1;
    QTest::newRow("common") << ShopFormat::Common << 1;
}

// All categories (0): each category that lacks the format's rows gets them
// from its common rows first, whichever format its items came in. The rows
// of an import that has not finished (a hidden category) stay out.
void TestExportCsvFile::allCategoriesInEveryFormat()
{
    QFETCH(ShopFormat, format);
    QFETCH(int, headerLines);
    Shop shop; // two Taobao items with their common rows
    // This category has Paipai rows and their common rows, but no Taobao rows.
    const qint64 paipai = shop.store.addCategory(u"拍拍"_s);
    shop.store.exec(u"insert into PPData(商品名称, cID) values('拍拍货', ?)"_s, { paipai });
    shop.store.exec(u"insert into BaseData(商品名称, cID) values('拍拍货', ?)"_s, { paipai });
    const qint64 common = shop.store.addCategory(u"通用"_s);
    // This category has only a common row, so every format must build its rows from it.
    shop.store.exec(u"insert into BaseData(商品名称, cID) values('通用货', ?)"_s, { common });
    // Its rows sit in BabyData and PPData, but the expected output leaves them out.
    const qint64 importing = shop.store.addCategory(u"导入中"_s, 0, false);
    shop.store.exec(u"insert into BabyData(宝贝名称, cID) values('导入中', ?)"_s, { importing });
    shop.store.exec(u"insert into PPData(商品名称, cID) values('导入中', ?)"_s, { importing });

    ExportFileRequest r = shop.request(u"all.csv"_s, format);
    r.categoryId = 0;
    QString error;
    QVERIFY2(shop.run(r, &error), qPrintable(error));
    const QByteArray records = recordsOf(readAll(r.filePath), headerLines);
    // Four records: A, B, the Paipai item and the common-only item.
    QCOMPARE(records.count(u16(u"\r\n"_s)), 4);
    for (const QString &name : { u"T恤"_s, u"拍拍货"_s, u"通用货"_s })
        QVERIFY2(records.contains(u16(u"\""_s + name + u"\""_s)), qPrintable(name));
    QVERIFY(!records.contains(u16(u"导入中"_s)));
    // Run again, nothing is copied twice.
    QVERIFY(shop.run(r));
    // A second run must still give four records, so no rows were copied a second time.
    QCOMPARE(recordsOf(readAll(r.filePath), headerLines).count(u16(u"\r\n"_s)), 4);
}

void TestExportCsvFile::numberColumnsHoldNumbers_data()
{
    // 有效期 is an integer column, and stored holds text put into it.
    QTest::addColumn<QString>("stored"); // text in the integer column 有效期
    QTest::addColumn<QString>("cell");
    // Text that is not a number yields an empty cell.
    QTest::newRow("a word") << u"v1_20"_s << QString();
    QTest::newRow("two points") << u"1.2.3"_s << QString();
    QTest::newRow("a number kept as text") << u" 14.50 "_s << u"14.5"_s; // the blanks keep it text
}

// A numeric cell is a number or empty, also where an older store kept text
// in a number column: never a bare word.
void TestExportCsvFile::numberColumnsHoldNumbers()
{
    QFETCH(QString, stored);
    QFETCH(QString, cell);
    // A server-side integer column would reject the text, so the case only runs on other engines.
    if (test::onPostgres())
        QSKIP("a server's number column holds numbers only");
    Shop shop;
    shop.store.exec(u"update BabyData set 有效期 = ? where 宝贝名称 = 'T恤'"_s, { stored });
    const ExportFileRequest r = shop.request(u"n.csv"_s, ShopFormat::Taobao4);
    QVERIFY(shop.run(r));
    // 宝贝数量 100, 有效期, 运费承担 1 of item B.
    QVERIFY(readAll(r.filePath).contains(u16(u"\t100\t"_s + cell + u"\t1\t"_s)));
}

QTEST_GUILESS_MAIN(TestExportCsvFile)
#include "tst_exportcsvfile.moc"
