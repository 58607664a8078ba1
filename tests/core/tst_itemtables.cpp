/*
 * Exercises the store functions that move shop items between the common table BaseData and the
 * per-format tables BabyData, BabyNewData, PPData and YAData. It also checks the format-to-table
 * mappings, column lists, picture-flag shifts, tick marks, deletion, id-list checks and job lists.
 * Every test builds a fresh test::TestStore, seeds it with insertRow or exec, calls one or two
 * store functions and reads rows back. Expected rows are one string per row, with fields joined by
 * '|' and <null> for a null, so one QCOMPARE checks a whole converted row. commonToTaobao also
 * copies its output back, to check that one mapping survives the round trip.
 */
#include "core/config/RegexUtils.h"
#include "core/store/CategoryStore.h"
#include "core/store/FormatCopies.h"
#include "core/store/ItemOperations.h"
#include "core/store/JobLists.h"
#include "core/store/ShopFormat.h"
#include "core/store/StoreError.h"
#include "support/TestEngine.h"
#include "support/TestStore.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace shopcsv;
using namespace Qt::StringLiterals;

namespace {

// Inserts one row: "column=value" pairs, the values as SQL literals.
void insertRow(test::TestStore &store, const QString &table, const QStringList &pairs)
{
    // Splits each pair at its first '=' only, since section(u'=', 1) keeps the rest, so a value
    // that itself holds '=' stays whole. For example, "图片1='p1'" gives column 图片1 and value 'p1'
    // with its quotes, because values go into the SQL text as written.
    QStringList columns;
    QStringList values;
    for (const QString &pair : pairs) {
        columns << pair.section(u'=', 0, 0);
        values << pair.section(u'=', 1);
    }
    store.exec(u"insert into %1(%2) values(%3)"_s.arg(table, columns.join(u','), values.join(u',')));
}

// The 29 common columns that every ToCommon expectation lists, in the order of its '|'-joined
// fields, with cID and 选择 last.
const QString baseColumns
    = u"商品名称,商品数量,商品价格,图片1,图片2,图片3,图片4,图片5,商品描述,新旧程度,出售方式,加价幅度,"
      "省,市,有效期,运费承担,平邮,EMS,快递,付款方式,发票,保修,自动重发,橱窗,上架选项,上架时间,商家编码,"
      "cID,选择"_s;

} // namespace

// Qt Test runs each private slot once per global data row that initTestCase_data adds, and init
// runs SKIP_WITHOUT_ENGINE before every slot.
class TestItemTables : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }
    void init() { SKIP_WITHOUT_ENGINE(); }
    void formatMappings();
    void columnLists();
    void taobaoToCommon_data();
    void taobaoToCommon();
    void paipaiToCommon_data();
    void paipaiToCommon();
    void paipaiTextIntoNumberColumns_data();
    void paipaiTextIntoNumberColumns();
    void commonToTaobao_data();
    void commonToTaobao();
    void commonToPaipai();
    void copyToCommonRebuildsAndLinks();
    void copyFromCommonOtherFormatsDoNothing_data();
    void copyFromCommonOtherFormatsDoNothing();
    void taobaoLayoutsShiftFlags();
    void pictureFlagShiftsFollowTheirPatterns();
    void ticksAndDeletionReachAllTables();
    void badIdListsRefused();
    void categoryHasItems();
    void jobLists();
};

void TestItemTables::formatMappings()
{
    // Each tuple is a raw ShopFormat code with the table, key column and name column it must map
    // to. Codes 4 and 7 share the table YAData but use different key and name columns, and codes 5
    // and 6 are not checked.
    const QList<std::tuple<int, QString, QString, QString>> expected = {
        { 0, u"BaseData"_s, u"bID"_s, u"商品名称"_s },
        { 1, u"BabyData"_s, u"ID"_s, u"宝贝名称"_s },
        { 2, u"BabyNewData"_s, u"bID"_s, u"宝贝名称"_s },
        { 3, u"PPData"_s, u"pID"_s, u"商品名称"_s },
        { 4, u"YAData"_s, u"ID"_s, u"宝贝名称"_s },
        { 7, u"YAData"_s, u"bID"_s, u"商品名称"_s },
    };
    for (const auto &[code, table, key, name] : expected) {
        const auto format = static_cast<ShopFormat>(code);
        QCOMPARE(TableNameOfKind(format), table);
        QCOMPARE(KeyFieldOfKind(format), key);
        QCOMPARE(NameFieldOfKind(format), name);
    }
    // Format indexes and view indexes number the formats differently: index 1 is Taobao5 while
    // view 1 is Common. An index of -1 falls back to Common.
    QCOMPARE(KindOfFormatIndex(0), ShopFormat::Taobao4);
    QCOMPARE(KindOfFormatIndex(1), ShopFormat::Taobao5);
    QCOMPARE(KindOfFormatIndex(2), ShopFormat::Paipai);
    QCOMPARE(KindOfFormatIndex(3), ShopFormat::Common);
    QCOMPARE(KindOfFormatIndex(-1), ShopFormat::Common);
    QCOMPARE(KindOfView(1), ShopFormat::Common);
    QCOMPARE(KindOfView(2), ShopFormat::Taobao4);
    QCOMPARE(KindOfView(3), ShopFormat::Paipai);
    QCOMPARE(KindOfView(0), ShopFormat::Youa);
}

void TestItemTables::columnLists()
{
    // The full Taobao 4 list has 52 columns and the export list has 46; the export list ends at
    // 宝贝链接 and leaves out 闪电发货.
    QCOMPARE(ColumnsOfKind(ShopFormat::Taobao4, false).size(), 52);
    const QStringList taobao4Export = ColumnsOfKind(ShopFormat::Taobao4, true);
    QCOMPARE(taobao4Export.size(), 46);
    QCOMPARE(taobao4Export.constLast(), u"宝贝链接"_s);
    QVERIFY(!taobao4Export.contains(u"闪电发货"_s));
    QCOMPARE(ColumnsOfKind(ShopFormat::Taobao5, false).size(), 49);
    QCOMPARE(ColumnsOfKind(ShopFormat::Taobao5, true).size(), 44);
    QCOMPARE(ColumnsOfKind(ShopFormat::Taobao5, true).constLast(), u"食品专项"_s);
    QCOMPARE(ColumnsOfKind(ShopFormat::Paipai, false).size(), 46);
    QCOMPARE(ColumnsOfKind(ShopFormat::Paipai, true).constLast(), u"7天免邮包退"_s);
    QCOMPARE(ColumnsOfKind(ShopFormat::Common, false).size(), 27);
    test::TestStore store;
    // The select list quotes each name through the dialect, which gives double quotes here, as the
    // trailing "7天免邮包退" shows.
    QVERIFY(SelectListOfKind(ShopFormat::Paipai, false, store.dm.dialect()).endsWith(u",\"7天免邮包退\""_s));

    // Every list names columns its table has; the table's name, quoted as
    // it is, is the one the store made (a server keeps the case of a quoted
    // name). Youa items are imported, never exported.
    for (int code : { 0, 1, 2, 3, 4 }) {
        const auto format = static_cast<ShopFormat>(code);
        for (bool forExport : { false, true }) {
            if (forExport && format == ShopFormat::Youa)
                continue;
            // Builds a full select over the real table, so any listed column the table lacks makes
            // exec fail.
            const QString select = SelectListOfKind(format, forExport, store.dm.dialect()) + u" from "_s
                + store.dm.dialect().name(TableNameOfKind(format));
            QSqlQuery query = test::queryOn(store.dm);
            // The error text goes into the failure message, so the failing column is named.
            QVERIFY2(query.exec(test::sql(store.dm, select)), qPrintable(select + u": "_s + query.lastError().text()));
            // A fresh store holds no items, so the query must return no row.
            QVERIFY2(!query.next(), qPrintable(select));
        }
    }
}

void TestItemTables::taobaoToCommon_data()
{
    // source holds BabyData column=value pairs, and expected is the single BaseData row read back
    // with baseColumns. The shared pairs fix every column except the five that each row varies.
    QTest::addColumn<QStringList>("source");
    QTest::addColumn<QString>("expected");
    const QStringList common = { u"宝贝名称='衬衫'"_s, u"宝贝数量=3"_s, u"宝贝价格=12.5"_s, u"图片1='p1'"_s,
        u"图片3='p3'"_s, u"宝贝描述='/d/x.htm'"_s, u"加价幅度=1"_s, u"省='浙江'"_s, u"城市='杭州'"_s, u"有效期=7"_s,
        u"平邮=5"_s, u"EMS=20"_s, u"快递=10"_s, u"付款方式=2"_s, u"发票=1"_s, u"保修=0"_s, u"自动重发=1"_s,
        u"橱窗推荐=1"_s, u"开始时间='2010-1-1'"_s, u"商家编码='M1'"_s, u"选择=-1"_s };
    // Worked mapping: 新旧程度 0 becomes 全新, 出售方式 'b' becomes 一口价, 运费承担 2 becomes 卖家 and 放入仓库 0
    // becomes 立即. 图片2 is absent, so it reads <null>. Renamed columns land in their common names:
    // 城市 in 市, 橱窗推荐 in 橱窗 and 开始时间 in 上架时间.
    QTest::newRow("new, fixed price, seller, now")
        << common
            + QStringList { u"新旧程度=0"_s, u"出售方式='b'"_s, u"运费承担=2"_s, u"邮费模版ID=0"_s, u"放入仓库=0"_s }
        << u"衬衫|3|12.5|p1|<null>|p3|<null>|<null>|/d/x.htm|全新|一口价|1|浙江|杭州|7|卖家|5|20|10|2|1|0|1|1|立即|2010-1-1|M1|7|-1"_s;
    // Here 新旧程度 1 gives 二手, 'a' gives 拍卖, 运费承担 1 gives 买家 and 放入仓库 -2 gives 仓库.
    QTest::newRow("used, auction, buyer, warehouse")
        << common
            + QStringList { u"新旧程度=1"_s, u"出售方式='a'"_s, u"运费承担=1"_s, u"邮费模版ID=0"_s, u"放入仓库=-2"_s }
        << u"衬衫|3|12.5|p1|<null>|p3|<null>|<null>|/d/x.htm|二手|拍卖|1|浙江|杭州|7|买家|5|20|10|2|1|0|1|1|仓库|2010-1-1|M1|7|-1"_s;
    // 'B' maps like 'b', so the sale type match ignores case.
    QTest::newRow("sale type compared without case")
        << common
            + QStringList { u"新旧程度=0"_s, u"出售方式='B'"_s, u"运费承担=2"_s, u"邮费模版ID=0"_s, u"放入仓库=0"_s }
        << u"衬衫|3|12.5|p1|<null>|p3|<null>|<null>|/d/x.htm|全新|一口价|1|浙江|杭州|7|卖家|5|20|10|2|1|0|1|1|立即|2010-1-1|M1|7|-1"_s;
    // With a non-zero 邮费模版ID the payer reads 模板 even though 运费承担 is 1, and that id needs more than
    // 32 bits. 新旧程度 2 gives 闲置 and 放入仓库 1 gives 定时.
    QTest::newRow("idle, template, scheduled")
        << common
            + QStringList { u"新旧程度=2"_s, u"出售方式='a'"_s, u"运费承担=1"_s, u"邮费模版ID=5001234567"_s,
                  u"放入仓库=1"_s }
        << u"衬衫|3|12.5|p1|<null>|p3|<null>|<null>|/d/x.htm|闲置|拍卖|1|浙江|杭州|7|模板|5|20|10|2|1|0|1|1|定时|2010-1-1|M1|7|-1"_s;
}

void TestItemTables::taobaoToCommon()
{
    QFETCH(QStringList, source);
    QFETCH(QString, expected);
    test::TestStore store;
    store.exec(u"insert into Category(cID, cName, pID, tID, isVisible) values(7, 'c', 0, 1, -1)"_s);
    // cID 7 puts the row in the category the copy is asked for, and it reappears as the
    // second-to-last expected field.
    insertRow(store, u"BabyData"_s, source + QStringList { u"cID=7"_s });
    // The category is passed as text, as an id list, the same way the other store functions take
    // it.
    QVERIFY_THROWS_NO_EXCEPTION(CopyToCommonTable(store.dm, ShopFormat::Taobao4, u"7"_s));
    QCOMPARE(store.rows(u"select "_s + baseColumns + u" from BaseData"_s), QStringList { expected });
    // The new common row's TmpID holds the source row's ID, which links it back to BabyData.
    QCOMPARE(store.value(u"select TmpID from BaseData"_s), store.value(u"select ID from BabyData"_s));
}

void TestItemTables::paipaiToCommon_data()
{
    QTest::addColumn<QStringList>("source");
    QTest::addColumn<QString>("expected");
    // Paipai's column names differ from Taobao's. 价格, 图片, 商品详情, 有发票, 有保修 and 定时上架 land in 商品价格,
    // 图片1, 商品描述, 发票, 保修 and 上架时间, and most values arrive as text.
    const QStringList common = { u"id=123"_s, u"商品名称='帽子'"_s, u"商品数量=4"_s, u"价格=9.9"_s, u"图片='a'"_s,
        u"图片5='e'"_s, u"商品详情='/d/y.htm'"_s, u"加价幅度=0.5"_s, u"省='广东'"_s, u"市='深圳'"_s, u"有效期='14'"_s,
        u"平邮='6'"_s, u"EMS='25'"_s, u"快递='12.5'"_s, u"付款方式='1'"_s, u"有发票='1'"_s, u"有保修='0'"_s,
        u"自动重发='1'"_s, u"橱窗='0'"_s, u"定时上架='t'"_s, u"商家编码='P9'"_s };
    // Paipai codes start at 1: 新旧程度 '1' gives 全新, 运费承担 '1' gives 卖家 and 上架选项 '1' gives 立即, unlike
    // Taobao, where 0 means new.
    QTest::newRow("new, seller, now")
        << common + QStringList { u"新旧程度='1'"_s, u"出售方式='b'"_s, u"运费承担='1'"_s, u"上架选项='1'"_s }
        << u"帽子|4|9.9|a|<null>|<null>|<null>|e|/d/y.htm|全新|一口价|0.5|广东|深圳|14|卖家|6|25|12.5|1|1|0|1|0|立即|t|P9|7|0"_s;
    // '2' gives 二手, 买家 and 仓库 in the three coded columns.
    QTest::newRow("used, buyer, warehouse")
        << common + QStringList { u"新旧程度='2'"_s, u"出售方式='a'"_s, u"运费承担='2'"_s, u"上架选项='2'"_s }
        << u"帽子|4|9.9|a|<null>|<null>|<null>|e|/d/y.htm|二手|拍卖|0.5|广东|深圳|14|买家|6|25|12.5|1|1|0|1|0|仓库|t|P9|7|0"_s;
    // 运费承担 '3' gives 模板 and 上架选项 '3' gives 定时, with no template id involved.
    QTest::newRow("template, scheduled")
        << common + QStringList { u"新旧程度='2'"_s, u"出售方式='a'"_s, u"运费承担='3'"_s, u"上架选项='3'"_s }
        << u"帽子|4|9.9|a|<null>|<null>|<null>|e|/d/y.htm|二手|拍卖|0.5|广东|深圳|14|模板|6|25|12.5|1|1|0|1|0|定时|t|P9|7|0"_s;
}

void TestItemTables::paipaiToCommon()
{
    QFETCH(QStringList, source);
    QFETCH(QString, expected);
    test::TestStore store;
    insertRow(store, u"PPData"_s, source + QStringList { u"cID=7"_s });
    QVERIFY_THROWS_NO_EXCEPTION(CopyToCommonTable(store.dm, ShopFormat::Paipai, u"7"_s));
    QCOMPARE(store.rows(u"select "_s + baseColumns + u" from BaseData"_s), QStringList { expected });
    // For Paipai the link back is the pID key, not the id column.
    QCOMPARE(store.value(u"select TmpID from BaseData"_s), store.value(u"select pID from PPData"_s));
}

// Paipai keeps these columns as text; the common table holds numbers there.
// A number is converted, anything else becomes null (as a Jet append query
// sets a field it cannot convert), never a word in a number column.
void TestItemTables::paipaiTextIntoNumberColumns_data()
{
    QTest::addColumn<QString>("column"); // Paipai column -> common column
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored"); // value|type in BaseData

    // Each row's column pair is written "from>to"; 有效期 has the same name in both tables.
    const QString validity = u"有效期>有效期"_s;
    QTest::newRow("a word") << validity << u"v1_20"_s << u"<null>|null"_s;
    QTest::newRow("empty") << validity << u""_s << u"<null>|null"_s;
    QTest::newRow("two points") << validity << u"1.2.3"_s << u"<null>|null"_s;
    QTest::newRow("digits and a word") << validity << u"14天"_s << u"<null>|null"_s;
    QTest::newRow("an integer") << validity << u"14"_s << u"14|integer"_s;
    QTest::newRow("blanks and a sign") << validity << u" +7 "_s << u"7|integer"_s;
    // 2^53 + 1 comes back exact, so the text is not parsed through a double.
    QTest::newRow("exactly, past 2^53") << validity << u"9007199254740993"_s << u"9007199254740993|integer"_s;
    // A half rounds to the even neighbour, not always up: 12.5 gives 12 and 13.5 gives 14.
    QTest::newRow("12.5 to the even 12") << validity << u"12.5"_s << u"12|integer"_s;
    QTest::newRow("13.5 to the even 14") << validity << u"13.5"_s << u"14|integer"_s;
    QTest::newRow("invoice, a word") << u"有发票>发票"_s << u"是"_s << u"<null>|null"_s;
    QTest::newRow("warranty") << u"有保修>保修"_s << u"1"_s << u"1|integer"_s;
    QTest::newRow("payment, a word") << u"付款方式>付款方式"_s << u"v1_20"_s << u"<null>|null"_s;
    QTest::newRow("resend, a word") << u"自动重发>自动重发"_s << u"true"_s << u"<null>|null"_s;
    QTest::newRow("showcase") << u"橱窗>橱窗"_s << u"0"_s << u"0|integer"_s;
    // A decimal column keeps 6.25 as real, while the integer column 有效期 above rounds.
    QTest::newRow("post, a decimal") << u"平邮>平邮"_s << u"6.25"_s << u"6.25|real"_s;
    QTest::newRow("post, a word") << u"平邮>平邮"_s << u"包邮"_s << u"<null>|null"_s;
    QTest::newRow("express, a point alone") << u"快递>快递"_s << u"."_s << u"<null>|null"_s;
    // A leading point still makes a number, so .5 gives 0.5, but a point alone does not.
    QTest::newRow("EMS, a leading point") << u"EMS>EMS"_s << u".5"_s << u"0.5|real"_s;
}

void TestItemTables::paipaiTextIntoNumberColumns()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    // Splits the row's "from>to" into the Paipai source column and the common target column.
    const QString from = column.section(u'>', 0, 0);
    const QString to = column.section(u'>', 1);
    test::TestStore store;
    // The text is bound as a parameter, so the empty string and words go into the column
    // unaltered.
    store.exec(u"insert into PPData(商品名称, cID, "_s + from + u") values('p', 7, ?)"_s, { text });
    QVERIFY_THROWS_NO_EXCEPTION(CopyToCommonTable(store.dm, ShopFormat::Paipai, u"7"_s));
    // Elsewhere, SQLite's typeof also checks the stored type, so 14 must be stored as an integer,
    // not as text.
    if (test::onPostgres()) // a column there holds values of its own type only
        QCOMPARE(store.rows(u"select "_s + to + u" from BaseData"_s), QStringList { stored.section(u'|', 0, 0) });
    else
        QCOMPARE(store.rows(u"select "_s + to + u", typeof("_s + to + u") from BaseData"_s), QStringList { stored });
}

void TestItemTables::commonToTaobao_data()
{
    QTest::addColumn<QStringList>("source");
    QTest::addColumn<QString>("expected");
    // The BabyData columns read back, with 图片1 and 图片5 last; both must stay null because the
    // pictures go into 新图片 instead.
    const QString columns
        = u"宝贝名称,宝贝数量,宝贝价格,新图片,宝贝描述,新旧程度,出售方式,加价幅度,省,城市,有效期,运费承担,"
          "平邮,EMS,快递,付款方式,发票,保修,自动重发,橱窗推荐,放入仓库,开始时间,商家编码,邮费模版ID,bID,"
          "cID,选择,图片1,图片5"_s;
    // Declared after the local list, and each row appends the same column list as its third value.
    QTest::addColumn<QString>("columns");
    const QStringList common = { u"商品名称='裙'"_s, u"商品数量=2"_s, u"商品价格=88"_s, u"商品描述='/d/z.htm'"_s,
        u"加价幅度=0"_s, u"省='江苏'"_s, u"市='南京'"_s, u"有效期=14"_s, u"平邮=1"_s, u"EMS=2"_s, u"快递=3"_s,
        u"付款方式=1"_s, u"发票=0"_s, u"保修=1"_s, u"自动重发=0"_s, u"橱窗=1"_s, u"上架时间='s'"_s, u"商家编码='Q'"_s,
        u"选择=-1"_s };
    // Each present picture becomes name:0:slot:|; with slots counted from 0, so 图片3 'c' gives
    // c:0:2:|; and an empty slot leaves no entry. Words map back to codes: 全新 gives 0, 一口价 gives
    // b, 卖家 gives 2 and 立即 gives 0, and bID 1 is the key of the single common row.
    QTest::newRow("gaps in pictures, new, seller, now")
        << common
            + QStringList { u"图片1='a'"_s, u"图片3='c'"_s, u"新旧程度='全新'"_s, u"出售方式='一口价'"_s,
                  u"运费承担='卖家'"_s, u"上架选项='立即'"_s }
        << u"裙|2|88|a:0:0:|;c:0:2:|;|/d/z.htm|0|b|0|江苏|南京|14|2|1|2|3|1|0|1|0|1|0|s|Q|0|1|7|-1|<null>|<null>"_s
        << columns;
    // All five slots give five entries. 二手 maps to 1, 拍卖 to a and 仓库 to -2, and 模板 becomes 运费承担 1
    // with 邮费模版ID 1.
    QTest::newRow("all pictures, used, template, warehouse")
        << common
            + QStringList { u"图片1='a'"_s, u"图片2='b'"_s, u"图片3='c'"_s, u"图片4='d'"_s, u"图片5='e'"_s,
                  u"新旧程度='二手'"_s, u"出售方式='拍卖'"_s, u"运费承担='模板'"_s, u"上架选项='仓库'"_s }
        << u"裙|2|88|a:0:0:|;b:0:1:|;c:0:2:|;d:0:3:|;e:0:4:|;|/d/z.htm|1|a|0|江苏|南京|14|1|1|2|3|1|0|1|0|1|-2|s|Q|1|1|7|-1|<null>|<null>"_s
        << columns;
    // With no pictures, 新图片 is empty; 闲置 gives 2, 买家 gives 1 and 定时 gives -1010.
    QTest::newRow("no pictures, idle, buyer, scheduled")
        << common
            + QStringList { u"新旧程度='闲置'"_s, u"出售方式='拍卖'"_s, u"运费承担='买家'"_s, u"上架选项='定时'"_s }
        << u"裙|2|88||/d/z.htm|2|a|0|江苏|南京|14|1|1|2|3|1|0|1|0|1|-1010|s|Q|0|1|7|-1|<null>|<null>"_s << columns;
}

void TestItemTables::commonToTaobao()
{
    QFETCH(QStringList, source);
    QFETCH(QString, expected);
    QFETCH(QString, columns);
    test::TestStore store;
    insertRow(store, u"BaseData"_s, source + QStringList { u"cID=7"_s });
    // Copying out as Taobao5 writes BabyData, the table read here.
    QVERIFY_THROWS_NO_EXCEPTION(CopyFromCommonTable(store.dm, ShopFormat::Taobao5, u"7"_s));
    QCOMPARE(store.rows(u"select "_s + columns + u" from BabyData"_s), QStringList { expected });

    // And back: the template freight payer survives the round trip.
    QVERIFY_THROWS_NO_EXCEPTION(CopyToCommonTable(store.dm, ShopFormat::Taobao4, u"7"_s));
    // Reading back as Taobao4 must give the word the source had. For the template row, 运费承担 1 with
    // 邮费模版ID 1 returns 模板, not 买家.
    const QString freight = store.value(u"select 运费承担 from BaseData"_s);
    QVERIFY(source.contains(u"运费承担='%1'"_s.arg(freight)));
}

void TestItemTables::commonToPaipai()
{
    test::TestStore store;
    // A Paipai row already in category 7, so the test can show that the copy adds rows and keeps
    // the old ones.
    insertRow(store, u"PPData"_s, { u"id=5"_s, u"商品名称='旧'"_s, u"cID=7"_s });
    insertRow(store, u"BaseData"_s,
        { u"商品名称='鞋'"_s, u"商品数量=1"_s, u"商品价格=50"_s, u"图片1='a'"_s, u"图片2='b'"_s,
            u"商品描述='/d/s.htm'"_s, u"新旧程度='全新'"_s, u"出售方式='一口价'"_s, u"加价幅度=1"_s, u"省='北京'"_s,
            u"市='北京'"_s, u"有效期=7"_s, u"运费承担='模板'"_s, u"平邮=4"_s, u"EMS=5"_s, u"快递=6.5"_s,
            u"付款方式=1"_s, u"发票=1"_s, u"保修=0"_s, u"自动重发=1"_s, u"橱窗=0"_s, u"上架选项='定时'"_s,
            u"上架时间='t1'"_s, u"商家编码='S'"_s, u"cID=7"_s });
    QVERIFY_THROWS_NO_EXCEPTION(CopyFromCommonTable(store.dm, ShopFormat::Paipai, u"7"_s));
    // The new row gets id -1. 全新 maps to 1, 一口价 to b, and 模板 and 定时 both to 3; 图片1 goes to 图片, and
    // the unset 图片3 stays null. bID 1 links the row to its common row.
    QCOMPARE(
        store.rows(u"select id,商品名称,商品数量,价格,图片,图片2,图片3,商品详情,新旧程度,出售方式,加价幅度,省,市,"
                   "有效期,运费承担,平邮,EMS,快递,付款方式,有发票,有保修,自动重发,橱窗,上架选项,定时上架,商家编码,bID,"
                   "cID,选择 from PPData where id = -1"_s),
        QStringList { u"-1|鞋|1|50|a|b|<null>|/d/s.htm|1|b|1|北京|北京|7|3|4|5|6.5|1|1|0|1|0|3|t1|S|1|7|0"_s });
    // Existing rows stay, and rows made from the common table sort first.
    QCOMPARE(store.rows(u"select id from PPData order by id"_s), (QStringList { u"-1"_s, u"5"_s }));
}

void TestItemTables::copyToCommonRebuildsAndLinks()
{
    test::TestStore store;
    // A common row of a Paipai row elsewhere whose key equals the Taobao row's key.
    insertRow(store, u"PPData"_s, { u"商品名称='pp'"_s, u"cID=9"_s });
    // This copy gives the Paipai row pp a common row in category 9 and points its PPData.bID at
    // that row.
    QVERIFY_THROWS_NO_EXCEPTION(CopyToCommonTable(store.dm, ShopFormat::Paipai, u"9"_s));
    // A leftover common row in category 7 with no source, which the rebuild must drop.
    insertRow(store, u"BaseData"_s, { u"商品名称='stale'"_s, u"cID=7"_s });
    insertRow(store, u"BabyData"_s, { u"宝贝名称='t1'"_s, u"cID=7"_s });
    insertRow(store, u"BabyData"_s, { u"宝贝名称='t2'"_s, u"cID=7"_s });
    // Checks the setup: t1's ID equals the Paipai row's pID, the key collision the link step is
    // tested against.
    QCOMPARE(store.value(u"select ID from BabyData where 宝贝名称 = 't1'"_s), store.value(u"select pID from PPData"_s));

    // Rebuilding category 7 replaces its common rows with one per BabyData row, in ID order, and
    // the stale row is gone.
    QVERIFY_THROWS_NO_EXCEPTION(CopyToCommonTable(store.dm, ShopFormat::Taobao4, u"7"_s));
    QCOMPARE(
        store.rows(u"select 商品名称 from BaseData where cID = 7 order by bID"_s), (QStringList { u"t1"_s, u"t2"_s }));
    // Each BabyData row's bID now points at the common row made from it.
    QCOMPARE(store.rows(u"select b.宝贝名称 from BabyData b join BaseData a on a.bID = b.bID order by b.ID"_s),
        (QStringList { u"t1"_s, u"t2"_s }));
    // The Paipai row keeps its own link.
    QCOMPARE(
        store.rows(u"select a.商品名称 from PPData p join BaseData a on a.bID = p.bID"_s), QStringList { u"pp"_s });
}

void TestItemTables::copyFromCommonOtherFormatsDoNothing_data()
{
    // Raw codes: 0 is Common and 4 is Youa.
    QTest::addColumn<int>("format");
    QTest::newRow("common") << 0;
    QTest::newRow("youa") << 4;
}

void TestItemTables::copyFromCommonOtherFormatsDoNothing()
{
    QFETCH(int, format);
    test::TestStore store;
    insertRow(store, u"BaseData"_s, { u"商品名称='x'"_s, u"cID=7"_s });
    QVERIFY_THROWS_NO_EXCEPTION(CopyFromCommonTable(store.dm, static_cast<ShopFormat>(format), u"7"_s));
    // The common row is still there, and it is the only one.
    QCOMPARE(store.value(u"select count(*) from BaseData"_s), u"1"_s);
    // Nor does the way back delete common rows it would not rebuild.
    QVERIFY_THROWS_NO_EXCEPTION(CopyToCommonTable(store.dm, static_cast<ShopFormat>(format), u"7"_s));
    QCOMPARE(store.value(u"select count(*) from BaseData"_s), u"1"_s);
    // No format table got a row in either direction.
    for (const QString &table : { u"BabyData"_s, u"PPData"_s, u"YAData"_s, u"BabyNewData"_s })
        QCOMPARE(store.value(u"select count(*) from "_s + table), u"0"_s);
}

void TestItemTables::taobaoLayoutsShiftFlags()
{
    test::TestStore store;
    // A Taobao 4 row already in the category: its flags mean Taobao 4 and stay.
    insertRow(store, u"BabyData"_s, { u"宝贝名称='old'"_s, u"新图片='x:0:0:|;y:1:1:|;'"_s, u"cID=7"_s });
    // A staged row in the Taobao 5 layout, with 新旧程度 1, 出售方式 1, 运费承担 1, 放入仓库 2 and picture flags 1
    // and 2.
    insertRow(store, u"BabyNewData"_s,
        { u"宝贝名称='new'"_s, u"新旧程度=1"_s, u"出售方式=1"_s, u"运费承担=1"_s, u"放入仓库=2"_s,
            u"新图片='a:1:0:|;b:2:1:|;c:0:2:|;'"_s, u"宝贝类目=50012345678"_s, u"本地ID=3"_s, u"cID=7"_s });
    // Staged for category 8, which is outside the move.
    insertRow(store, u"BabyNewData"_s, { u"宝贝名称='elsewhere'"_s, u"cID=8"_s });
    // Moving category 7 converts the staged codes: 新旧程度 1 becomes 0, 出售方式 1 becomes b, 运费承担 1
    // becomes 2 and 放入仓库 2 becomes -2. Picture flags 1 and 2 become 0 and 1 while flag 0 stays,
    // and 宝贝类目 carries over.
    QVERIFY_THROWS_NO_EXCEPTION(MoveStagingToBabyData(store.dm, u"7"_s));
    QCOMPARE(
        store.rows(
            u"select 宝贝名称, 新旧程度, 出售方式, 运费承担, 放入仓库, 新图片, 宝贝类目 from BabyData order by ID"_s),
        (QStringList { u"old|<null>|<null>|<null>|<null>|x:0:0:|;y:1:1:|;|<null>"_s,
            u"new|0|b|2|-2|a:0:0:|;b:1:1:|;c:0:2:|;|50012345678"_s }));
    // Another import's staged rows stay where they are.
    QCOMPARE(store.rows(u"select 宝贝名称, cID from BabyNewData"_s), QStringList { u"elsewhere|8"_s });

    // The way out to Taobao 5 and its other conversions, under the export's own mark.
    const qint64 mark = NewStagingMark();
    QVERIFY(mark < 0);
    QVERIFY(NewStagingMark() != mark);
    // The way back: the new row gives 1, 1, 1 and 2, and flags 0 and 1 become 1 and 2, so c:0:2
    // turns into c:1:2. The old row's nulls come out as 3, 2, 1 and 1.
    QVERIFY_THROWS_NO_EXCEPTION(CopyBabyDataToStaging(store.dm, u"7"_s, mark));
    QCOMPARE(
        store.rows(u"select 宝贝名称, 新旧程度, 出售方式, 运费承担, 放入仓库, 新图片 from BabyNewData where cID = "_s
            + QString::number(mark) + u" order by ID"_s),
        (QStringList { u"old|3|2|1|1|x:1:0:|;y:2:1:|;"_s, u"new|1|1|1|2|a:1:0:|;b:2:1:|;c:1:2:|;"_s }));
    // Clearing the mark removes only the rows staged under it, so the row for category 8 remains.
    QVERIFY_THROWS_NO_EXCEPTION(ClearStaging(store.dm, mark));
    QCOMPARE(store.rows(u"select 宝贝名称, cID from BabyNewData"_s), QStringList { u"elsewhere|8"_s });

    // Each shift is two replacements in a set order, so no flag is shifted twice. Toward Taobao 4,
    // 1 goes to 0 before 2 goes to 1; toward Taobao 5, 1 goes to 2 before 0 goes to 1.
    QCOMPARE(ShiftPictureFlagsToTaobao4(u"a:1:0:r;b:2:1:r;"_s), u"a:0:0:r;b:1:1:r;"_s);
    QCOMPARE(ShiftPictureFlagsToTaobao5(u"a:0:0:r;b:1:1:r;"_s), u"a:1:0:r;b:2:1:r;"_s);
}

// The shifts replace what the patterns ([^;:]*?:)F(:\d:) match, on any list.
void TestItemTables::pictureFlagShiftsFollowTheirPatterns()
{
    // Each pattern takes the shortest run without ';' or ':' plus its colon, then the flag, then a
    // one-digit field between colons. $1 and $2 put the surrounding text back.
    const QRegularExpression one(u"([^;:]*?:)1(:\\d:)"_s);
    const QRegularExpression two(u"([^;:]*?:)2(:\\d:)"_s);
    const QRegularExpression zero(u"([^;:]*?:)0(:\\d:)"_s);
    // Colons, a semicolon and the three flag digits, with the colon repeated so that random
    // strings often hold the flag pattern.
    const QString alphabet = u"a::::;012"_s;
    // A fixed seed makes every run test the same lists.
    QRandomGenerator random(4);
    // bounded(16) gives lengths from 0 to 15, so empty lists are tried too.
    for (int n = 0; n < 40000; ++n) {
        // The first list starts from a fixed string whose flags sit next to each other and share
        // colons, where overlapping matches matter.
        QString list = n == 0 ? u"a:1:0:1:0:2:1:;:1:1:1:"_s : QString();
        for (int length = random.bounded(16); length > 0; --length)
            list += alphabet.at(random.bounded(int(alphabet.size())));
        QCOMPARE(
            ShiftPictureFlagsToTaobao4(list), RegexReplace(RegexReplace(list, one, u"$1\\0$2"_s), two, u"$1\\1$2"_s));
        QCOMPARE(
            ShiftPictureFlagsToTaobao5(list), RegexReplace(RegexReplace(list, one, u"$1\\2$2"_s), zero, u"$1\\1$2"_s));
    }
}

void TestItemTables::ticksAndDeletionReachAllTables()
{
    test::TestStore store;
    // Items 1 to 3 of category 7 go into every table, including the staging table BabyNewData.
    for (const int b : { 1, 2, 3 }) {
        insertRow(store, u"BaseData"_s, { u"bID=%1"_s.arg(b), u"商品名称='x'"_s, u"cID=7"_s, u"选择=0"_s });
        insertRow(store, u"BabyData"_s, { u"bID=%1"_s.arg(b), u"宝贝名称='x'"_s, u"cID=7"_s });
        insertRow(store, u"PPData"_s, { u"bID=%1"_s.arg(b), u"商品名称='x'"_s, u"cID=7"_s });
        insertRow(store, u"YAData"_s, { u"bID=%1"_s.arg(b), u"商品名称='x'"_s, u"cID=7"_s });
        insertRow(store, u"BabyNewData"_s, { u"bID=%1"_s.arg(b), u"宝贝名称='x'"_s, u"cID=7"_s });
    }
    // A ticked item in category 8, which ClearCheckMarks must leave alone.
    insertRow(store, u"BaseData"_s, { u"bID=4"_s, u"商品名称='sub'"_s, u"cID=8"_s, u"选择=-1"_s });
    // The 选择 values of category 7 in bID order, joined as in "-1,0,-1".
    const auto ticks = [&store](const QString &table) {
        return store.rows(u"select 选择 from %1 where cID = 7 order by bID"_s.arg(table)).join(u',');
    };
    // Ticking 1,2 and then reversing 2,3 leaves item 1 at -1, moves item 2 from -1 to 0 and item 3
    // from 0 to -1, giving -1,0,-1. The format argument is Paipai, yet every table that ItemTables
    // lists changes.
    QVERIFY_THROWS_NO_EXCEPTION(SetCheckMarks(store.dm, ShopFormat::Paipai, u"1,2"_s, TickMode::Tick));
    QVERIFY_THROWS_NO_EXCEPTION(SetCheckMarks(store.dm, ShopFormat::Paipai, u"2,3"_s, TickMode::Reverse));
    for (const QString &table : ItemTables())
        QCOMPARE(ticks(table), u"-1,0,-1"_s);
    // The staging table is not among ItemTables, so it keeps its 0s.
    QCOMPARE(ticks(u"BabyNewData"_s), u"0,0,0"_s);
    // Unticking 1 under Common also reaches PPData.
    QVERIFY_THROWS_NO_EXCEPTION(SetCheckMarks(store.dm, ShopFormat::Common, u"1"_s, TickMode::Untick));
    QCOMPARE(ticks(u"PPData"_s), u"0,0,-1"_s);

    QVERIFY_THROWS_NO_EXCEPTION(ClearCheckMarks(store.dm, u"7"_s));
    for (const QString &table : ItemTables())
        QCOMPARE(ticks(table), u"0,0,0"_s);
    QCOMPARE(store.value(u"select 选择 from BaseData where cID = 8"_s), u"-1"_s); // other categories keep theirs

    // Deletes items 1 and 3 by bID from every item table, while all three staged rows remain.
    QVERIFY_THROWS_NO_EXCEPTION(DeleteItems(store.dm, ShopFormat::Paipai, u"1,3"_s));
    for (const QString &table : ItemTables())
        QCOMPARE(store.rows(u"select bID from %1 where cID = 7"_s.arg(table)), QStringList { u"2"_s });
    QCOMPARE(store.value(u"select count(*) from BabyNewData"_s), u"3"_s);
}

void TestItemTables::badIdListsRefused()
{
    test::TestStore store;
    insertRow(store, u"BaseData"_s, { u"bID=1"_s, u"商品名称='x'"_s, u"cID=7"_s });
    // An id list holding anything beyond ids must raise StoreError whose message starts with
    // 编号列表无效; QFAIL catches a call that returns instead.
    try {
        DeleteItems(store.dm, ShopFormat::Common, u"1) or (1=1"_s);
        QFAIL("an id list that is no id list ran");
    } catch (const StoreError &e) {
        QVERIFY(e.message().startsWith(u"编号列表无效"_s));
    }
    // An empty list is refused as well.
    QVERIFY_THROWS_EXCEPTION(StoreError, SetCheckMarks(store.dm, ShopFormat::Common, QString(), TickMode::Tick));
    // Category lists are checked the same way in the copy and clear functions.
    QVERIFY_THROWS_EXCEPTION(StoreError, CopyToCommonTable(store.dm, ShopFormat::Taobao4, u"7;delete from BaseData"_s));
    QVERIFY_THROWS_EXCEPTION(StoreError, ClearCheckMarks(store.dm, u"7 or 1=1"_s));
    // The one row is still there, so none of the refused calls deleted anything.
    QCOMPARE(store.value(u"select count(*) from BaseData"_s), u"1"_s);
}

void TestItemTables::categoryHasItems()
{
    test::TestStore store;
    // A fresh store has no items in category 7.
    QVERIFY(!CategoryHasItems(store.dm, ShopFormat::Taobao5, 7));
    insertRow(store, u"BabyNewData"_s, { u"宝贝名称='staged'"_s, u"cID=7"_s });
    QVERIFY(!CategoryHasItems(store.dm, ShopFormat::Taobao5, 7)); // counts BabyData, not the staging table
    insertRow(store, u"BabyData"_s, { u"宝贝名称='x'"_s, u"cID=7"_s });
    QVERIFY(CategoryHasItems(store.dm, ShopFormat::Taobao5, 7));
    // Both Taobao formats count BabyData.
    QVERIFY(CategoryHasItems(store.dm, ShopFormat::Taobao4, 7));
    // Paipai counts PPData only, which is empty.
    QVERIFY(!CategoryHasItems(store.dm, ShopFormat::Paipai, 7));
    QVERIFY(!CategoryHasItems(store.dm, ShopFormat::Taobao4, 8));
}

void TestItemTables::jobLists()
{
    test::TestStore store;
    // The apostrophes in the path and name must come back unchanged, and the true flag is stored
    // as -1.
    QVERIFY_THROWS_NO_EXCEPTION(
        AddImportJob(store.dm, u"/d/Tom's.csv"_s, u"/d/Tom's"_s, u"Tom's"_s, QString(), u"12"_s, true));
    QVERIFY_THROWS_NO_EXCEPTION(AddExportJob(store.dm, u"/o/a.csv"_s, QString(), u"a"_s, u"上层"_s, u"3"_s, false));
    // The null QString for 上层分类 comes back as an empty field, not <null>.
    QCOMPARE(store.rows(u"select 文件路径, 导入图片, 图片路径, 分类, 上层分类, cID from ImFile"_s),
        QStringList { u"/d/Tom's.csv|-1|/d/Tom's|Tom's||12"_s });
    // The false flag is stored as 0.
    QCOMPARE(store.rows(u"select 文件路径, 导出图片, 图片路径, 分类, 上层分类, cID from ExFile"_s),
        QStringList { u"/o/a.csv|0||a|上层|3"_s });
    // A cID that is not a plain id is refused.
    QVERIFY_THROWS_EXCEPTION(StoreError, AddImportJob(store.dm, u"x"_s, u"y"_s, u"z"_s, u"w"_s, u"1)"_s, true));
    // Clearing import jobs leaves ExFile as it is.
    QVERIFY_THROWS_NO_EXCEPTION(ClearImportJobs(store.dm));
    QCOMPARE(store.value(u"select count(*) from ImFile"_s), u"0"_s);
    QCOMPARE(store.value(u"select count(*) from ExFile"_s), u"1"_s);
    QVERIFY_THROWS_NO_EXCEPTION(ClearExportJobs(store.dm));
    QCOMPARE(store.value(u"select count(*) from ExFile"_s), u"0"_s);
}

QTEST_GUILESS_MAIN(TestItemTables)
#include "tst_itemtables.moc"
