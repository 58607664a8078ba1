/*
 * Checks that items keep their stored values when a category is imported, exported and imported
 * again within one test store. writeTaobaoShop puts a two-item Taobao 4 file and four pictures
 * into the store's home. importFile and exportCategory wrap the import and export calls, fail the
 * test on any result but success, and return the new category's id or the written path. Two
 * categories' rows are read with the same select and compared as lists of strings, and
 * descriptions are compared by the text of the files named in 宝贝描述. Each test runs once for every
 * engine row that test::addEngines adds.
 */
#include "core/config/PathUtils.h"
#include "core/config/TextCodec.h"
#include "core/export/SingleExport.h"
#include "core/import/ImportRun.h"
#include "core/store/Schema.h"
#include "support/ShopFiles.h"
#include "support/TestEngine.h"
#include "support/TestStore.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTest>

using namespace shopcsv;
using namespace Qt::StringLiterals;

namespace {

// Imports a file into a new category with its pictures beside it (in the
// folder named like it) and finishes the import; the category's id.
qint64 importFile(test::TestStore &store, const QString &path, ShopFormat format)
{
    ImportFileRequest request;
    request.filePath = path;
    request.format = format;
    // Pictures are looked for in the folder the import proposes for this path, and are only asked
    // for when that folder exists, so a file without pictures still imports.
    request.pictureFolder = ProposedPictureFolder(path);
    request.importPictures = QFileInfo(request.pictureFolder).isDir();
    ImportOutcome outcome = ImportSingleFile(store.dm, request, nullptr);
    // FinishImport runs only after a successful import and gets the first new category; its
    // outcome replaces the first one, so a failure in either step reaches the check below.
    if (outcome.imported())
        outcome = FinishImport(store.dm, outcome.categories.value(0), outcome.format);
    if (!outcome.imported())
        QTest::qFail(qPrintable(outcome.message), __FILE__, __LINE__);
    return outcome.categories.value(0);
}

QString exportCategory(test::TestStore &store, qint64 id, ShopFormat format, const QString &name)
{
    SingleExportRequest request;
    request.filePath = store.home.file(name);
    request.format = format;
    request.categoryId = id;
    // Pictures go to a folder named like the written file, e.g. out/shop.csv gets out/shop/, where
    // the tests look for pb.tbi and pa.jpg.
    request.pictureFolder = SinglePictureFolder::NamedLikeFile;
    const SingleExportResult result = ExportSingleCategory(store.dm, request, {}, nullptr);
    if (result.outcome != SingleExportOutcome::Written)
        QTest::qFail(qPrintable(result.error), __FILE__, __LINE__);
    return result.filePath;
}

QString descriptionText(const QString &path)
{
    QString text;
    // The description column holds the path of a file, whose text is decoded with the program's
    // local codec.
    ReadLocalTextFile(path, &text);
    return text;
}

const QList<test::ShopValues> &taobaoItems()
{
    // Values are given as the file carries them: quoted text with inner quotes doubled. The second
    // item's 宝贝类目 is 2^53 + 1, which a double cannot hold exactly, and its description has a CR LF
    // inside the quotes.
    static const QList<test::ShopValues> items = {
        { { u"宝贝名称"_s, u"\"雪纺连衣裙\""_s }, { u"宝贝类目"_s, u"50010850"_s }, { u"店铺类目"_s, u"\",12,\""_s },
            { u"新旧程度"_s, u"0"_s }, { u"省"_s, u"\"浙江\""_s }, { u"城市"_s, u"\"杭州\""_s },
            { u"出售方式"_s, u"\"b\""_s }, { u"宝贝价格"_s, u"129.5"_s }, { u"宝贝数量"_s, u"35"_s },
            { u"有效期"_s, u"14"_s }, { u"运费承担"_s, u"2"_s }, { u"平邮"_s, u"10"_s }, { u"EMS"_s, u"20"_s },
            { u"快递"_s, u"15"_s }, { u"放入仓库"_s, u"0"_s }, { u"宝贝描述"_s, u"\"<p>雪纺 \"\"新款\"\"</p>\""_s },
            { u"宝贝属性"_s, u"\"1:2;\""_s }, { u"邮费模版ID"_s, u"0"_s },
            { u"新图片"_s, u"\"pa:0:0:|;pb:1:1:|;pc:0:2:|;\""_s }, { u"商家编码"_s, u"\"SKU-1\""_s },
            { u"宝贝链接"_s, u"\"\""_s } },
        { { u"宝贝名称"_s, u"\"牛仔裤\""_s }, { u"宝贝类目"_s, u"9007199254740993"_s }, { u"新旧程度"_s, u"1"_s },
            { u"出售方式"_s, u"\"a\""_s }, { u"宝贝价格"_s, u"88"_s }, { u"宝贝数量"_s, u"2"_s },
            { u"运费承担"_s, u"1"_s }, { u"邮费模版ID"_s, u"0"_s }, { u"放入仓库"_s, u"-2"_s },
            { u"宝贝描述"_s, u"\"<p>第一行\r\n第二行</p>\""_s }, { u"新图片"_s, u"\"pd:0:0:|;\""_s },
            { u"宝贝链接"_s, u"\"\""_s } },
    };
    return items;
}

void writeTaobaoShop(test::TestStore &store)
{
    // The shop file is written as UTF-16 and each picture as in/shop/<name>.tbi, the folder
    // importFile proposes for in/shop.csv, so the import takes the pictures.
    store.home.writeFile(u"in/shop.csv"_s, test::Utf16File(test::Taobao4File(taobaoItems())));
    for (const char *picture : { "pa", "pb", "pc", "pd" })
        store.home.writeFile(u"in/shop/%1.tbi"_s.arg(QLatin1String(picture)), QByteArray("picture ") + picture);
}

} // namespace

class TestRoundTrip : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }
    // Rows for an engine that is not available here are skipped before any store is made.
    void init() { SKIP_WITHOUT_ENGINE(); }
    void taobao4ThroughTaobao4KeepsStoredValues();
    void taobaoThroughPaipaiKeepsTheItem();
    void descriptionsReadBackUnchanged_data();
    void descriptionsReadBackUnchanged();
};

void TestRoundTrip::taobao4ThroughTaobao4KeepsStoredValues()
{
    test::TestStore store;
    writeTaobaoShop(store);
    const qint64 first = importFile(store, store.home.file(u"in/shop.csv"_s), ShopFormat::Taobao4);
    const QString out = exportCategory(store, first, ShopFormat::Taobao4, u"out/shop.csv"_s);
    const qint64 second = importFile(store, out, ShopFormat::Taobao4);

    // Every column but the keys, the description file's name and the column
    // the Taobao 4 writer leaves out (闪电发货).
    QStringList columns;
    // The columns come from the schema, so a column added to BabyData is compared too.
    for (const ColumnDef &column : FindTableSchema(u"BabyData"_s)->columns)
        columns << column.name;
    // The ids differ between imports, and each import writes its own description file, so these
    // columns could never match.
    for (const QString &skip : { u"ID"_s, u"bID"_s, u"cID"_s, u"宝贝描述"_s, u"闪电发货"_s })
        columns.removeOne(skip);
    // Ordering by ID lines up each category's first item with the other's first item.
    const QString select = u"select "_s + columns.join(u',') + u" from BabyData where cID = %1 order by ID"_s;
    QCOMPARE(store.rows(select.arg(second)), store.rows(select.arg(first)));
    // Requiring two rows keeps the comparison above from passing on two empty lists.
    QCOMPARE(store.rows(select.arg(second)).size(), 2);
    // A 64-bit integer stays exact through the writer and the reader (not through a double).
    QCOMPARE(store.rows(u"select 宝贝类目 from BabyData where cID = %1 order by ID"_s.arg(second)),
        (QStringList { u"50010850"_s, u"9007199254740993"_s }));

    const auto descriptions = [&](qint64 category) {
        QStringList texts;
        for (const QString &path :
            store.rows(u"select 宝贝描述 from BabyData where cID = %1 order by ID"_s.arg(category)))
            texts << descriptionText(path);
        return texts;
    };
    // A description leaves the file as one line; its text is otherwise kept.
    QCOMPARE(descriptions(first).at(0), u"<p>雪纺 \"新款\"</p>\r\n"_s);
    QCOMPARE(descriptions(second).at(0), descriptions(first).at(0));
    // The Taobao 4 export drops the CR LF inside the second description, so only the final CR LF
    // added by the importer remains.
    QCOMPARE(descriptions(second).at(1), u"<p>第一行第二行</p>\r\n"_s);
    QVERIFY(QFile::exists(store.home.file(u"out/shop/pb.tbi"_s)));
}

void TestRoundTrip::taobaoThroughPaipaiKeepsTheItem()
{
    test::TestStore store;
    writeTaobaoShop(store);
    const qint64 taobao = importFile(store, store.home.file(u"in/shop.csv"_s), ShopFormat::Taobao4);
    const QString paipaiFile = exportCategory(store, taobao, ShopFormat::Paipai, u"pp/shop.csv"_s);
    // The Paipai export writes its pictures with a .jpg name into the folder beside pp/shop.csv.
    QVERIFY(QFile::exists(store.home.file(u"pp/shop/pa.jpg"_s)));
    const qint64 paipai = importFile(store, paipaiFile, ShopFormat::Paipai);
    const QString back = exportCategory(store, paipai, ShopFormat::Taobao4, u"back/shop.csv"_s);
    const qint64 again = importFile(store, back, ShopFormat::Taobao4);

    const QString item
        = u"select 宝贝名称, 宝贝价格, 宝贝数量, 图片1, 图片2, 图片3 from BabyData where cID = %1 order by ID"_s;
    QCOMPARE(store.rows(item.arg(again)), store.rows(item.arg(taobao)));
    QCOMPARE(store.rows(item.arg(again)),
        (QStringList { u"雪纺连衣裙|129.5|35|pa|pc|<null>"_s, u"牛仔裤|88|2|pd|<null>|<null>"_s }));
    // The description's text is kept; the Taobao writer puts it on one line.
    const auto oneLine = [](QString text) { return text.remove(u'\r').remove(u'\n'); };
    const QString descriptions = u"select 宝贝描述 from BabyData where cID = %1 order by ID"_s;
    const QStringList before = store.rows(descriptions.arg(taobao));
    const QStringList after = store.rows(descriptions.arg(again));
    // Equal sizes keep at() below inside both lists.
    QCOMPARE(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        QCOMPARE(oneLine(descriptionText(after.at(i))), oneLine(descriptionText(before.at(i))));
}

// Descriptions whose GB18030 bytes are valid UTF-8 as well come out of the
// description files exactly as they went in.
void TestRoundTrip::descriptionsReadBackUnchanged_data()
{
    QTest::addColumn<QString>("description");
    for (const QString &word : { u"图片"_s, u"女装"_s, u"谢谢"_s, u"原装"_s, u"童装"_s })
        QTest::newRow(qPrintable(word)) << u"<p>"_s + word + u"</p>"_s;
    // A description that names its own charset must not change how its file is read back.
    QTest::newRow("own meta charset") << u"<meta charset=utf-8><p>图片 女装</p>"_s;
}

void TestRoundTrip::descriptionsReadBackUnchanged()
{
    QFETCH(QString, description);
    test::TestStore store;
    // The file carries the description in quotes, the same way the Taobao 4 writer puts it.
    const QString quoted = u"\""_s + description + u"\""_s;
    store.home.writeFile(u"in/shop.csv"_s,
        test::Utf16File(test::Taobao4File({ { { u"宝贝名称"_s, u"\"女装\""_s }, { u"宝贝描述"_s, quoted } } })));
    // An empty picture folder makes importFile ask for pictures, and the import finds none to
    // copy.
    QDir().mkpath(store.home.file(u"in/shop"_s));
    const qint64 id = importFile(store, store.home.file(u"in/shop.csv"_s), ShopFormat::Taobao4);
    const QString stored = store.rows(u"select 宝贝描述 from BabyData where cID = %1"_s.arg(id)).value(0);
    QCOMPARE(descriptionText(stored), description + u"\r\n"_s);

    // Inlined by the Taobao writer.
    const QString taobao = exportCategory(store, id, ShopFormat::Taobao4, u"out/tb.csv"_s);
    QFile file(taobao);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString written = QStringDecoder(QStringDecoder::Utf16).decode(file.readAll());
    // Quoted between TABs, the text stands in the row itself rather than as a path; the whole file
    // is printed on failure.
    QVERIFY2(written.contains(u"\t"_s + quoted + u"\t"_s), qPrintable(written));
    QVERIFY(written.contains(u"\"女装\""_s));
}

QTEST_GUILESS_MAIN(TestRoundTrip)
#include "tst_roundtrip.moc"
