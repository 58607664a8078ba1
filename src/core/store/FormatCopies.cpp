/*
 * Copies product rows between BabyData (Taobao 4), PPData (Paipai), the Taobao 5 staging table
 * BabyNewData and the common table BaseData. Each copy is one insert…select statement built from a
 * column map that pairs each target column with a value expression; the dialect renders conditions
 * and concatenations, and copyStatement adds number/text conversions. The picture flags in 新图片 are
 * shifted in one of three ways: by an engine function inside the copy, by one engine update
 * afterwards, or by reading and rewriting the rows here. Public copies check their id list first
 * and mostly run inside a StoreTransaction. Taobao4RowFromTaobao5 repeats the Taobao 5→4
 * conversion in memory.
 */
#include "core/store/FormatCopies.h"

#include "core/store/IdList.h"
#include "core/store/Schema.h"
#include "core/store/Sql.h"
#include "core/store/SqliteNative.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>
#include <utility>

namespace shopcsv {

namespace {

using ColumnMap = QList<std::pair<QString, QString>>; // target column, value expression

// The declared type of a column; none for an expression or an unknown name.
std::optional<ColumnType> columnTypeOf(const QString &table, const QString &column)
{
    // Matches the column name exactly and with case; expressions such as an iif or a quoted
    // literal never match, so they get no type.
    if (const TableSchema *schema = FindTableSchema(table)) {
        for (const ColumnDef &def : schema->columns) {
            if (def.name == column)
                return def.type;
        }
    }
    return std::nullopt;
}

// Builds insert into target(names) Select values from source where cID in (idList), ordered by the
// source's key when the source has a schema. The names and values lists stay aligned because each
// map entry adds to both.
QString copyStatement(
    const SqlDialect &d, const QString &target, const ColumnMap &columns, const QString &source, const QString &idList)
{
    QStringList names;
    QStringList values;
    for (const auto &[name, value] : columns) {
        names << name;
        // A text column copied into a number column: the engine would keep a
        // word there, and the export would write it as a bare word into a
        // numeric cell.
        const std::optional<ColumnType> to = columnTypeOf(target, name);
        // The value is looked up as a column of the source table, so only a plain column name
        // copied unchanged can trigger a conversion.
        const std::optional<ColumnType> from = columnTypeOf(source, value);
        const bool toNumber = to == ColumnType::Integer || to == ColumnType::Decimal;
        const bool fromText = from == ColumnType::Text || from == ColumnType::Memo;
        const bool toText = to == ColumnType::Text || to == ColumnType::Memo;
        // Decimal into text goes through textFromDecimal; every other pairing, unknown types
        // included, is copied unchanged.
        if (toNumber && fromText)
            values << d.numberFromText(value, to == ColumnType::Integer);
        else if (toText && from == ColumnType::Decimal)
            values << d.textFromDecimal(value);
        else
            values << value;
    }
    // In the order the rows were stored: the new rows' keys follow it.
    const TableSchema *from = FindTableSchema(source);
    return QStringLiteral("insert into ") + target + QLatin1Char('(') + names.join(QLatin1Char(','))
        + QStringLiteral(") Select ") + values.join(QLatin1Char(',')) + QStringLiteral(" from ") + source
        + QStringLiteral(" where cID in (") + idList + QLatin1Char(')')
        + (from ? QStringLiteral(" order by ") + from->key : QString());
}

// Maps each column onto itself, the starting point of a copy between tables of one layout.
ColumnMap same(const QStringList &columns)
{
    ColumnMap map;
    for (const QString &column : columns)
        map.append({ column, column });
    return map;
}

// Wraps a fixed word of the maps in single quotes so that it enters the SQL as a string literal.
QString text(const char *literal)
{
    return QLatin1Char('\'') + QString::fromUtf8(literal) + QLatin1Char('\'');
}

// Taobao 4 to common: numeric codes become words. For example, 新旧程度 0 → 全新, 1 → 二手, anything else
// → 闲置; 运费承担 2 → 卖家, otherwise 邮费模版ID 0 → 买家, else 模板. TmpID keeps the source ID for the link made
// in CopyToCommonTable.
ColumnMap commonFromTaobao(const SqlDialect &d)
{
    const auto iif = [&d](const QString &c, const QString &a, const QString &b) { return d.iif(c, a, b); };
    return {
        { QStringLiteral("商品名称"), QStringLiteral("宝贝名称") },
        { QStringLiteral("商品数量"), QStringLiteral("宝贝数量") },
        { QStringLiteral("商品价格"), QStringLiteral("宝贝价格") },
        { QStringLiteral("图片1"), QStringLiteral("图片1") },
        { QStringLiteral("图片2"), QStringLiteral("图片2") },
        { QStringLiteral("图片3"), QStringLiteral("图片3") },
        { QStringLiteral("图片4"), QStringLiteral("图片4") },
        { QStringLiteral("图片5"), QStringLiteral("图片5") },
        { QStringLiteral("商品描述"), QStringLiteral("宝贝描述") },
        { QStringLiteral("新旧程度"),
            iif(QStringLiteral("新旧程度 = 0"), text("全新"),
                iif(QStringLiteral("新旧程度 = 1"), text("二手"), text("闲置"))) },
        { QStringLiteral("出售方式"),
            iif(d.equalsIgnoringCase(QStringLiteral("出售方式"), QStringLiteral("'b'")), text("一口价"),
                text("拍卖")) },
        { QStringLiteral("加价幅度"), QStringLiteral("加价幅度") },
        { QStringLiteral("省"), QStringLiteral("省") },
        { QStringLiteral("市"), QStringLiteral("城市") },
        { QStringLiteral("有效期"), QStringLiteral("有效期") },
        { QStringLiteral("运费承担"),
            iif(QStringLiteral("运费承担 = 2"), text("卖家"),
                iif(QStringLiteral("邮费模版ID = 0"), text("买家"), text("模板"))) },
        { QStringLiteral("平邮"), QStringLiteral("平邮") },
        { QStringLiteral("EMS"), QStringLiteral("EMS") },
        { QStringLiteral("快递"), QStringLiteral("快递") },
        { QStringLiteral("付款方式"), QStringLiteral("付款方式") },
        { QStringLiteral("发票"), QStringLiteral("发票") },
        { QStringLiteral("保修"), QStringLiteral("保修") },
        { QStringLiteral("自动重发"), QStringLiteral("自动重发") },
        { QStringLiteral("橱窗"), QStringLiteral("橱窗推荐") },
        { QStringLiteral("上架选项"),
            iif(QStringLiteral("放入仓库 = 0"), text("立即"),
                iif(QStringLiteral("放入仓库 = -2"), text("仓库"), text("定时"))) },
        { QStringLiteral("上架时间"), QStringLiteral("开始时间") },
        { QStringLiteral("商家编码"), QStringLiteral("商家编码") },
        { QStringLiteral("cID"), QStringLiteral("cID") },
        { QStringLiteral("选择"), QStringLiteral("选择") },
        { QStringLiteral("TmpID"), QStringLiteral("ID") },
    };
}

// Paipai to common: Paipai keeps its codes as text, so the conditions compare with quoted values;
// 新旧程度 '1' → 全新 and anything else → 二手. TmpID keeps pID for the link back.
ColumnMap commonFromPaipai(const SqlDialect &d)
{
    const auto iif = [&d](const QString &c, const QString &a, const QString &b) { return d.iif(c, a, b); };
    return {
        { QStringLiteral("商品名称"), QStringLiteral("商品名称") },
        { QStringLiteral("商品数量"), QStringLiteral("商品数量") },
        { QStringLiteral("商品价格"), QStringLiteral("价格") },
        { QStringLiteral("图片1"), QStringLiteral("图片") },
        { QStringLiteral("图片2"), QStringLiteral("图片2") },
        { QStringLiteral("图片3"), QStringLiteral("图片3") },
        { QStringLiteral("图片4"), QStringLiteral("图片4") },
        { QStringLiteral("图片5"), QStringLiteral("图片5") },
        { QStringLiteral("商品描述"), QStringLiteral("商品详情") },
        { QStringLiteral("新旧程度"), iif(QStringLiteral("新旧程度 = '1'"), text("全新"), text("二手")) },
        { QStringLiteral("出售方式"),
            iif(d.equalsIgnoringCase(QStringLiteral("出售方式"), QStringLiteral("'b'")), text("一口价"),
                text("拍卖")) },
        { QStringLiteral("加价幅度"), QStringLiteral("加价幅度") },
        { QStringLiteral("省"), QStringLiteral("省") },
        { QStringLiteral("市"), QStringLiteral("市") },
        { QStringLiteral("有效期"), QStringLiteral("有效期") },
        { QStringLiteral("运费承担"),
            iif(QStringLiteral("运费承担 = '1'"), text("卖家"),
                iif(QStringLiteral("运费承担 = '2'"), text("买家"), text("模板"))) },
        { QStringLiteral("平邮"), QStringLiteral("平邮") },
        { QStringLiteral("EMS"), QStringLiteral("EMS") },
        { QStringLiteral("快递"), QStringLiteral("快递") },
        { QStringLiteral("付款方式"), QStringLiteral("付款方式") },
        { QStringLiteral("发票"), QStringLiteral("有发票") },
        { QStringLiteral("保修"), QStringLiteral("有保修") },
        { QStringLiteral("自动重发"), QStringLiteral("自动重发") },
        { QStringLiteral("橱窗"), QStringLiteral("橱窗") },
        { QStringLiteral("上架选项"),
            iif(QStringLiteral("上架选项 = '1'"), text("立即"),
                iif(QStringLiteral("上架选项 = '2'"), text("仓库"), text("定时"))) },
        { QStringLiteral("上架时间"), QStringLiteral("定时上架") },
        { QStringLiteral("商家编码"), QStringLiteral("商家编码") },
        { QStringLiteral("cID"), QStringLiteral("cID") },
        { QStringLiteral("选择"), QStringLiteral("选择") },
        { QStringLiteral("TmpID"), QStringLiteral("pID") },
    };
}

// The main pictures as a Taobao 4 picture list; an empty slot keeps its index.
QString pictureListExpression(const SqlDialect &d)
{
    QStringList entries;
    for (int k = 1; k <= 5; ++k) {
        const QString column = QStringLiteral("图片%1").arg(k);
        // Each filled 图片k becomes name:0:k-1:|; and an empty one adds nothing. So with only
        // 图片1=a.jpg and 图片3=c.jpg the list is a.jpg:0:0:|;c.jpg:0:2:|;, where the second entry
        // keeps index 2.
        entries << d.iif(column + QStringLiteral("<>''"), d.concat({ column, QStringLiteral("':0:%1:|;'").arg(k - 1) }),
            QStringLiteral("''"));
    }
    return d.concat(entries);
}

// Common to Taobao layout, the reverse of commonFromTaobao. For example, 上架选项 立即 → 0, 仓库 → -2,
// anything else → -1010. 运费承担 模板 gives 1 and also sets 邮费模版ID to 1. CopyFromCommonTable uses this
// map for both Taobao formats.
ColumnMap taobaoFromCommon(const SqlDialect &d)
{
    const auto iif = [&d](const QString &c, const QString &a, const QString &b) { return d.iif(c, a, b); };
    return {
        { QStringLiteral("宝贝名称"), QStringLiteral("商品名称") },
        { QStringLiteral("宝贝数量"), QStringLiteral("商品数量") },
        { QStringLiteral("宝贝价格"), QStringLiteral("商品价格") },
        { QStringLiteral("新图片"), pictureListExpression(d) },
        { QStringLiteral("宝贝描述"), QStringLiteral("商品描述") },
        { QStringLiteral("新旧程度"),
            iif(QStringLiteral("新旧程度 ='全新'"), QStringLiteral("0"),
                iif(QStringLiteral("新旧程度 ='二手'"), QStringLiteral("1"), QStringLiteral("2"))) },
        { QStringLiteral("出售方式"), iif(QStringLiteral("出售方式 = '一口价'"), text("b"), text("a")) },
        { QStringLiteral("加价幅度"), QStringLiteral("加价幅度") },
        { QStringLiteral("省"), QStringLiteral("省") },
        { QStringLiteral("城市"), QStringLiteral("市") },
        { QStringLiteral("有效期"), QStringLiteral("有效期") },
        { QStringLiteral("运费承担"),
            iif(QStringLiteral("运费承担 ='卖家'"), QStringLiteral("2"), QStringLiteral("1")) },
        { QStringLiteral("平邮"), QStringLiteral("平邮") },
        { QStringLiteral("EMS"), QStringLiteral("EMS") },
        { QStringLiteral("快递"), QStringLiteral("快递") },
        { QStringLiteral("付款方式"), QStringLiteral("付款方式") },
        { QStringLiteral("发票"), QStringLiteral("发票") },
        { QStringLiteral("保修"), QStringLiteral("保修") },
        { QStringLiteral("自动重发"), QStringLiteral("自动重发") },
        { QStringLiteral("橱窗推荐"), QStringLiteral("橱窗") },
        { QStringLiteral("放入仓库"),
            iif(QStringLiteral("上架选项 = '立即'"), QStringLiteral("0"),
                iif(QStringLiteral("上架选项 = '仓库'"), QStringLiteral("-2"), QStringLiteral("-1010"))) },
        { QStringLiteral("开始时间"), QStringLiteral("上架时间") },
        { QStringLiteral("商家编码"), QStringLiteral("商家编码") },
        { QStringLiteral("邮费模版ID"),
            iif(QStringLiteral("运费承担 ='模板'"), QStringLiteral("1"), QStringLiteral("0")) },
        { QStringLiteral("bID"), QStringLiteral("bID") },
        { QStringLiteral("cID"), QStringLiteral("cID") },
        { QStringLiteral("选择"), QStringLiteral("选择") },
    };
}

// Common to Paipai: id is written as -1 on every row, and codes go back as quoted text. For
// example, 运费承担 卖家 → '1', 买家 → '2', anything else → '3'.
ColumnMap paipaiFromCommon(const SqlDialect &d)
{
    const auto iif = [&d](const QString &c, const QString &a, const QString &b) { return d.iif(c, a, b); };
    return {
        { QStringLiteral("id"), QStringLiteral("-1") },
        { QStringLiteral("商品名称"), QStringLiteral("商品名称") },
        { QStringLiteral("商品数量"), QStringLiteral("商品数量") },
        { QStringLiteral("价格"), QStringLiteral("商品价格") },
        { QStringLiteral("图片"), QStringLiteral("图片1") },
        { QStringLiteral("图片2"), QStringLiteral("图片2") },
        { QStringLiteral("图片3"), QStringLiteral("图片3") },
        { QStringLiteral("图片4"), QStringLiteral("图片4") },
        { QStringLiteral("图片5"), QStringLiteral("图片5") },
        { QStringLiteral("商品详情"), QStringLiteral("商品描述") },
        { QStringLiteral("新旧程度"), iif(QStringLiteral("新旧程度 ='全新'"), text("1"), text("2")) },
        { QStringLiteral("出售方式"), iif(QStringLiteral("出售方式 = '一口价'"), text("b"), text("a")) },
        { QStringLiteral("加价幅度"), QStringLiteral("加价幅度") },
        { QStringLiteral("省"), QStringLiteral("省") },
        { QStringLiteral("市"), QStringLiteral("市") },
        { QStringLiteral("有效期"), QStringLiteral("有效期") },
        { QStringLiteral("运费承担"),
            iif(QStringLiteral("运费承担 = '卖家'"), text("1"),
                iif(QStringLiteral("运费承担 = '买家'"), text("2"), text("3"))) },
        { QStringLiteral("平邮"), QStringLiteral("平邮") },
        { QStringLiteral("EMS"), QStringLiteral("EMS") },
        { QStringLiteral("快递"), QStringLiteral("快递") },
        { QStringLiteral("付款方式"), QStringLiteral("付款方式") },
        { QStringLiteral("有发票"), QStringLiteral("发票") },
        { QStringLiteral("有保修"), QStringLiteral("保修") },
        { QStringLiteral("自动重发"), QStringLiteral("自动重发") },
        { QStringLiteral("橱窗"), QStringLiteral("橱窗") },
        { QStringLiteral("上架选项"),
            iif(QStringLiteral("上架选项 = '立即'"), text("1"),
                iif(QStringLiteral("上架选项 = '仓库'"), text("2"), text("3"))) },
        { QStringLiteral("定时上架"), QStringLiteral("上架时间") },
        { QStringLiteral("商家编码"), QStringLiteral("商家编码") },
        { QStringLiteral("bID"), QStringLiteral("bID") },
        { QStringLiteral("cID"), QStringLiteral("cID") },
        { QStringLiteral("选择"), QStringLiteral("选择") },
    };
}

// The 45 columns the two Taobao layouts share.
const QStringList &taobaoSharedColumns()
{
    // Split on commas once, at first use. This order is the column order both of the Taobao layout
    // copies and of Taobao4RowFromTaobao5's rows.
    static const QStringList columns = QStringLiteral(
        "宝贝名称,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,宝贝数量,有效期,运费承担,平邮,EMS,快递,"
        "发票,保修,放入仓库,橱窗推荐,开始时间,宝贝描述,宝贝属性,邮费模版ID,会员打折,修改时间,上传状态,图片状态,"
        "返点比例,"
        "新图片,视频,销售属性组合,用户输入ID串,用户输入名值对,商家编码,销售属性别名,代充类型,数字ID,图片1,图片2,图片3,"
        "图片4,图片5,bID,cID,选择")
                                           .split(QLatin1Char(','));
    return columns;
}

// Every shared column is copied as itself unless conversions names it; a named column takes its
// expression in place of the plain name.
ColumnMap taobaoLayoutCopy(const QList<std::pair<QString, QString>> &conversions)
{
    ColumnMap map = same(taobaoSharedColumns());
    for (auto &[name, value] : map) {
        for (const auto &[converted, expression] : conversions) {
            if (name == converted)
                value = expression;
        }
    }
    return map;
}

// Taobao 5 codes to Taobao 4: 新旧程度 1 → 0, 2 → 2, else 1; 出售方式 1 → 'b', else 'a'; 运费承担 1 → 2, else
// 1; 放入仓库 2 → -2, else 0. 新图片 is copied unchanged here and shifted separately.
ColumnMap taobao4FromTaobao5(const SqlDialect &d)
{
    return taobaoLayoutCopy({
        { QStringLiteral("新旧程度"),
            d.iif(QStringLiteral("新旧程度=1"), QStringLiteral("0"),
                d.iif(QStringLiteral("新旧程度=2"), QStringLiteral("2"), QStringLiteral("1"))) },
        { QStringLiteral("出售方式"),
            d.iif(QStringLiteral("出售方式=1"), QStringLiteral("'b'"), QStringLiteral("'a'")) },
        { QStringLiteral("运费承担"), d.iif(QStringLiteral("运费承担=1"), QStringLiteral("2"), QStringLiteral("1")) },
        { QStringLiteral("放入仓库"), d.iif(QStringLiteral("放入仓库=2"), QStringLiteral("-2"), QStringLiteral("0")) },
    });
}

// Taobao 4 codes to Taobao 5, the reverse: 新旧程度 0 → 1, 2 → 2, else 3, so a Taobao 4 value of 1
// becomes 3 and maps back to 1. 出售方式 'b' in either case → 1; 放入仓库 -2 → 2, any other value → 1.
ColumnMap taobao5FromTaobao4(const SqlDialect &d)
{
    return taobaoLayoutCopy({
        { QStringLiteral("新旧程度"),
            d.iif(QStringLiteral("新旧程度=0"), QStringLiteral("1"),
                d.iif(QStringLiteral("新旧程度=2"), QStringLiteral("2"), QStringLiteral("3"))) },
        { QStringLiteral("出售方式"),
            d.iif(d.equalsIgnoringCase(QStringLiteral("出售方式"), QStringLiteral("'b'")), QStringLiteral("1"),
                QStringLiteral("2")) },
        { QStringLiteral("运费承担"), d.iif(QStringLiteral("运费承担=1"), QStringLiteral("2"), QStringLiteral("1")) },
        { QStringLiteral("放入仓库"),
            d.iif(QStringLiteral("放入仓库=0"), QStringLiteral("1"),
                d.iif(QStringLiteral("放入仓库=-2"), QStringLiteral("2"), QStringLiteral("1"))) },
    });
}

// Each public function here that splices an id list into SQL text calls this first, so a malformed
// list stops the work before any statement runs.
void requireIdList(const QString &idList)
{
    if (!IsIdList(idList))
        throw StoreError(InvalidIdListMessage(idList));
}

qint64 highestId(TDm &dm, const QString &table, const QString &key)
{
    // coalesce turns the null max of an empty table into 0.
    return Sql::scalar(dm, QStringLiteral("select coalesce(max(") + key + QStringLiteral("), 0) from ") + table)
        .toLongLong();
}

// The flag from becomes to in every entry "name:from:d:" of a picture list,
// as the replacement of the pattern ([^;:]*?:)from(:\d:) by $1to$2 does: the
// name holds no ":", so a match is any ":" followed by "from:d:", searched
// left to right, the next search starting after the match. A scan instead of
// the pattern: a move of a large category shifts every row's list.
QString shiftPictureFlag(QString list, char16_t from, char16_t to)
{
    // Example: in x:1:0:|; the ':' at index 1 is followed by 1, ':', the digit 0 and ':', so the
    // flag at index 2 becomes to. at then jumps to the entry's closing ':', and the loop step
    // moves past it. The at + 4 < size bound keeps the five-character window inside the text.
    const qsizetype size = list.size();
    const char16_t *text = reinterpret_cast<const char16_t *>(list.constData());
    for (qsizetype at = 0; at + 4 < size; ++at) {
        if (text[at] == u':' && text[at + 1] == from && text[at + 2] == u':' && text[at + 3] >= u'0'
            && text[at + 3] <= u'9' && text[at + 4] == u':') {
            list[at + 1] = QChar(to);
            // Writing a character may detach list from the caller's shared data into a new buffer,
            // so the raw pointer is fetched again after each write.
            text = reinterpret_cast<const char16_t *>(list.constData());
            at += 4;
        }
    }
    return list;
}

// Rewrites 新图片 of the rows above afterId in the listed categories.
void shiftPictureFlags(TDm &dm, const QString &table, qint64 afterId, const QString &idList,
    QString (*shift)(const QString &), const QList<std::pair<QChar, QChar>> &steps)
{
    // Where the engine rewrites text itself, one statement does it.
    const QString inEngine = dm.dialect().replaceFlags(QStringLiteral("新图片"), steps);
    if (!inEngine.isEmpty()) {
        // Only rows with IDs above afterId in the listed categories are touched, and rows with an
        // empty list are skipped.
        Sql::execOrThrow(dm,
            QStringLiteral("update ") + table + QStringLiteral(" set 新图片 = ") + inEngine
                + QStringLiteral(" where ID > ") + QString::number(afterId) + QStringLiteral(" and cID in (") + idList
                + QStringLiteral(") and 新图片 <> ''"));
        return;
    }
    StoreQuery select = Sql::query(dm);
    if (!select.exec(QStringLiteral("select ID, 新图片 from ") + table + QStringLiteral(" where ID > ")
            + QString::number(afterId) + QStringLiteral(" and cID in (") + idList
            + QStringLiteral(") and 新图片 <> ''")))
        throw StoreError(dm.failureText(select.lastError()));
    // Read to the end first: a server's connection runs one statement at a time.
    QList<std::pair<qint64, QString>> changed;
    while (select.next()) {
        const QString before = select.value(1).toString();
        // Rows whose list the shift leaves unchanged are not collected, so they are never written
        // back.
        const QString after = shift(before);
        if (after != before)
            changed.append({ select.value(0).toLongLong(), after });
    }
    // A read that ended on an error throws here, before any row is updated.
    if (select.lastError().isValid())
        throw StoreError(dm.failureText(select.lastError()));
    StoreQuery update = Sql::query(dm);
    // One prepared statement is bound anew for each changed row: the list first, then the ID, in
    // the order of the placeholders.
    if (!update.prepare(QStringLiteral("update ") + table + QStringLiteral(" set 新图片 = ? where ID = ?")))
        throw StoreError(dm.failureText(update.lastError()));
    for (const auto &[id, list] : std::as_const(changed)) {
        update.addBindValue(list);
        update.addBindValue(id);
        if (!update.exec())
            throw StoreError(dm.failureText(update.lastError()));
    }
}

// The copy's 新图片 shifted by a function of the engine, where it has one;
// false when the copied rows are to be rewritten afterwards.
bool shiftInCopy(const TDm &dm, PictureFlagShift shift, ColumnMap *columns)
{
    // An empty expression means the engine has no such function; columns is then left as it was.
    const QString shifted = PictureFlagShiftExpression(dm, shift, QStringLiteral("新图片"));
    if (shifted.isEmpty())
        return false;
    for (auto &[name, value] : *columns) {
        if (name == u"新图片")
            value = shifted;
    }
    return true;
}

// Runs body in one transaction (or as part of the caller's).
template<typename Body> void inTransaction(TDm &dm, Body body)
{
    // commit is reached only when body returns normally; an exception from body propagates before
    // it.
    StoreTransaction transaction(dm);
    body();
    transaction.commit();
}

} // namespace

QString ShiftPictureFlagsToTaobao4(const QString &pictureList)
{
    // 1 first, then 2: no flag moves twice.
    return shiftPictureFlag(shiftPictureFlag(pictureList, u'1', u'0'), u'2', u'1');
}

QString ShiftPictureFlagsToTaobao5(const QString &pictureList)
{
    // Here 1 → 2 runs before 0 → 1 for the same reason: the other order would turn an original 0
    // into 2.
    return shiftPictureFlag(shiftPictureFlag(pictureList, u'1', u'2'), u'0', u'1');
}

void CopyToCommonTable(TDm &dm, ShopFormat format, const QString &idList)
{
    requireIdList(idList);
    // Only Taobao 4 and Paipai rows rebuild common rows: for any other format
    // the old common rows are kept rather than deleted with nothing in their place.
    if (format != ShopFormat::Taobao4 && format != ShopFormat::Paipai)
        return;
    const SqlDialect &d = dm.dialect();
    inTransaction(dm, [&] {
        // The categories' old common rows are removed first, so a repeated copy replaces them
        // instead of doubling them.
        Sql::execOrThrow(dm, QStringLiteral("Delete From BaseData Where cID in (") + idList + QLatin1Char(')'));
        QString source;
        QString sourceKey;
        if (format == ShopFormat::Taobao4) {
            Sql::execOrThrow(dm,
                copyStatement(d, QStringLiteral("BaseData"), commonFromTaobao(d), QStringLiteral("BabyData"), idList));
            // The source table and its key are kept for the link step, where each source row takes
            // the bID of the common row whose TmpID holds its key.
            source = QStringLiteral("BabyData");
            sourceKey = QStringLiteral("ID");
        } else if (format == ShopFormat::Paipai) {
            Sql::execOrThrow(dm,
                copyStatement(d, QStringLiteral("BaseData"), commonFromPaipai(d), QStringLiteral("PPData"), idList));
            source = QStringLiteral("PPData");
            sourceKey = QStringLiteral("pID");
        }
        // Only the common rows just made: TmpID values of other sources and
        // categories name rows of other tables.
        Sql::execOrThrow(dm,
            d.joinedUpdate(source, QStringLiteral("BaseData"), QStringLiteral("bID = s.bID"),
                QStringLiteral("s.TmpID = t.") + sourceKey + QStringLiteral(" and s.cID = t.cID")
                    + QStringLiteral(" and t.cID in (") + idList + QLatin1Char(')')));
    });
}

void CopyImportedToCommonTable(TDm &dm, ShopFormat format, const QString &idList)
{
    requireIdList(idList);
    if (format != ShopFormat::Taobao4 && format != ShopFormat::Paipai)
        return;
    const SqlDialect &d = dm.dialect();
    const bool taobao = format == ShopFormat::Taobao4;
    const QString source = taobao ? QStringLiteral("BabyData") : QStringLiteral("PPData");
    inTransaction(dm, [&] {
        // unlinked holds only when the dialect has a first-free-id query and no source row of
        // these categories lacks a bID or lies in a visible category. In that case the rows' own
        // bID values are copied into BaseData and no link step follows.
        const bool unlinked = !d.firstFreeId(QStringLiteral("BaseData"), QStringLiteral("bID")).isEmpty()
            && !Sql::scalar(dm,
                QStringLiteral("select 1 from ") + source + QStringLiteral(" where cID in (") + idList
                    + QStringLiteral(") and (bID is null or cID in (select cID from Category where isVisible <> 0)) "
                                     "limit 1"))
                    .isValid();
        if (!unlinked) {
            // Otherwise the full copy runs, with its TmpID link, as part of this transaction.
            CopyToCommonTable(dm, format, idList);
            return;
        }
        Sql::execOrThrow(dm, QStringLiteral("Delete From BaseData Where cID in (") + idList + QLatin1Char(')'));
        ColumnMap columns = taobao ? commonFromTaobao(d) : commonFromPaipai(d);
        // bID is appended to the map so that the common rows keep the source rows' ids instead of
        // getting new ones.
        columns.append({ QStringLiteral("bID"), QStringLiteral("bID") });
        Sql::execOrThrow(dm, copyStatement(d, QStringLiteral("BaseData"), columns, source, idList));
    });
}

qint64 FirstFreeCommonId(TDm &dm)
{
    const QString query = dm.dialect().firstFreeId(QStringLiteral("BaseData"), QStringLiteral("bID"));
    // Returns 0 when the dialect offers no first-free-id query.
    return query.isEmpty() ? 0 : Sql::scalar(dm, query).toLongLong();
}

void TakeCommonIds(TDm &dm, qint64 last)
{
    // Runs every statement the dialect gives for BaseData, each with last bound to its one
    // placeholder; a failed prepare or exec throws with the engine's text.
    for (const QString &statement : dm.dialect().takeIdsUpTo(QStringLiteral("BaseData"))) {
        StoreQuery query = Sql::query(dm);
        if (!query.prepare(statement))
            throw StoreError(dm.failureText(query.lastError()));
        query.addBindValue(last);
        if (!query.exec())
            throw StoreError(dm.failureText(query.lastError()));
    }
}

void CopyFromCommonTable(TDm &dm, ShopFormat format, const QString &idList)
{
    requireIdList(idList);
    const SqlDialect &d = dm.dialect();
    // Both Taobao formats land in BabyData through taobaoFromCommon, and any format other than
    // these and Paipai copies nothing. Unlike CopyToCommonTable, nothing is deleted and no
    // transaction is opened here.
    if (format == ShopFormat::Taobao4 || format == ShopFormat::Taobao5)
        Sql::execOrThrow(
            dm, copyStatement(d, QStringLiteral("BabyData"), taobaoFromCommon(d), QStringLiteral("BaseData"), idList));
    else if (format == ShopFormat::Paipai)
        Sql::execOrThrow(
            dm, copyStatement(d, QStringLiteral("PPData"), paipaiFromCommon(d), QStringLiteral("BaseData"), idList));
}

// m_placeOf starts at -1 for every Taobao 5 column. For each shared column it then receives that
// column's place in the output row, so columns outside the shared list stay at -1. Output columns
// follow taobaoSharedColumns' order, and a layout missing any of them throws.
Taobao4RowFromTaobao5::Taobao4RowFromTaobao5(const QStringList &taobao5Columns)
    : m_placeOf(taobao5Columns.size(), -1)
{
    // As taobao4FromTaobao5 converts in the engine.
    const QList<std::pair<QString, Conversion>> converted {
        { QStringLiteral("新旧程度"), Conversion::Condition },
        { QStringLiteral("出售方式"), Conversion::SaleMethod },
        { QStringLiteral("运费承担"), Conversion::Freight },
        { QStringLiteral("放入仓库"), Conversion::Warehouse },
        { QStringLiteral("新图片"), Conversion::PictureFlags },
    };
    for (const QString &column : taobaoSharedColumns()) {
        const int from = int(taobao5Columns.indexOf(column));
        if (from < 0)
            throw StoreError(QStringLiteral("no column %1 in the Taobao 5 row").arg(column));
        Conversion conversion = Conversion::Same;
        for (const auto &[name, how] : converted) {
            if (name == column)
                conversion = how;
        }
        m_placeOf[from] = int(m_columns.size());
        m_columns << column;
        m_from << from;
        m_conversions << conversion;
    }
}

namespace {

// A stored integer compared as the engine compares it with a number; null
// equals nothing.
bool holds(const QVariant &value, qint64 number)
{
    // Only integer and floating values can match: a null, a text such as '1' or any other type
    // holds nothing, so a code stored as text reads as neither 1 nor 2.
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return !value.isNull() && value.toLongLong() == number;
    case QMetaType::Double:
        return !value.isNull() && value.toDouble() == double(number);
    default:
        return false;
    }
}

} // namespace

QVariantList Taobao4RowFromTaobao5::convert(const QVariantList &taobao5Row) const
{
    QVariantList row;
    row.reserve(m_columns.size());
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        // taobao5Row must be laid out like the columns given to the constructor; m_from picks each
        // output value from it.
        const QVariant &value = taobao5Row.at(m_from.at(i));
        switch (m_conversions.at(i)) {
        case Conversion::Same:
            row.append(value);
            break;
        case Conversion::Condition:
            // The codes match taobao4FromTaobao5: 1 → 0, 2 → 2, and anything else, null included,
            // → 1.
            row.append(qint64(holds(value, 1) ? 0 : holds(value, 2) ? 2 : 1));
            break;
        case Conversion::SaleMethod:
            row.append(holds(value, 1) ? QStringLiteral("b") : QStringLiteral("a"));
            break;
        case Conversion::Freight:
            row.append(qint64(holds(value, 1) ? 2 : 1));
            break;
        case Conversion::Warehouse:
            row.append(qint64(holds(value, 2) ? -2 : 0));
            break;
        case Conversion::PictureFlags:
            // Only a non-null string is shifted; any other value passes through unchanged.
            row.append(value.typeId() == QMetaType::QString && !value.isNull()
                    ? QVariant(ShiftPictureFlagsToTaobao4(value.toString()))
                    : value);
            break;
        }
    }
    return row;
}

void MoveStagingToBabyData(TDm &dm, const QString &idList)
{
    requireIdList(idList);
    try {
        inTransaction(dm, [&] {
            // Only the rows moved now: rows that were Taobao 4 rows already keep their flags.
            ColumnMap columns = taobao4FromTaobao5(dm.dialect());
            const bool shiftedOnTheWay = shiftInCopy(dm, PictureFlagShift::ToTaobao4, &columns);
            // before is the highest BabyData ID ahead of the copy, so the later rewrite touches
            // only the rows this copy adds. It stays 0 and unused when the shift happens inside
            // the copy.
            const qint64 before = shiftedOnTheWay ? 0 : highestId(dm, QStringLiteral("BabyData"), QStringLiteral("ID"));
            Sql::execOrThrow(dm,
                copyStatement(
                    dm.dialect(), QStringLiteral("BabyData"), columns, QStringLiteral("BabyNewData"), idList));
            // The whole table when it holds only these rows: SQLite then drops
            // its pages at once instead of row by row. Asked under SQLite's
            // write lock, which no other job's insert passes until the commit;
            // other engines let inserts of other transactions in between.
            const bool othersStaged = !SqliteHandle(dm)
                || Sql::scalar(dm,
                    QStringLiteral("select 1 from BabyNewData where cID is null or cID not in (") + idList
                        + QStringLiteral(") limit 1"))
                       .isValid();
            // Without a SQLite handle othersStaged is always true, so other engines only ever
            // delete by category.
            Sql::execOrThrow(dm,
                othersStaged ? QStringLiteral("Delete From BabyNewData where cID in (") + idList + QLatin1Char(')')
                             : QStringLiteral("Delete From BabyNewData"));
            // The fallback shift runs after the delete but inside the same transaction, on the
            // rows whose IDs are above before.
            if (!shiftedOnTheWay)
                shiftPictureFlags(dm, QStringLiteral("BabyData"), before, idList, ShiftPictureFlagsToTaobao4,
                    { { u'1', u'0' }, { u'2', u'1' } });
        });
    } catch (const StoreError &e) {
        // Any failure is rethrown with the last statement run appended on a new line.
        throw StoreError(e.message() + QStringLiteral("\r\n") + Sql::lastStatement(dm));
    }
}

qint64 NewStagingMark()
{
    // Random, so that two programs on one store never share a mark.
    return -qint64(QRandomGenerator::global()->bounded(Q_UINT64_C(1) << 62) + 1);
}

void CopyBabyDataToStaging(TDm &dm, const QString &idList, qint64 mark)
{
    requireIdList(idList);
    const QString markText = QString::number(mark);
    ColumnMap columns = taobao5FromTaobao4(dm.dialect());
    // cID's value becomes the mark literal, so the copied rows are filed under the mark. The where
    // clause still selects the source rows by idList.
    for (auto &[name, value] : columns) {
        if (name == u"cID")
            value = markText;
    }
    inTransaction(dm, [&] {
        const bool shiftedOnTheWay = shiftInCopy(dm, PictureFlagShift::ToTaobao5, &columns);
        // Here the highest ID is taken from BabyNewData, the table that receives the copy.
        const qint64 before = shiftedOnTheWay ? 0 : highestId(dm, QStringLiteral("BabyNewData"), QStringLiteral("ID"));
        Sql::execOrThrow(dm,
            copyStatement(dm.dialect(), QStringLiteral("BabyNewData"), columns, QStringLiteral("BabyData"), idList));
        // The rewrite selects by markText, since the staged rows' cID is now the mark.
        if (!shiftedOnTheWay)
            shiftPictureFlags(dm, QStringLiteral("BabyNewData"), before, markText, ShiftPictureFlagsToTaobao5,
                { { u'1', u'2' }, { u'0', u'1' } });
    });
}

void ClearStaging(TDm &dm, qint64 mark)
{
    // Removes every staged row under this mark, whichever category it came from.
    Sql::execOrThrow(dm, QStringLiteral("Delete From BabyNewData where cID = ") + QString::number(mark));
}

} // namespace shopcsv
