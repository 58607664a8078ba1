/*
 * Tests ShopCsvReader and its free helpers FindUnquoted, StripOuterQuotes, ChooseLineBreak and
 * DetectShopFormat. readAll opens a reader on a device, then calls next until it returns something
 * other than Line, rendering each line as text. It gathers the format, column count, flags, error
 * and record count into an Outcome, so each test compares plain strings and numbers. TrickleDevice
 * hands out bytes in small reads or fails from a chosen offset, to drive chunk boundaries and read
 * errors. The caption and key lists give the full header lines of Taobao 4, Taobao 5 and Paipai
 * files, and rows drop or add columns to them.
 */
#include "core/import/CsvText.h"
#include "core/import/ShopCsvReader.h"
#include "support/TestHome.h"

#include <QBuffer>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include <cstring>

using namespace shopcsv;
using namespace Qt::StringLiterals;

namespace {

// Passed to open as the file's path, so every expected message can embed it.
const QString MessagePath = u"D:/店铺/宝贝.csv"_s;

// 47 captions; 闪电发货 sits at index 19, between 保修 and 自动重发.
const QStringList Taobao4Captions = { u"宝贝名称"_s, u"宝贝类目"_s, u"店铺类目"_s, u"新旧程度"_s, u"省"_s, u"城市"_s,
    u"出售方式"_s, u"宝贝价格"_s, u"加价幅度"_s, u"宝贝数量"_s, u"有效期"_s, u"运费承担"_s, u"平邮"_s, u"EMS"_s,
    u"快递"_s, u"付款方式"_s, u"支付宝"_s, u"发票"_s, u"保修"_s, u"闪电发货"_s, u"自动重发"_s, u"放入仓库"_s,
    u"橱窗推荐"_s, u"开始时间"_s, u"心情故事"_s, u"宝贝描述"_s, u"宝贝图片"_s, u"宝贝属性"_s, u"团购价"_s,
    u"最小团购件数"_s, u"邮费模版ID"_s, u"会员打折"_s, u"修改时间"_s, u"上传状态"_s, u"图片状态"_s, u"返点比例"_s,
    u"新图片"_s, u"视频"_s, u"销售属性组合"_s, u"用户输入ID串"_s, u"用户输入名值对"_s, u"商家编码"_s, u"销售属性别名"_s,
    u"代充类型"_s, u"宝贝编号"_s, u"数字ID"_s, u"宝贝链接"_s };

// The 44 keys of a Taobao 5 file's second line, ending with foodparame.
const QStringList Taobao5Keys = { u"title"_s, u"cid"_s, u"seller_cids"_s, u"stuff_status"_s, u"location_state"_s,
    u"location_city"_s, u"item_type"_s, u"price"_s, u"auction_increment"_s, u"num"_s, u"valid_thru"_s,
    u"freight_payer"_s, u"post_fee"_s, u"ems_fee"_s, u"express_fee"_s, u"has_invoice"_s, u"has_warranty"_s,
    u"approve_status"_s, u"has_showcase"_s, u"list_time"_s, u"description"_s, u"cateProps"_s, u"postage_id"_s,
    u"has_discount"_s, u"modified"_s, u"upload_fail_msg"_s, u"picture_status"_s, u"auction_point"_s, u"picture"_s,
    u"video"_s, u"skuProps"_s, u"inputPids"_s, u"inputValues"_s, u"outer_id"_s, u"propAlias"_s, u"auto_fill"_s,
    u"num_id"_s, u"local_cid"_s, u"navigation_type"_s, u"user_name"_s, u"syncStatus"_s, u"is_lighting_consigment"_s,
    u"is_xinpin"_s, u"foodparame"_s };

// 44 captions of a Taobao 5 file's third line, ending with 食品专项.
const QStringList Taobao5Captions = { u"宝贝名称"_s, u"宝贝类目"_s, u"店铺类目"_s, u"新旧程度"_s, u"省"_s, u"城市"_s,
    u"出售方式"_s, u"宝贝价格"_s, u"加价幅度"_s, u"宝贝数量"_s, u"有效期"_s, u"运费承担"_s, u"平邮"_s, u"EMS"_s,
    u"快递"_s, u"发票"_s, u"保修"_s, u"放入仓库"_s, u"橱窗推荐"_s, u"开始时间"_s, u"宝贝描述"_s, u"宝贝属性"_s,
    u"邮费模版ID"_s, u"会员打折"_s, u"修改时间"_s, u"上传状态"_s, u"图片状态"_s, u"返点比例"_s, u"新图片"_s, u"视频"_s,
    u"销售属性组合"_s, u"用户输入ID串"_s, u"用户输入名值对"_s, u"商家编码"_s, u"销售属性别名"_s, u"代充类型"_s,
    u"数字ID"_s, u"本地ID"_s, u"宝贝分类"_s, u"账户名称"_s, u"宝贝状态"_s, u"闪电发货"_s, u"新品"_s, u"食品专项"_s };

// 46 captions ending with 7天免邮包退; 市场价格 sits at index 18 and 版本 at index 42.
const QStringList PaipaiCaptions = { u"id"_s, u"商品名称"_s, u"出售方式"_s, u"商品类目"_s, u"店铺类目"_s, u"商品数量"_s,
    u"商品重量"_s, u"有效期"_s, u"定时上架"_s, u"新旧程度"_s, u"价格"_s, u"加价幅度"_s, u"省"_s, u"市"_s, u"运费承担"_s,
    u"平邮"_s, u"快递"_s, u"EMS"_s, u"市场价格"_s, u"购买限制"_s, u"付款方式"_s, u"有发票"_s, u"有保修"_s,
    u"支持财付通"_s, u"自动重发"_s, u"错误原因"_s, u"图片"_s, u"图片2"_s, u"图片3"_s, u"图片4"_s, u"图片5"_s,
    u"商品详情"_s, u"上架选项"_s, u"皮肤风格"_s, u"属性"_s, u"诚保"_s, u"假一陪三"_s, u"橱窗"_s, u"库存属性"_s,
    u"产品ID"_s, u"商家编码"_s, u"尺码对照表"_s, u"版本"_s, u"货到付款运费模板"_s, u"快速发货"_s, u"7天免邮包退"_s };

// The keys a later Taobao Assistant 5 writes after foodparame, with their captions.
const QStringList LaterTaobao5Keys = { u"features"_s, u"buyareatype"_s, u"global_stock_type"_s,
    u"global_stock_country"_s, u"sub_stock_type"_s, u"item_size"_s, u"item_weight"_s, u"sell_promise"_s,
    u"custom_design_flag"_s, u"wireless_desc"_s, u"barcode"_s, u"sku_barcode"_s, u"newprepay"_s, u"subtitle"_s,
    u"cpv_memo"_s, u"input_custom_cpv"_s, u"qualification"_s, u"add_qualification"_s, u"o2o_bind_service"_s };

QString tabbed(const QStringList &items)
{
    return items.join(u'\t');
}

// Removes every occurrence, so the removed column is absent from the header line built from the
// result.
QStringList without(QStringList items, const QString &caption)
{
    items.removeAll(caption);
    return items;
}

// Half-open: range(0, 3) gives 0, 1, 2, and range(0, 19) + range(20, 47) skips column 19.
QList<int> range(int from, int to)
{
    QList<int> numbers;
    for (int k = from; k < to; ++k)
        numbers << k;
    return numbers;
}

// Makes TABs and line breaks visible, so a value holding them stays on one line of an expected
// list.
QString escaped(QStringView text)
{
    QString out = text.toString();
    out.replace(u'\t', u"\\t"_s).replace(u'\r', u"\\r"_s).replace(u'\n', u"\\n"_s);
    return out;
}

// "+" for a line that starts a record, "-" for a continuation, then column=value joined by "|".
QString render(const ShopCsvLine &line)
{
    QStringList parts;
    for (const ShopCsvValue &value : line.values)
        parts << QString::number(value.column) + u'=' + escaped(value.text);
    // A line with no values renders as a bare + or -.
    return (line.startsRecord ? u"+"_s : u"-"_s) + parts.join(u'|');
}

struct Outcome
{
    bool opened = false;
    bool failed = false;
    QString error;
    // Set before the failure check, so refused rows can see any format switch made during open.
    ShopFormat format = ShopFormat::Common; // the format the reader tells after open, also after a failure
    ShopFormat readerFormat = ShopFormat::Common;
    int columnCount = 0;
    bool lacksLightning = false;
    bool lacksMarketPrice = false;
    QStringList lines;
    qint64 recordsStarted = 0;
};

Outcome readAll(QIODevice *device, ShopFormat format)
{
    Outcome out;
    ShopCsvReader reader;
    // A failed open leaves every field after format at its default and reads no lines.
    out.opened = reader.open(device, MessagePath, format, &out.error);
    out.format = reader.format();
    if (!out.opened)
        return out;
    out.readerFormat = reader.format();
    out.columnCount = reader.columnCount();
    out.lacksLightning = reader.lacksLightningDelivery();
    out.lacksMarketPrice = reader.lacksMarketPrice();
    ShopCsvLine line;
    for (;;) {
        const ShopCsvReader::Next next = reader.next(&line, &out.error);
        // End and Failed both stop the loop, and only Failed marks the outcome.
        if (next != ShopCsvReader::Next::Line) {
            out.failed = next == ShopCsvReader::Next::Failed;
            break;
        }
        out.lines << render(line);
    }
    // Read after the loop, so it also counts records that a later failure cut short.
    out.recordsStarted = reader.recordsStarted();
    return out;
}

Outcome readBytes(const QByteArray &bytes, ShopFormat format)
{
    // QBuffer needs a non-const array; the buffer is passed unopened.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    return readAll(&buffer, format);
}

// Hands out at most step bytes per read, and fails from byte failAt on.
class TrickleDevice : public QIODevice
{
public:
    // failAt below zero means the device never fails.
    TrickleDevice(const QByteArray &data, qint64 step, qint64 failAt = -1)
        : m_data(data)
        , m_step(step)
        , m_failAt(failAt)
    { }
    // Being sequential, the device gives the reader no size and no seeking.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Once the position reaches failAt, every read fails, and its error text ends up in the
        // reader's message.
        if (m_failAt >= 0 && m_pos >= m_failAt) {
            setErrorString(u"磁盘读取错误"_s);
            return -1;
        }
        // A step of 0 would return no bytes, which reads as the end of data, so callers pass the
        // whole size instead.
        qint64 n = std::min({ maxSize, m_step, qint64(m_data.size()) - m_pos });
        if (m_failAt >= 0)
            n = std::min(n, m_failAt - m_pos);
        std::memcpy(data, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_step;
    qint64 m_failAt;
    qint64 m_pos = 0;
};

// Text as a Japanese Windows shows GBK bytes: the Chinese captions become garbage.
QString mojibake(const QString &text)
{
    // GBK bytes decoded as Shift_JIS; the assertion checks that both codecs exist and that the
    // caption really is garbled, in debug builds only.
    QStringEncoder gbk("GBK");
    QStringDecoder cp932("Shift_JIS");
    const QString garbled = cp932.decode(QByteArray(gbk.encode(text)));
    Q_ASSERT(gbk.isValid() && cp932.isValid() && !garbled.contains(u"宝贝名称"_s));
    return garbled;
}

// The text in one of the encodings that other tools write.
QByteArray encoded(const QString &text, const QString &encoding)
{
    // UTF-16BE with its FE FF mark, UTF-8 with or without the EF BB BF mark; any other name gives
    // the assistant's UTF-16 file.
    if (encoding == u"utf-16be")
        return QByteArray("\xFE\xFF") + QByteArray(QStringEncoder(QStringEncoder::Utf16BE).encode(text));
    if (encoding == u"utf-8 with mark")
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    if (encoding == u"utf-8")
        return text.toUtf8();
    return test::Utf16File(text);
}

QString unrecognisedMessage(const QString &programName)
{
    // The program name is empty for formats that name none, such as Youa.
    return u"当前CSV文件："_s + MessagePath + u"\r\n软件无法识别，可能不是标准格式。\r\n\r\n请先导入"_s + programName
        + u"转换为标准格式再使用本软件进行转换！"_s;
}

} // namespace

class TestShopCsvReader : public QObject
{
    Q_OBJECT
private slots:
    void findUnquoted_data();
    void findUnquoted();
    void stripOuterQuotes_data();
    void stripOuterQuotes();
    void lineBreakChoice_data();
    void lineBreakChoice();
    void records_data();
    void records();
    void headers_data();
    void headers();
    void encodings_data();
    void encodings();
    void refused_data();
    void refused();
    void chunkBoundaries_data();
    void chunkBoundaries();
    void openQuoteAtTheEnd_data();
    void openQuoteAtTheEnd();
    void headerPastTheFirstChunk_data();
    void headerPastTheFirstChunk();
    void readFailure();
    void openByPath();
    void detectFormat_data();
    void detectFormat();
};

void TestShopCsvReader::findUnquoted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<int>("position");

    // Positions count from 1 and name the separator's first character: the TAB at index 1 gives 2,
    // and 0 means none outside quotes.
    QTest::newRow("first tab") << "a\tb\tc"
                               << "\t" << 2;
    QTest::newRow("at the start") << "\tx"
                                  << "\t" << 1;
    QTest::newRow("quoted tab passed over") << "\"a\tb\"\tc"
                                            << "\t" << 6;
    // The doubled quote keeps the value quoted, so the first TAB at index 3 is skipped and the one
    // at index 7 gives 8.
    QTest::newRow("doubled quote keeps it quoted") << "\"a\"\"\tb\"\tc"
                                                   << "\t" << 8;
    // A quote left open hides every separator after it.
    QTest::newRow("unbalanced") << "\"a\tb"
                                << "\t" << 0;
    QTest::newRow("none") << "abc"
                          << "\t" << 0;
    QTest::newRow("empty text") << ""
                                << "\t" << 0;
    // A lone CR is not the two-character separator; the CR LF at index 3 gives 4.
    QTest::newRow("cr lf, lone cr passed over") << "a\rb\r\nc"
                                                << "\r\n"
                                                << 4;
    QTest::newRow("quoted cr lf") << "\"\r\n\"\r\n"
                                  << "\r\n"
                                  << 5;
    QTest::newRow("cr lf at the end") << "ab\r\n"
                                      << "\r\n"
                                      << 3;
    // A CR at the end without its LF is no match.
    QTest::newRow("half a cr lf") << "ab\r"
                                  << "\r\n"
                                  << 0;
}

void TestShopCsvReader::findUnquoted()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(int, position);
    QCOMPARE(FindUnquoted(text, separator), position);
}

void TestShopCsvReader::stripOuterQuotes_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stripped");

    // At most one quote comes off each end, independently: a lone quote gives empty text and three
    // quotes give one.
    QTest::newRow("quoted") << "\"abc\""
                            << "abc";
    QTest::newRow("plain") << "abc"
                           << "abc";
    QTest::newRow("leading only") << "\"abc"
                                  << "abc";
    QTest::newRow("trailing only") << "abc\""
                                   << "abc";
    QTest::newRow("lone quote") << "\""
                                << "";
    QTest::newRow("two quotes") << "\"\""
                                << "";
    QTest::newRow("three quotes") << "\"\"\""
                                  << "\"";
    QTest::newRow("inner doubled quotes stay") << "\"a\"\"b\""
                                               << "a\"\"b";
    QTest::newRow("empty") << ""
                           << "";
}

void TestShopCsvReader::stripOuterQuotes()
{
    QFETCH(QString, value);
    QFETCH(QString, stripped);
    QCOMPARE(StripOuterQuotes(value).toString(), stripped);
}

void TestShopCsvReader::lineBreakChoice_data()
{
    QTest::addColumn<QString>("firstChunk");
    QTest::addColumn<QString>("lineBreak");

    // The first break in the chunk decides, and a CR directly followed by LF counts as CR LF.
    QTest::newRow("cr lf") << "a\r\nb\nc\r"
                           << "\r\n";
    QTest::newRow("lf") << "a\nb\r\n"
                        << "\n";
    QTest::newRow("cr") << "a\rb\r\n"
                        << "\r";
    // The LF comes first, so the later lone CR and CR LF are ignored.
    QTest::newRow("lf before a lone cr and cr lf") << "a\nb\rc\r\n"
                                                   << "\n";
    QTest::newRow("only lf") << "a\nb"
                             << "\n";
    QTest::newRow("only cr") << "a\rb"
                             << "\r";
    QTest::newRow("lf before cr") << "a\nb\rc"
                                  << "\n";
    QTest::newRow("cr before lf") << "a\rb\nc"
                                  << "\r";
    // With no break at all, the choice is empty text.
    QTest::newRow("none") << "a\tb"
                          << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestShopCsvReader::lineBreakChoice()
{
    QFETCH(QString, firstChunk);
    QFETCH(QString, lineBreak);
    QCOMPARE(ChooseLineBreak(firstChunk), lineBreak);
}

void TestShopCsvReader::records_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<qint64>("recordsStarted");

    const int youa = int(ShopFormat::Youa);
    const int taobao = int(ShopFormat::Taobao4);
    const QString taobao5 = u"version 1.00\r\ntitle\tcid\tfoodparame\r\n宝贝名称\t宝贝类目\t食品专项\r\n"_s;
    // The header line has three columns, so a line of three values completes a record.
    const QStringList twoRecords = { u"+0=1|1=2|2=3"_s, u"+0=4|1=5|2=6"_s };

    // Youa takes any first line as its caption line.
    QTest::newRow("lf, a final break adds no record")
        << youa << u"a\tb\tc\n1\t2\t3\n4\t5\t6\n"_s << twoRecords << qint64(2);
    QTest::newRow("no final break") << youa << u"a\tb\tc\n1\t2\t3\n4\t5\t6"_s << twoRecords << qint64(2);
    QTest::newRow("cr lf") << youa << u"a\tb\tc\r\n1\t2\t3\r\n4\t5\t6\r\n"_s << twoRecords << qint64(2);
    QTest::newRow("lone cr") << youa << u"a\tb\tc\r1\t2\t3\r4\t5\t6\r"_s << twoRecords << qint64(2);
    // The LF chosen from the first chunk makes the CR of each CR LF an ordinary character, kept at
    // the end of the last value.
    QTest::newRow("lf then cr lf: the cr stays in the last value")
        << youa << u"a\tb\tc\n1\t2\t3\r\n4\t5\t6\r\n"_s << QStringList { u"+0=1|1=2|2=3\\r"_s, u"+0=4|1=5|2=6\\r"_s }
        << qint64(2);
    QTest::newRow("quoted tabs and line breaks stay in the value")
        << youa << u"a\tb\tc\r\n1\t\"x\ty\r\nz\"\t3\r\n4\t5\t6\r\n"_s
        << QStringList { u"+0=1|1=\"x\\ty\\r\\nz\"|2=3"_s, u"+0=4|1=5|2=6"_s } << qint64(2);
    QTest::newRow("doubled quotes stay") << youa << u"a\tb\tc\n\"a\"\"b\"\t\"\"\"\"\tc\n"_s
                                         << QStringList { u"+0=\"a\"\"b\"|1=\"\"\"\"|2=c"_s } << qint64(1);
    // A quote inside a value opens quoting until the next quote, so the TABs and LF up to 5" stay
    // in value 1.
    QTest::newRow("a stray quote holds the line open")
        << youa << u"a\tb\tc\n1\tx\"y\t3\n4\t5\"\t6\n7\t8\t9\n"_s
        << QStringList { u"+0=1|1=x\"y\\t3\\n4\\t5\"|2=6"_s, u"+0=7|1=8|2=9"_s } << qint64(2);
    QTest::newRow("short lines are joined") << youa << u"a\tb\tc\n1\t2\n3\n4\t5\t6\n"_s
                                            << QStringList { u"+0=1|1=2"_s, u"-2=3"_s, u"+0=4|1=5|2=6"_s } << qint64(2);
    // In Taobao 4 a trailing TAB only ends value 1, so 3 continues the record at column 2.
    QTest::newRow("a final tab only closes the value")
        << taobao << u"宝贝名称\tb\tc\n1\t2\t\n3\n"_s << QStringList { u"+0=1|1=2"_s, u"-2=3"_s } << qint64(1);
    // In Youa a blank line starts a record with no values, and the next line continues it from
    // column 0.
    QTest::newRow("a blank line starts a record for the next line")
        << youa << u"a\tb\tc\n1\t2\t3\n\n4\t5\t6\n7\t8\t9\n"_s
        << QStringList { u"+0=1|1=2|2=3"_s, u"+"_s, u"-0=4|1=5|2=6"_s, u"+0=7|1=8|2=9"_s } << qint64(3);
    // The first blank line starts a record, the second adds one empty value, and 4\t5\t6 continues
    // at column 1; one record fewer than three is started.
    QTest::newRow("a second blank line is one empty value")
        << youa << u"a\tb\tc\n1\t2\t3\n\n\n4\t5\t6\n"_s
        << QStringList { u"+0=1|1=2|2=3"_s, u"+"_s, u"-0="_s, u"-1=4|2=5|3=6"_s } << qint64(2);
    // In a Taobao 5 file a trailing TAB adds an empty value, completing the record.
    QTest::newRow("taobao 5: a final tab adds an empty value")
        << taobao << taobao5 + u"1\t2\t\r\n4\t5\t6\r\n"_s << QStringList { u"+0=1|1=2|2="_s, u"+0=4|1=5|2=6"_s }
        << qint64(2);
    // In Taobao 5 a blank line is an empty first value, and the next line continues at column 1.
    QTest::newRow("taobao 5: a blank line is the first value")
        << taobao << taobao5 + u"1\t2\t3\r\n\r\n4\t5\r\n"_s
        << QStringList { u"+0=1|1=2|2=3"_s, u"+0="_s, u"-1=4|2=5"_s } << qint64(2);
    QTest::newRow("taobao 5: a short line is continued")
        << taobao << taobao5 + u"1\r\n2\t3\r\n"_s << QStringList { u"+0=1"_s, u"-1=2|2=3"_s } << qint64(1);
    // With no line break, the caption line takes the whole text and no record follows.
    QTest::newRow("caption without any line break") << youa << u"a\tb\tc"_s << QStringList() << qint64(0);
    QTest::newRow("caption line only") << taobao << u"宝贝名称\tb\r\n"_s << QStringList() << qint64(0);
    QTest::newRow("taobao 5 header only") << taobao << taobao5 << QStringList() << qint64(0);
}

void TestShopCsvReader::records()
{
    QFETCH(int, format);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(qint64, recordsStarted);

    const Outcome out = readBytes(test::Utf16File(text), ShopFormat(format));
    QVERIFY2(out.opened, qPrintable(out.error));
    QVERIFY(!out.failed);
    QCOMPARE(out.lines, lines);
    QCOMPARE(out.recordsStarted, recordsStarted);
}

void TestShopCsvReader::headers_data()
{
    QTest::addColumn<int>("formatIn");
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("valueCount");
    QTest::addColumn<int>("formatOut");
    QTest::addColumn<int>("columnCount");
    QTest::addColumn<bool>("lacksLightning");
    QTest::addColumn<bool>("lacksMarketPrice");
    QTest::addColumn<QList<int>>("columns");

    const int taobao4 = int(ShopFormat::Taobao4);
    const int taobao5 = int(ShopFormat::Taobao5);
    const int paipai = int(ShopFormat::Paipai);
    // Version line plus key line; the caption line appended to it makes the three-line Taobao 5
    // header.
    const QString versionLines = u"version 1.00\n"_s + tabbed(Taobao5Keys) + u'\n';

    QTest::newRow("taobao 4") << taobao4 << tabbed(Taobao4Captions) << 47 << taobao4 << 47 << false << false
                              << range(0, 47);
    // 46 values fill columns 0 to 18 and 20 to 46, so the value after 保修 lands at column 20, and
    // lacksLightningDelivery reports it.
    QTest::newRow("taobao 4 without 闪电发货: the value after 保修 goes to 自动重发")
        << taobao4 << tabbed(without(Taobao4Captions, u"闪电发货"_s)) << 46 << taobao4 << 46 << true << false
        << range(0, 19) + range(20, 47);
    // The two extra captions give 46 values, but only the 44 columns up to 食品专项 are kept, even
    // though a Taobao 4 import was asked for.
    QTest::newRow("version line switches to taobao 5; columns after 食品专项 dropped")
        << taobao4 << versionLines + tabbed(Taobao5Captions + QStringList { u"预留1"_s, u"预留2"_s }) << 46 << taobao5
        << 44 << false << false << range(0, 44);
    QTest::newRow("taobao 5 without 食品专项")
        << taobao4 << versionLines + tabbed(without(Taobao5Captions, u"食品专项"_s)) << 43 << taobao5 << 43 << false
        << false << range(0, 43);
    const QString keyLines = u"version 1.00\n"_s + tabbed(Taobao5Keys + LaterTaobao5Keys) + u'\n';
    // 44 garbled captions plus 19 more give 63 values; the 44 keys up to foodparame set the column
    // count.
    QTest::newRow("taobao 5 with garbled captions: the key line counts and stops")
        << taobao4 << keyLines + mojibake(tabbed(Taobao5Captions)) + u"\tﾆ"_s.repeated(19) << 63 << taobao5 << 44
        << false << false << range(0, 44);
    // A reader asked for Taobao 5 keeps that format on a Taobao 4 header.
    QTest::newRow("taobao 5 from an earlier file stays")
        << taobao5 << tabbed(Taobao4Captions) << 47 << taobao5 << 47 << false << false << range(0, 47);
    // PaipaiCaptions plus 预留 give 47 captions; 48 values are given, and only the 46 columns up to
    // 7天免邮包退 are kept.
    QTest::newRow("paipai; columns after 7天免邮包退 dropped")
        << paipai << tabbed(PaipaiCaptions + QStringList { u"预留"_s }) << 48 << paipai << 46 << false << false
        << range(0, 46);
    // Unlike Taobao's missing 闪电发货, the missing 市场价格 does not shift the columns: values fill 0 to
    // 44 and only the flag is set.
    QTest::newRow("paipai without 市场价格") << paipai << tabbed(without(PaipaiCaptions, u"市场价格"_s)) << 46 << paipai
                                             << 45 << false << true << range(0, 45);
    // The first 43 captions end at 版本, with the older 市场价 spelling, which does not count as a
    // missing market price.
    QStringList olderPaipai = PaipaiCaptions.mid(0, 43);
    olderPaipai.replace(olderPaipai.indexOf(u"市场价格"_s), u"市场价"_s);
    QTest::newRow("older paipai: 市场价, ends with 版本")
        << paipai << tabbed(olderPaipai) << 43 << paipai << 43 << false << false << range(0, 43);
    QTest::newRow("youa takes any caption line")
        << int(ShopFormat::Youa) << u"x\ty"_s << 2 << int(ShopFormat::Youa) << 2 << false << false << range(0, 2);
}

// The header decides the format, the column count, the flags and the column of each
// value; a full line of values completes its record, so the next line starts one.
void TestShopCsvReader::headers()
{
    QFETCH(int, formatIn);
    QFETCH(QString, header);
    QFETCH(int, valueCount);
    QFETCH(int, formatOut);
    QFETCH(int, columnCount);
    QFETCH(bool, lacksLightning);
    QFETCH(bool, lacksMarketPrice);
    QFETCH(QList<int>, columns);

    // Values v1 to vN pair with the expected columns in order, so any values past the last column
    // appear nowhere.
    QStringList values;
    QStringList expected;
    for (int k = 1; k <= valueCount; ++k)
        values << u"v"_s + QString::number(k);
    for (qsizetype k = 0; k < columns.size(); ++k)
        expected << QString::number(columns.at(k)) + u"=v"_s + QString::number(k + 1);

    // The trailing w line is rendered as +0=w only if the full values line completed its record.
    const Outcome out = readBytes(test::Utf16File(header + u'\n' + tabbed(values) + u"\nw\n"_s), ShopFormat(formatIn));
    QVERIFY2(out.opened, qPrintable(out.error));
    QCOMPARE(int(out.format), formatOut);
    QCOMPARE(int(out.readerFormat), formatOut);
    QCOMPARE(out.columnCount, columnCount);
    QCOMPARE(out.lacksLightning, lacksLightning);
    QCOMPARE(out.lacksMarketPrice, lacksMarketPrice);
    QCOMPARE(out.lines.size(), 2);
    QCOMPARE(out.lines.at(0), u'+' + expected.join(u'|'));
    QCOMPARE(out.lines.at(1), u"+0=w"_s);
}

void TestShopCsvReader::encodings_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<qint64>("step");

    const int taobao = int(ShopFormat::Taobao4);
    const int paipai = int(ShopFormat::Paipai);
    // Records of characters of one to four UTF-8 bytes, quoted TABs and line breaks
    // among them, over several chunks: chunk ends cut characters and surrogate pairs.
    QString records;
    // Each record holds a quoted value with a TAB and a CR LF, a three-byte € in UTF-8 and an
    // emoji of four UTF-8 bytes or one surrogate pair in UTF-16.
    for (int k = 0; k < 3000; ++k)
        records += u"\"连衣裙 No.%1\t夏\r\n款\"\t€ 129.00\t😀\r\n"_s.arg(k);
    const QString taobao4 = u"宝贝名称\t宝贝类目\t店铺类目\r\n"_s + records;
    const QString taobao5 = u"version 1.00\r\ntitle\tcid\tfoodparame\r\n宝贝名称\t宝贝类目\t食品专项\r\n"_s + records;
    const QString paipaiText = u"id\t商品名称\t7天免邮包退\r\n"_s + records;

    QTest::newRow("utf-16be") << taobao << taobao4 << u"utf-16be"_s << qint64(0);
    // 4099 is odd, so reads end in the middle of UTF-16 code units.
    QTest::newRow("utf-16be, odd reads") << taobao << taobao4 << u"utf-16be"_s << qint64(4099);
    QTest::newRow("utf-8 with mark") << taobao << taobao4 << u"utf-8 with mark"_s << qint64(0);
    QTest::newRow("utf-8 with mark, reads of 1 byte") << taobao << taobao4 << u"utf-8 with mark"_s << qint64(1);
    QTest::newRow("utf-8 with mark, odd reads") << paipai << paipaiText << u"utf-8 with mark"_s << qint64(4099);
    // Without a mark, only a known first line lets UTF-8 through: a caption line, a version line
    // or a Paipai caption line.
    QTest::newRow("utf-8, a caption line") << taobao << taobao4 << u"utf-8"_s << qint64(0);
    QTest::newRow("utf-8, a version line") << taobao << taobao5 << u"utf-8"_s << qint64(0);
    QTest::newRow("utf-8, a paipai caption line") << paipai << paipaiText << u"utf-8"_s << qint64(0);
    QTest::newRow("utf-16be, youa") << int(ShopFormat::Youa) << u"a\r\n"_s + records << u"utf-16be"_s << qint64(0);
}

// Files of other tools give the same lines as the assistant's UTF-16LE file.
void TestShopCsvReader::encodings()
{
    QFETCH(int, format);
    QFETCH(QString, text);
    QFETCH(QString, encoding);
    QFETCH(qint64, step);

    // The assistant's UTF-16 file gives the reference lines, and 3000 of them show the reference
    // itself read every record.
    const Outcome expected = readBytes(test::Utf16File(text), ShopFormat(format));
    QVERIFY(expected.opened && !expected.failed);
    QCOMPARE(expected.lines.size(), 3000);

    const QByteArray bytes = encoded(text, encoding);
    Outcome out;
    // A step of 0 reads from a whole buffer; any other step goes through the trickling device,
    // opened unbuffered so each read of the reader arrives with its own size.
    if (step == 0) {
        out = readBytes(bytes, ShopFormat(format));
    } else {
        TrickleDevice device(bytes, step);
        QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        out = readAll(&device, ShopFormat(format));
    }
    QVERIFY2(out.opened && !out.failed, qPrintable(out.error));
    QCOMPARE(out.format, expected.format);
    QCOMPARE(out.columnCount, expected.columnCount);
    QCOMPARE(out.lines, expected.lines);
}

void TestShopCsvReader::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("formatIn");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("formatOut");

    const int taobao4 = int(ShopFormat::Taobao4);
    const int taobao5 = int(ShopFormat::Taobao5);
    const int paipai = int(ShopFormat::Paipai);
    const QString notTaobao = u"当前CSV文件【"_s + MessagePath
        + u"】\r\n不是淘宝助理格式，无法导入。\r\n\r\n请偿试使用拍拍助理格式导入！"_s;
    const QString notPaipai = u"当前CSV文件【"_s + MessagePath
        + u"】\r\n不是拍拍助理格式，无法导入。\r\n\r\n请偿试使用淘宝助理格式导入！"_s;
    const QString taobaoFile = tabbed(Taobao4Captions) + u"\r\n1\r\n"_s;

    // UTF-16 bytes without their mark are not recognised; the message names the program for the
    // requested format.
    QTest::newRow("no byte-order mark") << test::Utf16File(tabbed(PaipaiCaptions)).mid(2) << paipai
                                        << unrecognisedMessage(u"“最新版本的拍拍助理”"_s) << paipai;
    QTest::newRow("utf-8 without a mark or a known caption")
        << u"名称\t价格\r\n1\t2\r\n"_s.toUtf8() << int(ShopFormat::Youa) << unrecognisedMessage(QString())
        << int(ShopFormat::Youa);
    QTest::newRow("gb18030 without a mark") << QByteArray(QStringEncoder("GB18030").encode(taobaoFile)) << taobao4
                                            << unrecognisedMessage(u"“4.X系列的淘宝助理”"_s) << taobao4;
    QTest::newRow("utf-8 without a mark, a first line not valid utf-8")
        << QByteArray("\xFF") + taobaoFile.toUtf8() << taobao4 << unrecognisedMessage(u"“4.X系列的淘宝助理”"_s)
        << taobao4;
    // A single FF byte is half a UTF-16 mark, and the file is refused as unrecognised.
    QTest::newRow("half a byte-order mark, taobao 5")
        << QByteArray("\xFF") << taobao5 << unrecognisedMessage(u"“5.X系列的淘宝助理”"_s) << taobao5;
    // A format value above Youa names no program in the message.
    QTest::newRow("empty, a format above youa") << QByteArray() << 7 << unrecognisedMessage(QString()) << 7;
    QTest::newRow("taobao import of a paipai file")
        << test::Utf16File(tabbed(PaipaiCaptions) + u"\r\n1\r\n"_s) << taobao4 << notTaobao << taobao4;
    QTest::newRow("version file without 宝贝名称 in line 3: the switch stays")
        << test::Utf16File(u"version 1.00\r\n宝贝名称\r\nx\ty\r\n"_s) << taobao4 << notTaobao << taobao5;
    // A UTF-16 file holding only its mark is refused as not a Taobao file.
    QTest::newRow("empty taobao file") << test::Utf16File(QString()) << taobao4 << notTaobao << taobao4;
    QTest::newRow("paipai import of a taobao file") << test::Utf16File(taobaoFile) << paipai << notPaipai << paipai;
}

void TestShopCsvReader::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, formatIn);
    QFETCH(QString, message);
    QFETCH(int, formatOut);

    const Outcome out = readBytes(bytes, ShopFormat(formatIn));
    QVERIFY(!out.opened);
    QCOMPARE(out.error, message);
    QCOMPARE(int(out.format), formatOut);
}

void TestShopCsvReader::chunkBoundaries_data()
{
    QTest::addColumn<qint64>("step");
    QTest::addColumn<bool>("oddByte");

    QTest::newRow("whole chunks") << qint64(0) << false;
    QTest::newRow("whole chunks and an odd last byte") << qint64(0) << true;
    QTest::newRow("odd reads of 4,099 bytes") << qint64(4099) << true;
    QTest::newRow("reads of 1 byte") << qint64(1) << false;
}

// A quoted value across two chunk boundaries and a CR LF split by a third; the
// result is the same however the device hands out its bytes.
void TestShopCsvReader::chunkBoundaries()
{
    QFETCH(qint64, step);
    QFETCH(bool, oddByte);

    // The file is UTF-16, two bytes per character, so one chunk holds ChunkBytes / 2 characters.
    const qsizetype chunkChars = ShopCsvReader::ChunkBytes / 2;
    const QString quoted = u"\""_s + u"x\ty\r\nz\"\"."_s.repeated(8000) + u'"'; // 64,002 characters
    QString text = u"a\tb\tc\r\n1\t"_s + quoted + u"\t3\r\n"_s;
    // The CR of the next record is the last character of a chunk, its LF the first of the next.
    const qsizetype boundary = (text.size() / chunkChars + 1) * chunkChars;
    const QString padding(boundary - 1 - text.size() - 4, u'w');
    text += u"x\ty\t"_s + padding + u"\r\n"_s + u"p\tq\tr"_s;
    QCOMPARE(text.indexOf(u"\r\np"_s), boundary - 1);

    QByteArray bytes = test::Utf16File(text);
    // A trailing odd byte, half a UTF-16 code unit, must leave the three records unchanged.
    if (oddByte)
        bytes.append('A');
    Outcome out;
    if (step == 0) {
        out = readBytes(bytes, ShopFormat::Youa);
    } else {
        TrickleDevice device(bytes, step);
        QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        out = readAll(&device, ShopFormat::Youa);
    }
    QVERIFY2(out.opened && !out.failed, qPrintable(out.error));
    const QStringList lines
        = { u"+0=1|1="_s + escaped(quoted) + u"|2=3"_s, u"+0=x|1=y|2="_s + padding, u"+0=p|1=q|2=r"_s };
    QCOMPARE(out.lines, lines);
    // Three records: the one with the long quoted value, the padded one whose CR LF straddles
    // chunks, and p q r without a final break.
    QCOMPARE(out.recordsStarted, qint64(3));
}

void TestShopCsvReader::openQuoteAtTheEnd_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<qint64>("record");
    QTest::addColumn<int>("line");

    const int youa = int(ShopFormat::Youa);
    const QString taobao5 = u"version 1.00\r\ntitle\tcid\tfoodparame\r\n宝贝名称\t宝贝类目\t食品专项\r\n"_s;
    QTest::newRow("the first record") << youa << u"a\tb\tc\n1\t\"x\t2"_s << QStringList() << qint64(1) << 2;
    QTest::newRow("after a record whose value spans lines")
        << youa << u"a\tb\tc\r\n1\t\"x\r\ny\"\t3\r\n4\t\"open\r\nmore\r\n5\t6\t7\r\n"_s
        << QStringList { u"+0=1|1=\"x\\r\\ny\"|2=3"_s } << qint64(2) << 4;
    QTest::newRow("opened after a closed value of the same record")
        << youa << u"a\tb\tc\n1\t\"p\nq\"\t\"open\nx\n"_s << QStringList() << qint64(1) << 3;
    QTest::newRow("doubled quotes after it open nothing")
        << youa << u"a\tb\tc\n1\t\"open\t\"\"\n2\t\"\"\t3\n"_s << QStringList() << qint64(1) << 2;
    // The open quote sits in a continuation line, yet the failure names record 1, the one the line
    // continues.
    QTest::newRow("in a continuation line")
        << youa << u"a\tb\tc\n1\t2\n\"3\n"_s << QStringList { u"+0=1|1=2"_s } << qint64(1) << 3;
    QTest::newRow("taobao 5: the three header lines count")
        << int(ShopFormat::Taobao4) << taobao5 + u"1\t2\t3\r\n\"4\t5\t6\r\n"_s << QStringList { u"+0=1|1=2|2=3"_s }
        << qint64(2) << 5;
}

// A value whose closing quote is missing would swallow every record after it:
// the file fails, naming the line where the value began.
void TestShopCsvReader::openQuoteAtTheEnd()
{
    QFETCH(int, format);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(qint64, record);
    QFETCH(int, line);

    const Outcome out = readBytes(test::Utf16File(text), ShopFormat(format));
    QVERIFY2(out.opened, qPrintable(out.error));
    QVERIFY(out.failed);
    QCOMPARE(out.lines, lines);
    // rowFailureMessage builds the expected text from the record number and a message naming the
    // line where the quote opened.
    QCOMPARE(out.error, ShopCsvReader::rowFailureMessage(MessagePath, record, u"第%1行的引号没有结束"_s.arg(line)));
}

void TestShopCsvReader::headerPastTheFirstChunk_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("columnCount");

    // Captions of 30,000 characters, more than the first chunk holds.
    const QString longCaption(30000, u'长');
    QTest::newRow("taobao 4 caption line")
        << u"宝贝名称\t"_s + longCaption + u"\t闪电发货\r\n"_s << int(ShopFormat::Taobao4) << 3;
    // Here the long text is the key line; the caption line after it still sets three columns.
    QTest::newRow("taobao 5 key line") << u"version 1.00\r\n"_s + longCaption
            + u"\r\n宝贝名称\t宝贝类目\t食品专项\r\n"_s
                                       << int(ShopFormat::Taobao5) << 3;
    QTest::newRow("taobao 5 caption line")
        << u"version 1.00\r\ntitle\r\n宝贝名称\t"_s + longCaption + u"\t食品专项\r\n"_s << int(ShopFormat::Taobao5)
        << 3;
}

void TestShopCsvReader::headerPastTheFirstChunk()
{
    QFETCH(QString, header);
    QFETCH(int, format);
    QFETCH(int, columnCount);

    for (const qint64 step : { qint64(0), qint64(4099) }) {
        const QByteArray bytes = test::Utf16File(header + u"1\t2\t3\r\n"_s);
        // A step of 0 stands for one read of the whole file, since the device itself would return
        // nothing for it.
        TrickleDevice device(bytes, step == 0 ? bytes.size() : step);
        QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        const Outcome out = readAll(&device, ShopFormat::Taobao4);
        QVERIFY2(out.opened && !out.failed, qPrintable(out.error));
        QCOMPARE(int(out.format), format);
        QCOMPARE(out.columnCount, columnCount);
        QCOMPARE(out.recordsStarted, qint64(1));
        // The first value lands in column 0 of the first record, past the long header.
        QCOMPARE(out.lines.constFirst().left(5), u"+0=1|"_s);
    }
}

void TestShopCsvReader::readFailure()
{
    // Records of 10 characters after a caption line of 6; the device fails past the first chunk.
    QString text = u"a\tb\tc\n"_s;
    for (int k = 0; k < 6000; ++k)
        text += QString::number(10000 + k) + u"\tx\ty\n"_s;
    const qint64 failAt = 80000;
    TrickleDevice device(test::Utf16File(text), 4096, failAt);
    QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));

    const Outcome out = readAll(&device, ShopFormat::Youa);
    QVERIFY(out.opened);
    QVERIFY(out.failed);
    // The 2-byte mark leaves 39,999 characters before failAt; minus the 6-character caption line,
    // that leaves 39,993, or 3,999 whole 10-character records. The partial 4,000th is neither
    // returned nor counted.
    const qint64 complete = ((failAt - 2) / 2 - 6) / 10;
    QCOMPARE(qint64(out.lines.size()), complete);
    QCOMPARE(out.recordsStarted, complete);
    // The message names the last whole record and carries the device's own error string.
    QCOMPARE(out.error,
        u"当前CSV文件【"_s + MessagePath + u"】\r\n出错行号："_s + QString::number(complete)
            + u"\r\n错误信息：磁盘读取错误"_s);
    QCOMPARE(ShopCsvReader::rowFailureMessage(MessagePath, complete, u"磁盘读取错误"_s), out.error);
}

void TestShopCsvReader::openByPath()
{
    test::TestHome home;
    const QString path = home.writeFile(u"宝贝.csv"_s, test::Utf16File(tabbed(Taobao4Captions) + u"\r\n名\r\n"_s));
    ShopFormat format = ShopFormat::Taobao4;
    QString error;
    {
        ShopCsvReader reader;
        QVERIFY2(reader.open(path, format, &error), qPrintable(error));
        ShopCsvLine line;
        QCOMPARE(reader.next(&line, &error), ShopCsvReader::Next::Line);
        QCOMPARE(render(line), u"+0=名"_s);
        QCOMPARE(reader.next(&line, &error), ShopCsvReader::Next::End);
        QCOMPARE(reader.recordsStarted(), qint64(1));
    }

    // The folder does not exist, so QFile's own failure text is what the reader's message must
    // carry.
    const QString missing = home.file(u"无此目录/宝贝.csv"_s);
    QFile probe(missing);
    QVERIFY(!probe.open(QIODevice::ReadOnly));
    ShopCsvReader reader;
    QVERIFY(!reader.open(missing, format, &error));
    QCOMPARE(error, u"当前CSV文件【"_s + missing + u"】\r\n错误信息："_s + probe.errorString());
    ShopCsvLine line;
    QString again;
    // After a failed open, next keeps failing and repeats the same message.
    QCOMPARE(reader.next(&line, &again), ShopCsvReader::Next::Failed);
    QCOMPARE(again, error);
}

void TestShopCsvReader::detectFormat_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("text");
    // -1 means the detector must tell no format.
    QTest::addColumn<int>("format"); // -1: none

    const QString taobao4 = tabbed(Taobao4Captions) + u"\r\n名\r\n"_s;
    const QString taobao5 = u"version 1.00\n"_s + tabbed(Taobao5Keys) + u"\n"_s + tabbed(Taobao5Captions) + u"\r\n"_s;
    const QString paipai = tabbed(PaipaiCaptions) + u"\r\n"_s;
    QTest::newRow("taobao 4") << u"utf-16le"_s << taobao4 << int(ShopFormat::Taobao4);
    // DetectShopFormat names any Taobao file Taobao4, with or without the version line.
    QTest::newRow("taobao 5 is told as taobao") << u"utf-16le"_s << taobao5 << int(ShopFormat::Taobao4);
    QTest::newRow("taobao 5 with garbled captions: the key line")
        << u"utf-16le"_s
        << u"version 1.00\n"_s + tabbed(Taobao5Keys) + u"\n"_s + mojibake(tabbed(Taobao5Captions)) + u"\r\n"_s
        << int(ShopFormat::Taobao4);
    QTest::newRow("paipai") << u"utf-16le"_s << paipai << int(ShopFormat::Paipai);
    QTest::newRow("paipai, utf-16be") << u"utf-16be"_s << paipai << int(ShopFormat::Paipai);
    QTest::newRow("paipai, utf-8 without mark") << u"utf-8"_s << paipai << int(ShopFormat::Paipai);
    // Both a Paipai and a Taobao caption are present, and the one that comes first wins.
    QTest::newRow("the caption that stands first")
        << u"utf-8 with mark"_s << u"商品名称\t宝贝名称\r\n"_s << int(ShopFormat::Paipai);
    QTest::newRow("no caption tells") << u"utf-16le"_s << u"名称\t价格\r\n"_s << -1;
    // GB18030 is read by none of the reader's encodings, so nothing is told.
    QTest::newRow("an encoding the reader refuses") << u"gb18030"_s << paipai << -1;
}

// The program that wrote a file, told from its caption line in any encoding the reader reads.
void TestShopCsvReader::detectFormat()
{
    QFETCH(QString, encoding);
    QFETCH(QString, text);
    QFETCH(int, format);
    QByteArray bytes
        = encoding == u"gb18030" ? QByteArray(QStringEncoder("GB18030").encode(text)) : encoded(text, encoding);
    QBuffer device(&bytes);
    const std::optional<ShopFormat> told = DetectShopFormat(device);
    QCOMPARE(told.has_value(), format >= 0);
    if (told)
        QCOMPARE(int(*told), format);
    QVERIFY(!device.isOpen()); // it opened the device and closed it again
}

QTEST_GUILESS_MAIN(TestShopCsvReader)
#include "tst_shopcsvreader.moc"
