/*
 * Tests ImportCsvFile from end to end. Most cases write a shop file as UTF-16 below a temporary
 * home folder and import it into a fresh category through importText. They then read back the
 * store's tables, the desc folder and the images folder. Each slot runs once per engine row from
 * initTestCase_data, and init skips a row whose engine is not available. The small helpers map a
 * format to its table, its file writer and its name caption, so one data table can cover several
 * formats. Other cases drive ShopCsvReader, MoveStagingToBabyData or a ProgressSink directly, to
 * compare against the import.
 */
#include "core/config/AppHome.h"
#include "core/config/ProgressSink.h"
#include "core/config/TextCodec.h"
#include "core/import/ImportCsvFile.h"
#include "core/import/ShopCsvReader.h"
#include "core/store/FormatCopies.h"
#include "support/ShopFiles.h"
#include "support/TestEngine.h"
#include "support/TestFiles.h"
#include "support/TestStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include <cerrno>

using namespace shopcsv;
using namespace Qt::StringLiterals;

using test::filesBelow;
using test::native;
using test::readAll;

namespace {

// Result of one importText call. On return, format holds the format the import reports, not the
// one asked for. A Taobao4 request on a Taobao5 file comes back as Taobao5, and tests compare
// run.format to check that detection.
struct Run
{
    bool ok = false;
    QString error;
    // Only a starting value; importText sets it twice, first to the asked format and then to
    // outcome.format.
    ShopFormat format = ShopFormat::Taobao4;
    QString path;
    // Id returned by addCategory; every row of this import is expected under this cID.
    qint64 category = 0;
};

// Writes text as a shop file below the home folder and imports it into a new category.
Run importText(test::TestStore &store, const QString &relativePath, const QString &text, ShopFormat format,
    const PictureImport &pictures = {}, ProgressSink *progress = nullptr)
{
    Run run;
    run.format = format;
    // writeFile returns the full path that the import then reads; Utf16File turns the text into
    // the file's bytes.
    run.path = store.home.writeFile(relativePath, test::Utf16File(text));
    // A new category per call, so queries filtered by cID see only this import's rows.
    run.category = store.addCategory(u"分类"_s, 0, false);
    // progress may be null, and pictures defaults to an empty PictureImport when a case does not
    // give one.
    const ImportOutcome outcome = ImportCsvFile(store.dm, run.path, run.category, format, progress, pictures);
    run.ok = outcome.imported();
    run.error = outcome.message;
    // Overwrites the asked format so callers see what the file was taken for.
    run.format = outcome.format;
    return run;
}

// Paipai rows land in PPData and every other format maps to BabyData; lastRow picks YAData itself
// for Youa.
QString tableOf(ShopFormat format)
{
    switch (format) {
    case ShopFormat::Paipai:
        return u"PPData"_s;
    default:
        return u"BabyData"_s;
    }
}

// Taobao4 and any format without its own case are written by Taobao4File.
QString fileOf(ShopFormat format, const QList<test::ShopValues> &records)
{
    switch (format) {
    case ShopFormat::Taobao5:
        return test::Taobao5File(records);
    case ShopFormat::Paipai:
        return test::PaipaiFile(records);
    default:
        return test::Taobao4File(records);
    }
}

// Caption of the column that names a record: Paipai uses one caption, and all other formats use
// the Taobao one.
QString nameCaptionOf(ShopFormat format)
{
    return format == ShopFormat::Paipai ? u"商品名称"_s : u"宝贝名称"_s;
}

// The names of the files in the description store, and of those that the rows name.
QStringList descriptionFiles(const test::TestStore &store)
{
    return filesBelow(store.home.file(u"desc"_s));
}

// The file names are sorted, so the result can be compared with the listing from descriptionFiles
// whatever order the rows came in.
QStringList namedDescriptionFiles(test::TestStore &store, const QString &statement)
{
    QStringList names;
    for (const QString &path : store.rows(statement))
        names << QFileInfo(path).fileName();
    names.sort();
    return names;
}

// Keeps every maximum in call order, but only the last position and text, which is all the
// progress test checks.
class RecordingSink final : public ProgressSink
{
public:
    void setMaximum(qint64 maximum) override { maxima << maximum; }
    void setPosition(qint64 position) override { lastPosition = position; }
    void setText(const QString &text) override { lastText = text; }
    QList<qint64> maxima;
    // -1 shows that setPosition was never called.
    qint64 lastPosition = -1;
    QString lastText;
};

} // namespace

class TestImportCsvFile : public QObject
{
    Q_OBJECT
private slots:
    // Each engine becomes a global data row, so every test slot below runs once per engine.
    void initTestCase_data() { test::addEngines(); }
    void init() { SKIP_WITHOUT_ENGINE(); }
    void initTestCase();
    void valueConversion_data();
    void valueConversion();
    void columnPositions_data();
    void columnPositions();
    void taobaoDescriptions_data();
    void taobaoDescriptions();
    void taobaoPictures_data();
    void taobaoPictures();
    void taobao5RowsStoredAsTaobao4_data();
    void taobao5RowsStoredAsTaobao4();
    void surplusValuesFillPictureColumns_data();
    void surplusValuesFillPictureColumns();
    void paipaiPictures_data();
    void paipaiPictures();
    void paipaiPicturesOnceForARecordOfSeveralLines();
    void paipaiDescriptions_data();
    void paipaiDescriptions();
    void linksLeadingOutAreNotFollowed_data();
    void linksLeadingOutAreNotFollowed();
    void lastRow_data();
    void lastRow();
    void rowFailures_data();
    void rowFailures();
    void descriptionWriteFailure();
    void openQuoteFailsTheImport();
    void repeatedDescriptionName();
    void descriptionCopyFailure();
    void failedRowsLeaveNoDescriptions_data();
    void failedRowsLeaveNoDescriptions();
    void progress();
    void youaFile();
};

void TestImportCsvFile::initTestCase()
{
    // Shop files write "." as the decimal point whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestImportCsvFile::valueConversion_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("stored");

    // 宝贝数量 is an integer column and 宝贝价格 a decimal one; the rows below exercise both kinds.
    const QString quantity = u"宝贝数量"_s;
    const QString price = u"宝贝价格"_s;
    // Halves round to even: 12.5 gives 12, 13.5 gives 14 and -2.5 gives -2, while 2.6 simply
    // rounds to 3.
    QTest::newRow("integer: 12.5 goes down to the even 12") << quantity << u"12.5"_s << u"12"_s;
    QTest::newRow("integer: 13.5 goes up to the even 14") << quantity << u"13.5"_s << u"14"_s;
    QTest::newRow("integer: 2.6 to the nearest") << quantity << u"2.6"_s << u"3"_s;
    QTest::newRow("integer: -2.5 to the even -2") << quantity << u"-2.5"_s << u"-2"_s;
    QTest::newRow("integer in quotes") << quantity << u"\"7\""_s << u"7"_s;
    // store.rows shows a null value as "<null>", which tells it apart from an empty string.
    QTest::newRow("integer: empty is null") << quantity << QString() << u"<null>"_s;
    QTest::newRow("integer: quoted empty is null") << quantity << u"\"\""_s << u"<null>"_s;
    QTest::newRow("integer: unreadable is null") << quantity << u"abc"_s << u"<null>"_s;
    // 宝贝类目 carries large ids, so the 64-bit limits are tested on it.
    QTest::newRow("integer: a ten-digit id") << u"宝贝类目"_s << u"5001085012"_s << u"5001085012"_s;
    // Integers are read exactly, not through a double (53 bits).
    QTest::newRow("integer: 2^53 + 1 exactly") << u"宝贝类目"_s << u"9007199254740993"_s << u"9007199254740993"_s;
    // The limits of a signed 64-bit integer must both survive unchanged; one step further is a row
    // failure in rowFailures.
    QTest::newRow("integer: the greatest") << u"宝贝类目"_s << u"9223372036854775807"_s << u"9223372036854775807"_s;
    QTest::newRow("integer: the least") << u"宝贝类目"_s << u"-9223372036854775808"_s << u"-9223372036854775808"_s;
    // Surrounding blanks and a leading plus are accepted; a minus with no digits reads as null.
    QTest::newRow("integer: a plus sign") << quantity << u" +7 "_s << u"7"_s;
    QTest::newRow("integer: a lone minus is null") << quantity << u"-"_s << u"<null>"_s;
    QTest::newRow("decimal kept") << price << u"99.50"_s << u"99.5"_s;
    QTest::newRow("decimal in quotes") << price << u"\"12.34\""_s << u"12.34"_s;
    QTest::newRow("empty price is null") << price << QString() << u"<null>"_s;
    // Only the enclosing quotes go, and the inner doubled quote stays doubled. Descriptions, by
    // contrast, have theirs turned into single quotes.
    QTest::newRow("text keeps inner doubled quotes") << u"商家编码"_s << u"\"a\"\"b\""_s << u"a\"\"b"_s;
    // An expected QString() here is an empty value, not "<null>": quoted empty text stores an
    // empty string.
    QTest::newRow("empty text stays empty, not null") << u"商家编码"_s << u"\"\""_s << QString();
    // A server's COPY reads a backslash as an escape: the text is stored as written.
    QTest::newRow("text keeps backslashes and \\N") << u"商家编码"_s << u"a\\b\\N\\\\c\\"_s << u"a\\b\\N\\\\c\\"_s;
    // 店铺类目 is wrapped in commas: "12,34" becomes ",12,34,", and "12," gains only the leading one
    // to become ",12,".
    QTest::newRow("店铺类目 gets a comma at each end") << u"店铺类目"_s << u"12,34"_s << u",12,34,"_s;
    QTest::newRow("店铺类目 keeps its commas") << u"店铺类目"_s << u"\",12,\""_s << u",12,"_s;
    QTest::newRow("店铺类目 gets the missing comma") << u"店铺类目"_s << u"12,"_s << u",12,"_s;
    QTest::newRow("empty 店铺类目 stays empty") << u"店铺类目"_s << QString() << QString();
    // 宝贝属性 gets a trailing semicolon unless it already ends with one; empty stays empty.
    QTest::newRow("宝贝属性 gets a semicolon") << u"宝贝属性"_s << u"a:b"_s << u"a:b;"_s;
    QTest::newRow("宝贝属性 keeps its semicolon") << u"宝贝属性"_s << u"a:b;c:d;"_s << u"a:b;c:d;"_s;
    QTest::newRow("empty 宝贝属性 stays empty") << u"宝贝属性"_s << QString() << QString();
}

void TestImportCsvFile::valueConversion()
{
    QFETCH(QString, caption);
    QFETCH(QString, raw);
    QFETCH(QString, stored);
    test::TestStore store;
    // One record: the name plus the value under test; every other column is left to what
    // Taobao4File writes for keys it is not given.
    const Run run = importText(store, u"shop.csv"_s,
        test::Taobao4File({ { { u"宝贝名称"_s, u"a"_s }, { caption, raw } } }), ShopFormat::Taobao4);
    QVERIFY2(run.ok, qPrintable(run.error));
    // A single selected column, so the one row is just the stored value.
    QCOMPARE(store.rows(u"select "_s + caption + u" from BabyData"_s), QStringList { stored });
}

// The store's column list follows the file's columns, also where a caption is missing.
void TestImportCsvFile::columnPositions_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("stored");

    // The last two values come after 闪电发货 in the captions, so they show whether later columns
    // shift when it is dropped.
    const test::ShopValues taobao { { u"宝贝名称"_s, u"a"_s }, { u"保修"_s, u"1"_s }, { u"闪电发货"_s, u"2"_s },
        { u"自动重发"_s, u"3"_s }, { u"宝贝链接"_s, u"http://x"_s } };
    // Removing the caption from the header also drops its value from the line. The columns after
    // it must still reach the right fields, so the mapping goes by caption, not by position.
    QStringList noLightning = test::Taobao4Captions();
    noLightning.removeOne(u"闪电发货"_s);
    // 选择 is not in the file, and the expected rows show it stored as 0; rows join their columns
    // with "|".
    const QString taobaoQuery = u"select 宝贝名称, 保修, 闪电发货, 自动重发, 宝贝链接, 选择 from BabyData"_s;
    QTest::newRow("taobao 4") << int(ShopFormat::Taobao4) << test::Taobao4File({ taobao }) << taobaoQuery
                              << u"a|1|2|3|http://x|0"_s;
    QTest::newRow("taobao 4 without 闪电发货") << int(ShopFormat::Taobao4) << test::Taobao4File({ taobao }, noLightning)
                                               << taobaoQuery << u"a|1|<null>|3|http://x|0"_s;

    // Both 市场价格 and 市场价 carry 8, so whichever caption a layout uses, its value is 8.
    const test::ShopValues paipai { { u"商品名称"_s, u"p"_s }, { u"市场价格"_s, u"8"_s }, { u"市场价"_s, u"8"_s },
        { u"购买限制"_s, u"9"_s }, { u"版本"_s, u"\"拍拍助理2013 [100]\""_s }, { u"7天免邮包退"_s, u"1"_s } };
    QStringList withoutMarketPrice = test::PaipaiCaptions();
    withoutMarketPrice.removeOne(u"市场价格"_s);
    // The older layout: 市场价 for 市场价格, and nothing after 版本.
    QStringList older = test::PaipaiCaptions().mid(0, test::PaipaiCaptions().indexOf(u"版本"_s) + 1);
    older.replace(older.indexOf(u"市场价格"_s), u"市场价"_s);
    const QString paipaiQuery = u"select 商品名称, 市场价格, 购买限制, 版本, [7天免邮包退] from PPData"_s;
    QTest::newRow("paipai") << int(ShopFormat::Paipai) << test::PaipaiFile({ paipai }) << paipaiQuery
                            << u"p|8|9|拍拍助理2013 [100]|1"_s;
    QTest::newRow("paipai without 市场价格")
        << int(ShopFormat::Paipai) << test::PaipaiFile({ paipai }, withoutMarketPrice) << paipaiQuery
        << u"p|<null>|9|拍拍助理2013 [100]|1"_s;
    // The older layout's 市场价 fills the 市场价格 field.
    QTest::newRow("older paipai with 市场价") << int(ShopFormat::Paipai) << test::PaipaiFile({ paipai }, older)
                                              << paipaiQuery << u"p|8|9|拍拍助理2013 [100]|<null>"_s;

    const test::ShopValues taobao5 { { u"宝贝名称"_s, u"t"_s }, { u"出售方式"_s, u"1"_s }, { u"本地ID"_s, u"4"_s },
        { u"食品专项"_s, u"5"_s } };
    // The rows are stored as Taobao 4 rows (出售方式 1 is "b"); the Taobao 5
    // columns BabyData lacks are read from the file (本地ID, 食品专项).
    const QString taobao5Query = u"select 宝贝名称, 出售方式, 选择 from BabyData"_s;
    // Taobao 4 is asked for, yet the file is expected to be taken as Taobao 5; the query only
    // reads fields BabyData has.
    QTest::newRow("taobao 5") << int(ShopFormat::Taobao4) << test::Taobao5File({ taobao5 }) << taobao5Query
                              << u"t|b|0"_s;

    // A Japanese Windows garbles the captions (GBK read as CP932); the keys name the columns.
    QStringEncoder gbk("GBK");
    QStringDecoder cp932("Shift_JIS");
    // Builds a file with a "version 1.00" line, the key line, the captions garbled by encoding and
    // decoding them in two different charsets, and one record laid out by the real captions. The
    // import can only place columns through the keys.
    const auto garbledFile = [&](const QStringList &keys, const QStringList &captions) -> QString {
        const QString garbled = cp932.decode(QByteArray(gbk.encode(captions.join(u'\t'))));
        return u"version 1.00\r\n"_s + keys.join(u'\t') + u"\r\n"_s + garbled + u"\r\n"_s
            + test::ShopLine(captions, taobao5) + u"\r\n"_s;
    };
    // Nineteen later keys; with the 44 base columns they make the 63-column case below.
    const QStringList laterKeys = u"features buyareatype global_stock_type global_stock_country sub_stock_type "
                                  "item_size item_weight sell_promise custom_design_flag wireless_desc barcode "
                                  "sku_barcode newprepay subtitle cpv_memo input_custom_cpv qualification "
                                  "add_qualification o2o_bind_service"_s.split(u' ');
    // The prefix keeps these made-up captions apart from the real ones; ShopLine has no value for
    // them, so they stay empty.
    QStringList laterCaptions;
    for (const QString &key : laterKeys)
        laterCaptions << u"后"_s + key;
    QTest::newRow("taobao 5, garbled captions, 44 columns")
        << int(ShopFormat::Taobao4) << garbledFile(test::Taobao5Keys(), test::Taobao5Captions()) << taobao5Query
        << u"t|b|0"_s;
    QTest::newRow("taobao 5, garbled captions, 63 columns")
        << int(ShopFormat::Taobao4)
        << garbledFile(test::Taobao5Keys() + laterKeys, test::Taobao5Captions() + laterCaptions) << taobao5Query
        << u"t|b|0"_s;
}

void TestImportCsvFile::columnPositions()
{
    QFETCH(int, format);
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(QString, stored);
    test::TestStore store;
    const Run run = importText(store, u"shop.csv"_s, text, ShopFormat(format));
    QVERIFY2(run.ok, qPrintable(run.error));
    QCOMPARE(store.rows(query), QStringList { stored });
    // Exactly one row of this import must sit under the new category, whichever table the detected
    // format uses.
    QCOMPARE(store.value(
                 u"select count(*) from "_s + tableOf(run.format) + u" where cID = "_s + QString::number(run.category)),
        u"1"_s);
    // Only for files detected as Taobao 5: the import must not go through the staging table.
    if (run.format == ShopFormat::Taobao5) {
        QCOMPARE(store.value(u"select count(*) from BabyNewData"_s), u"0"_s);
        // The columns only a Taobao 5 row has, read where they stand.
        ShopCsvReader reader;
        QString error;
        QVERIFY2(reader.open(run.path, ShopFormat::Taobao4, &error), qPrintable(error));
        const QStringList columns = ImportColumnsOf(reader.format(), false);
        QStringList read;
        ShopCsvLine line;
        // Reads until next reports anything but a line, which is either the end or an error; an
        // error shows up as missing values in the comparison.
        while (reader.next(&line, &error) == ShopCsvReader::Next::Line) {
            for (const ShopCsvValue &value : std::as_const(line.values)) {
                const QString name = columns.value(value.column);
                if (name == u"本地ID" || name == u"食品专项")
                    read << name + u'=' + value.text.toString();
            }
        }
        QCOMPARE(read, (QStringList { u"本地ID=4"_s, u"食品专项=5"_s }));
    }
}

void TestImportCsvFile::taobaoDescriptions_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("taobao 4") << int(ShopFormat::Taobao4);
    QTest::newRow("taobao 5") << int(ShopFormat::Taobao5);
}

// Every row gets a description file of its own, an empty description too.
void TestImportCsvFile::taobaoDescriptions()
{
    QFETCH(int, format);
    test::TestStore store;
    // Two rows share one text to show that equal descriptions still get separate files.
    const QString same = u"\"<p>宝贝 \"\"好\"\"</p>\""_s;
    const QList<test::ShopValues> records { { { u"宝贝名称"_s, u"a"_s }, { u"宝贝描述"_s, same } },
        { { u"宝贝名称"_s, u"b"_s }, { u"宝贝描述"_s, same } },
        { { u"宝贝名称"_s, u"c"_s }, { u"宝贝描述"_s, QString() } } };
    // Taobao 5 files are asked for as Taobao 4 as well; the next check wants the detected format
    // back.
    const Run run = importText(store, u"shop.csv"_s, fileOf(ShopFormat(format), records), ShopFormat::Taobao4);
    QVERIFY2(run.ok, qPrintable(run.error));
    QCOMPARE(run.format, ShopFormat(format));

    const QStringList paths = store.rows(u"select 宝贝描述 from "_s + tableOf(run.format) + u" order by ID"_s);
    QCOMPARE(paths.size(), 3);
    // Three distinct paths: no row reuses another's description file.
    QCOMPARE(QSet<QString>(paths.cbegin(), paths.cend()).size(), 3);
    // A name of braces around 36 hex digits and dashes, then ".htm".
    static const QRegularExpression guidName(u"^\\{[0-9a-f-]{36}\\}\\.htm$"_s);
    for (const QString &path : paths) {
        // Each description file lies directly in the home folder's desc folder.
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(store.home.file(u"desc"_s)).absoluteFilePath());
        QVERIFY2(guidName.match(QFileInfo(path).fileName()).hasMatch(), qPrintable(path));
    }
    // Doubled quotes become single ones; the text goes out in GB18030 with CR LF.
    const QByteArray described
        = QByteArray("<p>") + QByteArray("\xB1\xA6\xB1\xB4") + " \"" + QByteArray("\xBA\xC3") + "\"</p>\r\n";
    QCOMPARE(readAll(paths.at(0)), described);
    QCOMPARE(readAll(paths.at(1)), described);
    // The row with an empty description still gets a file, holding only CR LF.
    QCOMPARE(readAll(paths.at(2)), QByteArray("\r\n"));
}

void TestImportCsvFile::taobaoPictures_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("stored"); // the list as stored: a Taobao 5 list with Taobao 4 flags
    QTest::addColumn<QString>("columns"); // 图片1 to 图片5
    QTest::addColumn<QStringList>("copied");

    const QString none = u"<null>|<null>|<null>|<null>|<null>"_s;
    const int taobao4 = int(ShopFormat::Taobao4);
    const int taobao5 = int(ShopFormat::Taobao5);
    // Entries read "name:flag:position:...", separated by semicolons. In Taobao 4, flag 0 marks a
    // main picture and the list is stored as written, so 图片1 gets a.
    QTest::newRow("taobao 4: flag 0 is the main picture")
        << taobao4 << true << u"a:0:0:x;b:1:0:x;"_s << u"a:0:0:x;b:1:0:x;"_s << u"a|<null>|<null>|<null>|<null>"_s
        << QStringList { u"a.jpg"_s, u"b.jpg"_s };
    // Taobao 5 flags are rewritten into Taobao 4 ones: 1 becomes 0 and 2 becomes 1, while 0 stays
    // 0. So b, the Taobao 5 main picture, fills 图片1.
    QTest::newRow("taobao 5: flag 1 is the main picture")
        << taobao5 << true << u"a:0:0:x;b:1:0:x;"_s << u"a:0:0:x;b:0:0:x;"_s << u"b|<null>|<null>|<null>|<null>"_s
        << QStringList { u"a.jpg"_s, u"b.jpg"_s };
    QTest::newRow("pictures off") << taobao4 << false << u"a:0:0:x;b:1:0:x;"_s << u"a:0:0:x;b:1:0:x;"_s << none
                                  << QStringList {};
    // p3 carries flag 2 and is not a main picture. The main ones are p1, p2, p4, p5, p6 and p7,
    // the first five fill the columns, and all seven pictures are still copied.
    QTest::newRow("the first five main pictures")
        << taobao5 << true << u"p1:1:0:;p2:1:1:;p3:2:2:;p4:1:3:;p5:1:4:;p6:1:5:;p7:1:6:;"_s
        << u"p1:0:0:;p2:0:1:;p3:1:2:;p4:0:3:;p5:0:4:;p6:0:5:;p7:0:6:;"_s << u"p1|p2|p4|p5|p6"_s
        << QStringList { u"p1.jpg"_s, u"p2.jpg"_s, u"p3.jpg"_s, u"p4.jpg"_s, u"p5.jpg"_s, u"p6.jpg"_s, u"p7.jpg"_s };
    // gone.tbi does not exist, so gone is not copied but keeps its place in 图片2.
    QTest::newRow("a missing picture is passed over")
        << taobao4 << true << u"a:0:0:;gone:0:1:;"_s << u"a:0:0:;gone:0:1:;"_s << u"a|gone|<null>|<null>|<null>"_s
        << QStringList { u"a.jpg"_s };
    // "b" has no fields and "a:x:0:" has a flag that is not a number, so both are skipped. The
    // last entry, without its semicolon, still counts.
    QTest::newRow("entries of another shape are ignored")
        << taobao4 << true << u"b;a:x:0:;p1:0:0:"_s << u"b;a:x:0:;p1:0:0:"_s << u"p1|<null>|<null>|<null>|<null>"_s
        << QStringList { u"p1.jpg"_s };
    // Every name with a slash or "..", even sub/b, which does exist inside the source folder,
    // stays in its column but is not copied.
    QTest::newRow("names that leave their folder are passed over")
        << taobao5 << true << u"../up:1:0:;sub/b:1:1:;/abs:1:2:;..:1:3:;a:1:4:"_s
        << u"../up:0:0:;sub/b:0:1:;/abs:0:2:;..:0:3:;a:0:4:"_s << u"../up|sub/b|/abs|..|a"_s
        << QStringList { u"a.jpg"_s };
}

void TestImportCsvFile::taobaoPictures()
{
    QFETCH(int, format);
    QFETCH(bool, pictures);
    QFETCH(QString, list);
    QFETCH(QString, stored);
    QFETCH(QString, columns);
    QFETCH(QStringList, copied);
    test::TestStore store;
    // Each source file holds its own name as bytes, so a copy can be traced back to where it came
    // from.
    for (const QString &name :
        { u"a"_s, u"b"_s, u"p1"_s, u"p2"_s, u"p3"_s, u"p4"_s, u"p5"_s, u"p6"_s, u"p7"_s, u"sub/b"_s })
        store.home.writeFile(u"in/shop/"_s + name + u".tbi"_s, name.toUtf8());
    // Files outside the source folder that a name leaving it could reach.
    store.home.writeFile(u"in/up.tbi"_s, "up");
    store.home.writeFile(u"abs.tbi"_s, "abs");

    // Whether to copy, the folder the pictures come from and the folder they are copied to.
    const PictureImport import { pictures, store.home.file(u"in/shop"_s), store.home.file(u"images"_s) };
    const Run run = importText(store, u"in/shop.csv"_s,
        fileOf(ShopFormat(format), { { { u"宝贝名称"_s, u"a"_s }, { u"新图片"_s, list } } }), ShopFormat::Taobao4,
        import);
    QVERIFY2(run.ok, qPrintable(run.error));
    QCOMPARE(store.rows(u"select 图片1, 图片2, 图片3, 图片4, 图片5 from "_s + tableOf(ShopFormat(format))),
        QStringList { columns });
    QCOMPARE(store.rows(u"select 新图片 from "_s + tableOf(ShopFormat(format))), QStringList { stored });
    QCOMPARE(filesBelow(store.home.file(u"images"_s)), copied);
    for (const QString &name : copied)
        QCOMPARE(readAll(store.home.file(u"images/"_s + name)), QFileInfo(name).completeBaseName().toUtf8());
    // Nothing was written outside the picture store.
    QVERIFY(!QFileInfo::exists(store.home.file(u"up.jpg"_s)));
    // sub/b must not have been copied into a subfolder of the picture store.
    QVERIFY(!QFileInfo::exists(store.home.file(u"images/sub"_s)));
}

// A line longer than its columns fills the next columns of the store, 图片1
// first; the picture step overwrites them as far as there are main pictures.
void TestImportCsvFile::taobao5RowsStoredAsTaobao4_data()
{
    QTest::addColumn<QString>("codes"); // 新旧程度, 出售方式, 运费承担, 放入仓库 as the file gives them
    QTest::addColumn<QString>("list"); // 新图片
    QTest::addColumn<QString>("stored"); // the same five in BabyData

    // Each case gives four codes and the expected row. In "first codes", 1|1|1|2 becomes 0|b|2|-2,
    // and the flags in the list drop by one as in taobaoPictures.
    QTest::newRow("first codes") << u"1|1|1|2"_s << u"a:1:0:;b:2:1:;c:0:2:;"_s << u"0|b|2|-2|a:0:0:;b:1:1:;c:0:2:;"_s;
    // 2|2|2|1 becomes 2|a|1|0.
    QTest::newRow("second codes") << u"2|2|2|1"_s << u"b:2:0:x;a:1:1:x;"_s << u"2|a|1|0|b:1:0:x;a:0:1:x;"_s;
    // Codes without a mapping fall back to 1|a|1|0.
    QTest::newRow("other codes") << u"3|3|3|3"_s << u"a:1:0:"_s << u"1|a|1|0|a:0:0:"_s;
    // Empty codes get the same fallback as unknown ones.
    QTest::newRow("empty values") << u"|||"_s << u""_s << u"1|a|1|0|"_s;
}

// A Taobao 5 file's rows go into BabyData at once, converted as the move of
// staged rows converts them; the staging table stays empty.
void TestImportCsvFile::taobao5RowsStoredAsTaobao4()
{
    QFETCH(QString, codes);
    QFETCH(QString, list);
    QFETCH(QString, stored);
    const QStringList names { u"新旧程度"_s, u"出售方式"_s, u"运费承担"_s, u"放入仓库"_s };
    // "|||" splits into four empty strings, one per field.
    const QStringList values = codes.split(u'|');
    test::ShopValues record { { u"宝贝名称"_s, u"t"_s }, { u"新图片"_s, list } };
    for (qsizetype i = 0; i < names.size(); ++i)
        record.insert(names.at(i), values.at(i));
    test::TestStore store;
    const Run run = importText(store, u"t5.csv"_s, test::Taobao5File({ record }), ShopFormat::Taobao4);
    QVERIFY2(run.ok, qPrintable(run.error));
    QCOMPARE(run.format, ShopFormat::Taobao5);
    // Nothing stays behind in the staging table.
    QCOMPARE(store.value(u"select count(*) from BabyNewData"_s), u"0"_s);
    const QString query = u"select 新旧程度, 出售方式, 运费承担, 放入仓库, 新图片 from BabyData where cID = %1"_s;
    QCOMPARE(store.rows(query.arg(run.category)), QStringList { stored });

    // The same row staged and moved.
    const qint64 staged = store.addCategory(u"staged"_s, 0, false);
    QVariantList bound;
    for (const QString &value : values)
        bound << (value.isEmpty() ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(value.toLongLong()));
    store.exec(u"insert into BabyNewData(宝贝名称, 新旧程度, 出售方式, 运费承担, 放入仓库, 新图片, cID) "
               "values('t', ?, ?, ?, ?, ?, ?)"_s,
        bound << list << staged);
    MoveStagingToBabyData(store.dm, QString::number(staged));
    QCOMPARE(store.rows(query.arg(staged)), QStringList { stored });
}

void TestImportCsvFile::surplusValuesFillPictureColumns_data()
{
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<QString>("columns");
    QTest::newRow("pictures on") << true << u"a|s2|<null>"_s;
    QTest::newRow("pictures off") << false << u"s1|s2|<null>"_s;
}

void TestImportCsvFile::surplusValuesFillPictureColumns()
{
    QFETCH(bool, pictures);
    QFETCH(QString, columns);
    test::TestStore store;
    // Two extra captions, x1 and x2, give the record two values past the Taobao 4 columns.
    const QStringList captions = test::Taobao4Captions() + QStringList { u"x1"_s, u"x2"_s };
    const QString text = test::Taobao4File(
        { { { u"宝贝名称"_s, u"n"_s }, { u"新图片"_s, u"a:0:0:;"_s }, { u"x1"_s, u"s1"_s }, { u"x2"_s, u"s2"_s } } },
        captions);
    // The source folder "shop" does not exist, so nothing is copied; 图片1 is still filled from the
    // list.
    const PictureImport import { pictures, store.home.file(u"shop"_s), store.home.file(u"images"_s) };
    const Run run = importText(store, u"shop.csv"_s, text, ShopFormat::Taobao4, import);
    QVERIFY2(run.ok, qPrintable(run.error));
    // With pictures on, the main picture a overwrites s1 in 图片1 and s2 stays in 图片2. With pictures
    // off, both surplus values stay; 图片3 is null either way.
    QCOMPARE(store.rows(u"select 图片1, 图片2, 图片3 from BabyData"_s), QStringList { columns });
}

void TestImportCsvFile::paipaiPictures_data()
{
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<QStringList>("names"); // 图片 to 图片5
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QStringList>("copied");

    // The five names go into 图片 to 图片5; the empty one and gone.jpg have no source file.
    const QStringList names { u"a.jpg"_s, u"sub/b.png"_s, u"a.b.gif"_s, QString(), u"gone.jpg"_s };
    QTest::newRow("pictures off: the names keep their extension")
        << false << names << u"a.jpg|sub/b.png|a.b.gif||gone.jpg"_s << QStringList {};
    // Only the last extension goes, so a.b.gif becomes a.b. Unlike Taobao, a name in a subfolder
    // (sub/b.png) is copied; gone is stored but not copied.
    QTest::newRow("pictures on: the names lose it")
        << true << names << u"a|sub/b|a.b||gone"_s << QStringList { u"a.b.gif"_s, u"a.jpg"_s, u"sub/b.png"_s };
    // An absolute path is one that names a real file, to show it is not read.
    QTest::newRow("names that leave their folder are passed over")
        << true << QStringList { u"../up.jpg"_s, u"sub/../../up.jpg"_s, u"ABS"_s, u"C:\\a.jpg"_s, u"a.jpg"_s }
        << u"../up|sub/../../up|ABS|C:\\a|a"_s << QStringList { u"a.jpg"_s };
}

void TestImportCsvFile::paipaiPictures()
{
    QFETCH(bool, pictures);
    QFETCH(QStringList, names);
    QFETCH(QString, columns);
    QFETCH(QStringList, copied);
    test::TestStore store;
    for (const QString &name : { u"a.jpg"_s, u"sub/b.png"_s, u"a.b.gif"_s })
        store.home.writeFile(u"in/shop/"_s + name, name.toUtf8());
    store.home.writeFile(u"in/up.jpg"_s, "up");
    // An existing file outside the source folder, whose absolute path stands in for ABS.
    const QString absolute = store.home.writeFile(u"abs/p.jpg"_s, "abs");
    const qsizetype at = names.indexOf(u"ABS"_s);
    if (at >= 0) {
        names[at] = absolute;
        // chopped(4) drops ".jpg" to give the stored form of the absolute name.
        columns.replace(u"ABS"_s, absolute.chopped(4));
    }

    test::ShopValues record { { u"商品名称"_s, u"p"_s } };
    const QStringList pictureCaptions { u"图片"_s, u"图片2"_s, u"图片3"_s, u"图片4"_s, u"图片5"_s };
    for (qsizetype i = 0; i < pictureCaptions.size(); ++i)
        record.insert(pictureCaptions.at(i), names.at(i));
    const PictureImport import { pictures, store.home.file(u"in/shop"_s), store.home.file(u"images"_s) };
    const Run run = importText(store, u"in/shop.csv"_s, test::PaipaiFile({ record }), ShopFormat::Paipai, import);
    QVERIFY2(run.ok, qPrintable(run.error));
    QCOMPARE(store.rows(u"select 图片, 图片2, 图片3, 图片4, 图片5 from PPData"_s), QStringList { columns });
    QCOMPARE(filesBelow(store.home.file(u"images"_s)), copied);
    for (const QString &name : copied)
        QCOMPARE(readAll(store.home.file(u"images/"_s + name)), name.toUtf8());
    // ../up.jpg and sub/../../up.jpg must not have produced a copy above the picture store.
    QVERIFY(!QFileInfo::exists(store.home.file(u"up.jpg"_s)));
}

// The picture step runs once per record: a name with two dots loses one
// extension, also when its record spans two lines.
void TestImportCsvFile::paipaiPicturesOnceForARecordOfSeveralLines()
{
    test::TestStore store;
    store.home.writeFile(u"shop/a.b.jpg"_s, "x");
    // ShopLine lays the record out by the captions; the tab split gives one value per column.
    const QStringList values = test::ShopLine(test::PaipaiCaptions(),
        { { u"商品名称"_s, u"p"_s }, { u"图片"_s, u"a.b.jpg"_s },
            { u"商家编码"_s,
                u"sku"_s } }).split(u'\t');
    // Cuts right after the 图片 value, so the record's values come in two physical lines.
    const qsizetype cut = test::PaipaiCaptions().indexOf(u"图片"_s) + 1;
    const QString text = test::PaipaiCaptions().join(u'\t') + u"\r\n"_s + values.mid(0, cut).join(u'\t') + u"\r\n"_s
        + values.mid(cut).join(u'\t') + u"\r\n"_s;
    const PictureImport import { true, store.home.file(u"shop"_s), store.home.file(u"images"_s) };
    const Run run = importText(store, u"shop.csv"_s, text, ShopFormat::Paipai, import);
    QVERIFY2(run.ok, qPrintable(run.error));
    // One row means the two lines were read as one record. Had the picture step run per line,
    // a.b.jpg would have lost two extensions and been stored as "a".
    QCOMPARE(store.rows(u"select 商品名称, 图片, 商家编码 from PPData"_s), QStringList { u"p|a.b|sku"_s });
    QVERIFY(QFileInfo(store.home.file(u"images/a.b.jpg"_s)).isFile());
}

void TestImportCsvFile::paipaiDescriptions_data()
{
    // Values of 商品详情, one per record; DIR stands for the absolute folder
    // "elsewhere". Expected: the stored file's name and its bytes, "{guid}" for
    // a new description file, or nothing when no file was stored.
    QTest::addColumn<QStringList>("values");
    // Each entry is "name:bytes"; an empty entry means the column stays empty and no file is
    // written.
    QTest::addColumn<QStringList>("files");

    // Doubled quotes become single ones. Each character after the colon stands for one byte,
    // compared through toLatin1 below.
    QTest::newRow("a description text") << QStringList { u"\"<p>说明 \"\"x\"\"</p>\""_s }
                                        << QStringList { u"{guid}:<p>\xcb\xb5\xc3\xf7 \"x\"</p>\r\n"_s };
    QTest::newRow("an empty text") << QStringList { QString() } << QStringList { u"{guid}:\r\n"_s };
    // An absolute path to an existing file is copied into desc and keeps its name.
    QTest::newRow("an absolute path") << QStringList { u"DIR/page.htm"_s } << QStringList { u"page.htm:PAGE"_s };
    // A bare name is looked up in the folder named like the shop file without its extension. A
    // second use of the same name is copied as d0.html.
    QTest::newRow("a bare name in the folder named like the file")
        << QStringList { u"d.html"_s, u"d.html"_s } << QStringList { u"d.html:D"_s, u"d0.html:D"_s };
    // A missing bare name leaves the column empty and writes nothing.
    QTest::newRow("a bare name that is missing") << QStringList { u"none.htm"_s } << QStringList { QString() };
    QTest::newRow("an absolute path that is missing") << QStringList { u"DIR/none.htm"_s } << QStringList { QString() };
    // A folder with a page's name is not a page, so nothing is stored.
    QTest::newRow("a folder named like a page") << QStringList { u"DIR/folder.htm"_s } << QStringList { QString() };
    // Only a lower-case page extension makes the value a file name; "d.HTM" is kept as description
    // text.
    QTest::newRow("an upper-case extension is text")
        << QStringList { u"d.HTM"_s } << QStringList { u"{guid}:d.HTM\r\n"_s };
}

void TestImportCsvFile::paipaiDescriptions()
{
    QFETCH(QStringList, values);
    QFETCH(QStringList, files);
    test::TestStore store;
    store.home.writeFile(u"elsewhere/page.htm"_s, "PAGE");
    QDir().mkpath(store.home.file(u"elsewhere/folder.htm"_s));
    store.home.writeFile(u"in/shop/d.html"_s, "D");
    const QString elsewhere = store.home.file(u"elsewhere"_s);

    QList<test::ShopValues> records;
    // value is a copy, so replace does not change the list being looped over.
    for (QString value : values)
        records.append({ { u"商品名称"_s, u"p"_s }, { u"商品详情"_s, value.replace(u"DIR"_s, elsewhere) } });
    const Run run = importText(store, u"in/shop.csv"_s, test::PaipaiFile(records), ShopFormat::Paipai);
    QVERIFY2(run.ok, qPrintable(run.error));

    // pID order matches the order of the records in the file.
    const QStringList paths = store.rows(u"select 商品详情 from PPData order by pID"_s);
    QCOMPARE(paths.size(), files.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (files.at(i).isEmpty()) {
            QCOMPARE(paths.at(i), QString());
            continue;
        }
        // The name ends at the first colon, and the bytes are the rest, including any later
        // colons.
        const QString name = files.at(i).section(u':', 0, 0);
        const QString bytes = files.at(i).section(u':', 1);
        QCOMPARE(QFileInfo(paths.at(i)).absolutePath(), QFileInfo(store.home.file(u"desc"_s)).absoluteFilePath());
        if (name == u"{guid}")
            QVERIFY2(QFileInfo(paths.at(i)).fileName().startsWith(u'{'), qPrintable(paths.at(i)));
        else
            QCOMPARE(QFileInfo(paths.at(i)).fileName(), name);
        QCOMPARE(readAll(paths.at(i)), bytes.toLatin1());
    }
}

// A picture or description in the source folder that is a link, or lies
// under a linked folder, leading out of that folder is passed over like a
// missing one: an import never copies a file from elsewhere on the disk.
void TestImportCsvFile::linksLeadingOutAreNotFollowed_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("links"); // "link>target", both below the home folder
    QTest::addColumn<QString>("folder"); // the picture folder below the home folder
    QTest::addColumn<QString>("pictures"); // 新图片, or Paipai's 图片
    QTest::addColumn<QString>("description"); // Paipai's 商品详情; HOME: the home folder
    QTest::addColumn<QStringList>("copied"); // below images
    QTest::addColumn<bool>("descriptionCopied");

    const int taobao = int(ShopFormat::Taobao4);
    const int paipai = int(ShopFormat::Paipai);
    // x.tbi points at a file outside in/shop and is skipped; a, next in the list, is still copied.
    QTest::newRow("a linked picture leading out")
        << taobao << QStringList { u"in/shop/x.tbi>secret/s.tbi"_s } << u"in/shop"_s << u"x:0:0:;a:0:1:;"_s << QString()
        << QStringList { u"a.jpg"_s } << false;
    // A link whose target stays in the folder is copied, and y.jpg gets a.tbi's bytes.
    QTest::newRow("a link within the folder is followed")
        << taobao << QStringList { u"in/shop/y.tbi>in/shop/a.tbi"_s } << u"in/shop"_s << u"y:0:0:;"_s << QString()
        << QStringList { u"y.jpg"_s } << false;
    // Here the picture folder itself is a link; a file reached through it is still inside it, so
    // a.jpg is copied.
    QTest::newRow("a picture folder that is a link itself")
        << taobao << QStringList { u"in/linked>in/shop"_s } << u"in/linked"_s << u"a:0:0:;"_s << QString()
        << QStringList { u"a.jpg"_s } << false;
    // sub points outside, so sub/s.jpg is not copied even though s.jpg exists there.
    QTest::newRow("a picture under a linked folder")
        << paipai << QStringList { u"in/shop/sub>secret"_s } << u"in/shop"_s << u"sub/s.jpg"_s << QString()
        << QStringList {} << false;
    QTest::newRow("a linked description leading out")
        << paipai << QStringList { u"in/shop/d.htm>secret/s.htm"_s } << u"in/shop"_s << QString() << u"d.htm"_s
        << QStringList {} << false;
    // An absolute path is accepted elsewhere, but here it reaches a link leading to a file
    // outside, so nothing is stored.
    QTest::newRow("a linked description named by its full path")
        << paipai << QStringList { u"in/other/e.htm>secret/passwd"_s } << u"in/shop"_s << QString()
        << u"HOME/in/other/e.htm"_s << QStringList {} << false;
    // The control case: a plain file inside the folder is copied into desc.
    QTest::newRow("a description within the folder")
        << paipai << QStringList {} << u"in/shop"_s << QString() << u"inside.htm"_s << QStringList {} << true;
}

void TestImportCsvFile::linksLeadingOutAreNotFollowed()
{
    QFETCH(int, format);
    QFETCH(QStringList, links);
    QFETCH(QString, folder);
    QFETCH(QString, pictures);
    QFETCH(QString, description);
    QFETCH(QStringList, copied);
    QFETCH(bool, descriptionCopied);
    test::TestStore store;
    // Decoys outside the source folder, all holding "SECRET", so any copy of one can be spotted.
    for (const char *name : { "secret/s.tbi", "secret/s.jpg", "secret/s.htm", "secret/passwd" })
        store.home.writeFile(QString::fromLatin1(name), "SECRET");
    store.home.writeFile(u"in/shop/a.tbi"_s, "a");
    store.home.writeFile(u"in/shop/inside.htm"_s, "inside");
    QDir().mkpath(store.home.file(u"in/other"_s));
    for (const QString &link : links)
        QVERIFY(QFile::link(store.home.file(link.section(u'>', 1)), store.home.file(link.section(u'>', 0, 0))));

    // The cases use only Taobao4 and Paipai, so anything that is not Taobao4 is treated as Paipai
    // here.
    const bool isTaobao = ShopFormat(format) == ShopFormat::Taobao4;
    test::ShopValues record { { nameCaptionOf(ShopFormat(format)), u"p"_s } };
    record.insert(isTaobao ? u"新图片"_s : u"图片"_s, pictures);
    if (!isTaobao)
        record.insert(u"商品详情"_s, QString(description).replace(u"HOME"_s, store.home.path()));
    const PictureImport import { true, store.home.file(folder), store.home.file(u"images"_s) };
    const Run run
        = importText(store, u"in/shop.csv"_s, fileOf(ShopFormat(format), { record }), ShopFormat(format), import);
    QVERIFY2(run.ok, qPrintable(run.error));

    QCOMPARE(filesBelow(store.home.file(u"images"_s)), copied);
    for (const QString &name : copied)
        QVERIFY(readAll(store.home.file(u"images/"_s + name)) != "SECRET");
    // Only Paipai rows that name a description check the description store.
    if (!description.isEmpty()) {
        const QString stored = store.value(u"select 商品详情 from PPData"_s);
        // A description that is not copied must leave 商品详情 empty.
        QCOMPARE(!stored.isEmpty(), descriptionCopied);
        const QStringList written = filesBelow(store.home.file(u"desc"_s));
        QCOMPARE(written.size(), descriptionCopied ? 1 : 0);
        if (descriptionCopied)
            QCOMPARE(readAll(stored), QByteArray("inside"));
    }
}

void TestImportCsvFile::lastRow_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");

    // The same four cases run for each of the three formats.
    for (const ShopFormat format : { ShopFormat::Taobao4, ShopFormat::Taobao5, ShopFormat::Paipai }) {
        const QString nameCaption = nameCaptionOf(format);
        const QByteArray tag = format == ShopFormat::Taobao4 ? "taobao 4"
            : format == ShopFormat::Taobao5                  ? "taobao 5"
                                                             : "paipai";
        const auto named = [&](const QString &name) { return test::ShopValues { { nameCaption, name } }; };
        // The trailing CR LF adds an empty line, which must not become a row.
        QTest::addRow("%s: a blank line at the end stores no empty row", tag.constData())
            << int(format) << fileOf(format, { named(u"a"_s) }) + u"\r\n"_s << QStringList { u"a"_s };
        QTest::addRow("%s: only the header", tag.constData()) << int(format) << fileOf(format, {}) << QStringList {};
        // A nameless record between others is stored with an empty name.
        QTest::addRow("%s: a row without a name inside the file is kept", tag.constData())
            << int(format) << fileOf(format, { named(u"a"_s), named(QString()), named(u"b"_s) })
            << QStringList { u"a"_s, QString(), u"b"_s };
        // A nameless final record is not stored.
        QTest::addRow("%s: the last row without a name is dropped", tag.constData())
            << int(format) << fileOf(format, { named(u"a"_s), named(QString()) }) << QStringList { u"a"_s };
    }
    // A header with no line break and no records imports nothing and still succeeds.
    QTest::newRow("a caption line without a line break")
        << int(ShopFormat::Taobao4) << test::Taobao4Captions().join(u'\t') << QStringList {};
    QTest::newRow("an empty file after its byte-order mark") << int(ShopFormat::Youa) << QString() << QStringList {};
}

void TestImportCsvFile::lastRow()
{
    QFETCH(int, format);
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    test::TestStore store;
    // Taobao 5 files are asked for as Taobao 4, which is how they are expected to be detected.
    const ShopFormat asked = ShopFormat(format) == ShopFormat::Taobao5 ? ShopFormat::Taobao4 : ShopFormat(format);
    const Run run = importText(store, u"shop.csv"_s, text, asked);
    QVERIFY2(run.ok, qPrintable(run.error));
    // Youa rows are named by Paipai's name caption and stored in YAData.
    const QString name
        = nameCaptionOf(ShopFormat(format) == ShopFormat::Youa ? ShopFormat::Paipai : ShopFormat(format));
    const QString table = ShopFormat(format) == ShopFormat::Youa ? u"YAData"_s : tableOf(ShopFormat(format));
    QCOMPARE(store.rows(u"select "_s + name + u" from "_s + table), names);
}

void TestImportCsvFile::rowFailures_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("surplus"); // extra values on the second record
    QTest::addColumn<int>("recordNumber");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("caption"); // with value: a value of the second record
    QTest::addColumn<QString>("value");

    const QString refuse = u"refuse 'bad'"_s; // a trigger of the engine
    // 47 file columns, 图片1 to 图片5, cID and 选择: the 55th value has no column.
    QTest::newRow("a value past the last column")
        << QString() << QStringList { u"a"_s, u"b"_s, u"c"_s } << u"1\t2\t3\t4\t5\t6\t7\t8"_s << 2
        << u"第55列超出了数据表的列数（54列）"_s << QStringList { u"a"_s } << QString() << QString();
    // 47 values plus 7 surplus ones make 54, exactly the store's width, so both rows are stored.
    QTest::newRow("the values just fill the store")
        << QString() << QStringList { u"a"_s, u"b"_s } << u"1\t2\t3\t4\t5\t6\t7"_s << 0 << QString()
        << QStringList { u"a"_s, u"b"_s } << QString() << QString();
    // The trigger refuses record 2, yet the expected message names record 3, the one after it;
    // only "a" before it is kept.
    QTest::newRow("a refused row shows the next record's number")
        << refuse << QStringList { u"a"_s, u"bad"_s, u"c"_s } << QString() << 3 << u"refused"_s
        << QStringList { u"a"_s } << QString() << QString();
    // When the refused record is the last one, the message names that record itself.
    QTest::newRow("a refused last row shows its own number")
        << refuse << QStringList { u"a"_s, u"b"_s, u"bad"_s } << QString() << 3 << u"refused"_s
        << QStringList { u"a"_s, u"b"_s } << QString() << QString();
    // 1e20 is too big for the decimal column, and the message names the column.
    QTest::newRow("a price the decimal column cannot hold")
        << QString() << QStringList { u"a"_s, u"b"_s } << QString() << 2 << u"宝贝价格"_s << QStringList { u"a"_s }
        << u"宝贝价格"_s << u"1e20"_s;
    // 9223372036854775808 is one past the greatest signed 64-bit value.
    QTest::newRow("an integer past 64 bits")
        << QString() << QStringList { u"a"_s, u"b"_s } << QString() << 2 << u"宝贝数量"_s << QStringList { u"a"_s }
        << u"宝贝数量"_s << u"9223372036854775808"_s;
    QTest::newRow("an integer below 64 bits")
        << QString() << QStringList { u"a"_s, u"b"_s } << QString() << 2 << u"宝贝类目"_s << QStringList { u"a"_s }
        << u"宝贝类目"_s << u"-99999999999999999999999999999999999"_s;
    // With BabyData dropped the import fails before any record, so the head is built for record 0
    // and the message names the table.
    QTest::newRow("the store cannot be opened") << u"drop table BabyData"_s << QStringList { u"a"_s } << QString() << 0
                                                << u"BabyData"_s << QStringList {} << QString() << QString();
}

void TestImportCsvFile::rowFailures()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, names);
    QFETCH(QString, surplus);
    QFETCH(int, recordNumber);
    QFETCH(QString, message);
    QFETCH(QStringList, stored);
    QFETCH(QString, caption);
    QFETCH(QString, value);
    test::TestStore store;
    // The trigger is written in each engine's own dialect; both refuse a row named 'bad' with the
    // message "refused".
    if (setup == u"refuse 'bad'" && test::onPostgres()) {
        store.exec(u"create function refuse() returns trigger language plpgsql as $$ begin "
                   "if new.宝贝名称 = 'bad' then raise exception 'refused'; end if; return new; end $$"_s);
        store.exec(u"create trigger refuse before insert on BabyData for each row execute function refuse()"_s);
    } else if (setup == u"refuse 'bad'") {
        store.exec(u"create trigger refuse before insert on BabyData when new.宝贝名称 = 'bad' "
                   "begin select raise(abort, 'refused'); end"_s);
    } else if (!setup.isEmpty()) {
        store.exec(setup);
    }
    // The file is built by hand so that surplus values can be appended to the second line only.
    QString text = test::Taobao4Captions().join(u'\t') + u"\r\n"_s;
    for (qsizetype i = 0; i < names.size(); ++i) {
        test::ShopValues values { { u"宝贝名称"_s, names.at(i) } };
        // The extra caption's value goes only into the second record.
        if (!caption.isEmpty() && i == 1)
            values.insert(caption, value);
        text += test::ShopLine(test::Taobao4Captions(), values);
        if (i == 1 && !surplus.isEmpty())
            text += u'\t' + surplus;
        text += u"\r\n"_s;
    }
    const Run run = importText(store, u"shop.csv"_s, text, ShopFormat::Taobao4);
    // Only a case with no record number and no message expects success.
    if (recordNumber == 0 && message.isEmpty()) {
        QVERIFY2(run.ok, qPrintable(run.error));
    } else {
        QVERIFY(!run.ok);
        // rowFailureMessage with an empty reason gives the part that names the file and record;
        // the reason must follow it.
        const QString head = ShopCsvReader::rowFailureMessage(run.path, recordNumber, QString());
        QVERIFY2(run.error.startsWith(head), qPrintable(run.error));
        QVERIFY2(run.error.mid(head.size()).contains(message), qPrintable(run.error));
    }
    // The table is gone, so there are no rows to read.
    if (setup.startsWith(u"drop"))
        return;
    QCOMPARE(store.rows(u"select 宝贝名称 from BabyData order by ID"_s), stored);
}

// A description file that cannot be written ends the import with the row
// failure message; the rows before stay.
void TestImportCsvFile::descriptionWriteFailure()
{
    test::TestStore store;
    const QString text = test::Taobao4File({ { { u"宝贝名称"_s, u"a"_s }, { u"宝贝描述"_s, u"x"_s } },
        { { u"宝贝名称"_s, u"b"_s }, { u"宝贝描述"_s, u"y"_s } } });
    const QString path = store.home.writeFile(u"shop.csv"_s, test::Utf16File(text));
    const ShopFormat format = ShopFormat::Taobao4;
    // The first import creates the desc folder and stores two rows.
    const ImportOutcome first = ImportCsvFile(store.dm, path, store.addCategory(u"c"_s), format, nullptr, {});
    QVERIFY2(first.imported(), qPrintable(first.message));
    // The description store becomes a file: no description can be written.
    QVERIFY(QDir(store.home.file(u"desc"_s)).removeRecursively());
    store.home.writeFile(u"desc"_s, "in the way");
    const ImportOutcome second = ImportCsvFile(store.dm, path, store.addCategory(u"d"_s), format, nullptr, {});
    QVERIFY(!second.imported());
    // What failed, where and why.
    QCOMPARE(second.message,
        ShopCsvReader::rowFailureMessage(
            path, 1, u"写入描述文件失败\r\n"_s + native(store.home.file(u"desc"_s)) + u"：无法创建文件夹"_s));
    // Only the first import's two rows exist; the second import added none.
    QCOMPARE(store.value(u"select count(*) from BabyData"_s), u"2"_s);
}

// One title without its closing quote would take every later record into one
// value: the import fails, naming the line where the value began. The records
// before it are stored, as with any failed row.
void TestImportCsvFile::openQuoteFailsTheImport()
{
    test::TestStore store;
    QString text = test::Taobao4Captions().join(u'\t') + u"\r\n"_s;
    for (const QString &name : { u"a"_s, u"\"b\r\nof two lines\""_s, u"\"open"_s, u"d"_s, u"e"_s })
        text += test::ShopLine(test::Taobao4Captions(), { { u"宝贝名称"_s, name }, { u"宝贝描述"_s, u"x"_s } })
            + u"\r\n"_s;
    const Run run = importText(store, u"shop.csv"_s, text, ShopFormat::Taobao4);
    QVERIFY(!run.ok);
    QCOMPARE(run.error, ShopCsvReader::rowFailureMessage(run.path, 3, u"第5行的引号没有结束"_s));
    QCOMPARE(
        store.rows(u"select 宝贝名称 from BabyData order by ID"_s), (QStringList { u"a"_s, u"b\r\nof two lines"_s }));
    // Every description file left in desc is named by a stored row, so none is left orphaned.
    QCOMPARE(descriptionFiles(store), namedDescriptionFiles(store, u"select 宝贝描述 from BabyData"_s));
}

// 150 records naming one description file: each copy gets a short name of its own.
void TestImportCsvFile::repeatedDescriptionName()
{
    test::TestStore store;
    // The file lies in "shop", the folder named like shop.csv, where bare names are looked up.
    store.home.writeFile(u"shop/descA.htm"_s, "A");
    const QList<test::ShopValues> records(150, { { u"商品名称"_s, u"p"_s }, { u"商品详情"_s, u"descA.htm"_s } });
    const Run run = importText(store, u"shop.csv"_s, test::PaipaiFile(records), ShopFormat::Paipai);
    QVERIFY2(run.ok, qPrintable(run.error));
    const QStringList paths = store.rows(u"select 商品详情 from PPData order by pID"_s);
    QCOMPARE(paths.size(), 150);
    // The first copy keeps its name; copy n after it gets counter n−1, so the 150th is
    // descA148.htm.
    QCOMPARE(QFileInfo(paths.at(0)).fileName(), u"descA.htm"_s);
    QCOMPARE(QFileInfo(paths.at(1)).fileName(), u"descA0.htm"_s);
    QCOMPARE(QFileInfo(paths.at(149)).fileName(), u"descA148.htm"_s);
    for (const QString &path : paths)
        QCOMPARE(readAll(path), QByteArray("A"));
}

// A description file that cannot be copied fails the import with the reason,
// never an empty 商品详情 in silence. A name of 254 bytes: the copies named
// with a counter of two digits are longer than a file name may be.
void TestImportCsvFile::descriptionCopyFailure()
{
    test::TestStore store;
    // 250 x's and ".htm" make 254 characters. Copies with one-digit counters are 255 long, and the
    // 12th record's counter 10 makes 256.
    const QString name = QString(250, u'x') + u".htm"_s;
    store.home.writeFile(u"shop/"_s + name, "X");
    const QList<test::ShopValues> records(12, { { u"商品名称"_s, u"p"_s }, { u"商品详情"_s, name } });
    const Run run = importText(store, u"shop.csv"_s, test::PaipaiFile(records), ShopFormat::Paipai);
    QVERIFY(!run.ok);
    const QString target = native(store.home.file(u"desc/"_s + QString(250, u'x') + u"10.htm"_s));
    QCOMPARE(run.error,
        ShopCsvReader::rowFailureMessage(
            run.path, 12, u"复制描述文件失败\r\n"_s + target + u"："_s + qt_error_string(ENAMETOOLONG)));
    // The eleven records before the failure are stored with their descriptions.
    QCOMPARE(store.value(u"select count(*) from PPData where 商品详情 <> ''"_s), u"11"_s);
}

void TestImportCsvFile::failedRowsLeaveNoDescriptions_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("refusedPrice"); // the third record's 团购价, after its description
    QTest::addColumn<int>("maxPages"); // the store's size limit in pages above its size now; 0 for none
    QTest::addColumn<QString>("reason");

    // The third record's 团购价 is out of range, so the first two rows stay.
    QTest::newRow("a refused value") << 3 << u"1e20"_s << 0 << u"数值超出了列“团购价”的范围：1e20"_s;
    // The database file cannot grow: as a full disk.
    QTest::newRow("a full store") << 400 << QString() << 2 << u"磁盘空间不足"_s;
}

// The description files of the rows that a failure does not keep are removed again.
void TestImportCsvFile::failedRowsLeaveNoDescriptions()
{
    QFETCH(int, records);
    QFETCH(QString, refusedPrice);
    QFETCH(int, maxPages);
    QFETCH(QString, reason);
    // max_page_count limits only the SQLite file, so the size case is skipped on Postgres.
    if (maxPages > 0 && test::onPostgres())
        QSKIP("a size limit of the database file: SQLite's own");
    test::TestStore store;
    QList<test::ShopValues> values;
    for (int i = 0; i < records; ++i)
        values.append({ { u"宝贝名称"_s, u"item %1"_s.arg(i) }, { u"宝贝描述"_s, QString(200, u'描') },
            { u"团购价"_s, i == 2 ? refusedPrice : QString() } });
    if (maxPages > 0) {
        // Lets the database file grow by maxPages pages past its size now.
        const int pages = store.value(u"pragma page_count"_s).toInt();
        store.value(u"pragma max_page_count = "_s + QString::number(pages + maxPages));
    }
    const Run run = importText(store, u"shop.csv"_s, test::Taobao4File(values), ShopFormat::Taobao4);
    QVERIFY(!run.ok);
    QVERIFY2(run.error.contains(reason), qPrintable(run.error));
    // A full store's message must also name the database file.
    if (maxPages > 0)
        QVERIFY2(run.error.contains(native(AppHome::databaseFile())), qPrintable(run.error));
    const QStringList named = namedDescriptionFiles(store, u"select 宝贝描述 from BabyData"_s);
    // Some rows were lost to the failure.
    QVERIFY(named.size() < records);
    // desc holds exactly the files the kept rows name, so the lost rows' files were removed again.
    QCOMPARE(descriptionFiles(store), named);
}

void TestImportCsvFile::progress()
{
    test::TestStore store;
    // Youa text with a header and 1001 records, written by hand.
    QString text = u"id\t商品名称\t出售方式\r\n"_s;
    for (int i = 1; i <= 1001; ++i)
        text += QString::number(i) + u"\tp\tb\r\n"_s;
    RecordingSink sink;
    const Run run = importText(store, u"shop.csv"_s, text, ShopFormat::Youa, {}, &sink);
    QVERIFY2(run.ok, qPrintable(run.error));
    // The maximum starts at 1000 and is raised to 2000 once record 1001 is passed; the position
    // ends at 1001.
    QCOMPARE(sink.maxima, (QList<qint64> { 1000, 2000 }));
    QCOMPARE(sink.lastPosition, 1001);
    QCOMPARE(sink.lastText, u"当前/总数：1001/2000"_s);
    QCOMPARE(store.value(u"select count(*) from YAData"_s), u"1001"_s);
}

// Youa files go into YAData: the Paipai columns it has, then 版本; 商品名称 names the row.
void TestImportCsvFile::youaFile()
{
    test::TestStore store;
    // Captions up to and including 商家编码, then 版本, as YAData expects.
    QStringList captions = test::PaipaiCaptions().mid(0, test::PaipaiCaptions().indexOf(u"商家编码"_s) + 1);
    captions << u"版本"_s;
    const QString text = test::PaipaiFile(
        { { { u"商品名称"_s, u"y"_s }, { u"市场价格"_s, u"9"_s }, { u"商家编码"_s, u"s"_s }, { u"版本"_s, u"v1"_s } },
            { { u"商品名称"_s, QString() } } },
        captions);
    const Run run = importText(store, u"shop.csv"_s, text, ShopFormat::Youa);
    QVERIFY2(run.ok, qPrintable(run.error));
    QCOMPARE(run.format, ShopFormat::Youa);
    QCOMPARE(
        store.rows(u"select 商品名称, 市场价格, 商家编码, 版本, 选择 from YAData"_s), QStringList { u"y|9|s|v1|0"_s });
}

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestImportCsvFile)
#include "tst_importcsvfile.moc"
