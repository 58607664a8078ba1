/*
 * Builds, once, the list of tables the store needs, each with its columns, primary key, seed rows
 * and indexes. Column lists are written as Jet-style text and turned into ColumnDef values by
 * parseColumns, so that a dialect can map each ColumnType to its own SQL type. buildTables
 * assembles every TableSchema. RequiredTables caches the result in a function-local static, and
 * FindTableSchema searches that list by name, ignoring case.
 */
#include "core/store/Schema.h"

#include <QMap>
#include <QRegularExpression>

namespace shopcsv {

namespace {

// "name type, name type(n), ..." in the Jet spelling of the column lists.
QList<ColumnDef> parseColumns(const QString &columnList)
{
    // Each item is a name, one of six type words, an optional length in parentheses, and then a
    // comma or the end. Matching is anchored at the offset, so a malformed item stops the parse
    // rather than being skipped. Example: "cName text(50), " gives name cName, type text and
    // length 50.
    static const QRegularExpression item(
        QStringLiteral(
            "\\s*([^\\s,]+)\\s+(AutoIncrement|Integer|Text|Decimal\\(14,2\\)|Memo|Bit)(?:\\((\\d+)\\))?\\s*(?:,|$)"),
        QRegularExpression::CaseInsensitiveOption);
    QList<ColumnDef> columns;
    qsizetype at = 0;
    while (at < columnList.size()) {
        const QRegularExpressionMatch m = item.match(
            columnList, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        // A failed match asserts in debug builds. In other builds it ends the parse with the
        // columns read so far.
        Q_ASSERT_X(m.hasMatch(), "parseColumns", qPrintable(columnList.mid(at, 40)));
        if (!m.hasMatch())
            break;
        const QString type = m.captured(2).toLower();
        // The length is 0 when none is given in parentheses, since toInt of an empty capture
        // returns 0. Text is the default, so a text match takes no branch below. The type is
        // lower-cased because matching ignores case, so INTEGER and Integer land alike.
        ColumnDef def { m.captured(1), ColumnType::Text, m.captured(3).toInt() };
        if (type == u"autoincrement")
            def.type = ColumnType::AutoIncrement;
        else if (type == u"integer")
            def.type = ColumnType::Integer;
        else if (type.startsWith(u"decimal"))
            def.type = ColumnType::Decimal;
        else if (type == u"memo")
            def.type = ColumnType::Memo;
        else if (type == u"bit")
            def.type = ColumnType::Bit;
        columns.append(def);
        // capturedEnd lies past the comma, so the next match starts at the next item's leading
        // blanks.
        at = m.capturedEnd();
    }
    return columns;
}

QList<TableSchema> buildTables()
{
    QList<TableSchema> tables;

    tables.append({ QStringLiteral("Category"),
        parseColumns(QStringLiteral("cID AutoIncrement, cName text, cImPath text, pID INTEGER, tID INTEGER, "
                                    "isVisible bit")),
        QStringLiteral("cID"), {} });

    // DataType is the only table given seed rows here. Each seed value is SQL literal text with
    // its quotes included, for tID, tName and tTableName. The tTableName values name item tables
    // of this schema.
    tables.append({ QStringLiteral("DataType"),
        parseColumns(QStringLiteral("tID INTEGER, tName text(50), tTableName text(50)")), QStringLiteral("tID"),
        {
            { QStringLiteral("0"), QStringLiteral("'自定义CSV文件'"), QStringLiteral("'BaseData'") },
            { QStringLiteral("1"), QStringLiteral("'淘宝助理CSV文件'"), QStringLiteral("'BabyData'") },
            { QStringLiteral("2"), QStringLiteral("'拍拍助理CSV文件'"), QStringLiteral("'PPData'") },
            { QStringLiteral("3"), QStringLiteral("'有啊助理CSV文件'"), QStringLiteral("'YAData'") },
            { QStringLiteral("4"), QStringLiteral("'ShopEx数据文件'"), QStringLiteral("'SEData'") },
            { QStringLiteral("5"), QStringLiteral("'EcShop数据文件'"), QStringLiteral("'ESData'") },
        } });

    tables.append({ QStringLiteral("BaseData"),
        parseColumns(QStringLiteral(
            "商品名称 text, 商品数量 INTEGER, 商品价格 DECIMAL(14,2), 图片1 text, 图片2 text, 图片3 text, "
            "图片4 text, 图片5 text, 商品描述 text, 新旧程度 text(10), 出售方式 text(10), "
            "加价幅度 DECIMAL(14,2), 省 text(20), 市 text(20), 有效期 INTEGER, 运费承担 text(10), "
            "平邮 DECIMAL(14,2), EMS DECIMAL(14,2), 快递 DECIMAL(14,2), 付款方式 INTEGER, 发票 INTEGER, "
            "保修 INTEGER, 自动重发 INTEGER, 橱窗 INTEGER, 上架选项 text(10), 上架时间 text(40), "
            "商家编码 text, bID AutoIncrement, cID Integer, 选择 bit, TmpID Integer")),
        QStringLiteral("bID"), {} });

    tables.append({ QStringLiteral("BabyData"),
        parseColumns(QStringLiteral(
            "宝贝名称 text(150), 宝贝类目 Integer, 店铺类目 text(50), 新旧程度 INTEGER, 省 text(20), "
            "城市 text(20), 出售方式 text(10), 宝贝价格 DECIMAL(14,2), 加价幅度 DECIMAL(14,2), "
            "宝贝数量 INTEGER, 有效期 INTEGER, 运费承担 INTEGER, 平邮 DECIMAL(14,2), EMS DECIMAL(14,2), "
            "快递 DECIMAL(14,2), 付款方式 INTEGER, 支付宝 INTEGER, 发票 INTEGER, 保修 INTEGER, "
            "闪电发货 INTEGER, 自动重发 INTEGER, 放入仓库 INTEGER, 橱窗推荐 INTEGER, 开始时间 text(40), "
            "心情故事 text(10), 宝贝描述 Memo, 宝贝图片 text, 宝贝属性 Memo, 团购价 INTEGER, "
            "最小团购件数 INTEGER, 邮费模版ID INTEGER, 会员打折 INTEGER, 修改时间 text(40), "
            "上传状态 text(100), 图片状态 text(20), 返点比例 INTEGER, 新图片 Memo, 视频 text, "
            "销售属性组合 text, 用户输入ID串 text, 用户输入名值对 text, 商家编码 text, 销售属性别名 text, "
            "代充类型 INTEGER, 宝贝编号 text, 数字ID text, 宝贝链接 text, ID AutoIncrement, bID Integer, "
            "cID Integer, 选择 bit, 图片1 text, 图片2 text, 图片3 text, 图片4 text, 图片5 text")),
        QStringLiteral("ID"), {} });

    tables.append({ QStringLiteral("BabyNewData"),
        parseColumns(
            QStringLiteral("宝贝名称 text(150), 宝贝类目 Integer, 店铺类目 text(50), 新旧程度 INTEGER, 省 text(20), "
                           "城市 text(20), 出售方式 INTEGER, 宝贝价格 DECIMAL(14,2), 加价幅度 DECIMAL(14,2), "
                           "宝贝数量 INTEGER, 有效期 INTEGER, 运费承担 INTEGER, 平邮 DECIMAL(14,2), EMS DECIMAL(14,2), "
                           "快递 DECIMAL(14,2), 发票 INTEGER, 保修 INTEGER, 放入仓库 INTEGER, 橱窗推荐 INTEGER, "
                           "开始时间 text(40), 宝贝描述 Memo, 宝贝属性 Memo, 邮费模版ID INTEGER, 会员打折 INTEGER, "
                           "修改时间 text(40), 上传状态 text(100), 图片状态 text(20), 返点比例 INTEGER, 新图片 Memo, "
                           "视频 text, 销售属性组合 text, 用户输入ID串 text, 用户输入名值对 text, 商家编码 text, "
                           "销售属性别名 text, 代充类型 INTEGER, 数字ID text, 本地ID INTEGER, 宝贝分类 INTEGER, "
                           "账户名称 text, 宝贝状态 INTEGER, 闪电发货 INTEGER, 新品 INTEGER, 食品专项 INTEGER, "
                           "ID AutoIncrement, bID Integer, cID Integer, 选择 bit, 图片1 text, 图片2 text, 图片3 text, "
                           "图片4 text, 图片5 text")),
        QStringLiteral("ID"), {} });

    // PPData and YAData share these leading columns. %1 to %4 set the types of the columns that
    // differ between the two tables, and %3 fills two columns. The trailing comma and blank let
    // each table's own columns be appended.
    const QString paipaiHead = QStringLiteral(
        "id Integer, 商品名称 text, 出售方式 text(10), 商品类目 text(10), 店铺类目 text(10), 商品数量 %1, "
        "商品重量 text(10), 有效期 text(10), 定时上架 %2, 新旧程度 text(10), 价格 %3, 加价幅度 %3, 省 text(10), "
        "市 text(10), 运费承担 text(10), 平邮 text(10), 快递 text(10), EMS text(10), 市场价格 text(10), "
        "购买限制 text(10), 付款方式 text(10), 有发票 text(10), 有保修 text(10), 支持财付通 text(10), "
        "自动重发 text(10), 错误原因 text(10), 图片 text, 图片2 text, 图片3 text, 图片4 text, 图片5 text, "
        "商品详情 text, 上架选项 text(10), 皮肤风格 text(10), 属性 %4, 诚保 text(10), 假一陪三 text(10), "
        "橱窗 text(10), 库存属性 text, 产品ID text(10), 商家编码 text, ");

    // The leading id column is a plain Integer here, and the AutoIncrement pID column is the key.
    tables.append({ QStringLiteral("PPData"),
        parseColumns(paipaiHead.arg(QStringLiteral("INTEGER"), QStringLiteral("text(40)"),
                         QStringLiteral("DECIMAL(14,2)"), QStringLiteral("text"))
            + QStringLiteral("尺码对照表 text(10), 版本 text(100), 货到付款运费模板 text(10), "
                             "快速发货 text(10), 7天免邮包退 text(10), pID AutoIncrement, "
                             "bID Integer, cID Integer, 选择 bit")),
        QStringLiteral("pID"), {} });

    tables.append({ QStringLiteral("YAData"),
        parseColumns(paipaiHead.arg(QStringLiteral("text(10)"), QStringLiteral("text(10)"), QStringLiteral("text(10)"),
                         QStringLiteral("text(10)"))
            + QStringLiteral("版本 text(100), pID AutoIncrement, bID Integer, cID Integer, "
                             "选择 bit")),
        QStringLiteral("pID"), {} });

    // ImFile and ExFile differ only in the name of the flag column. JobLists writes that column as
    // -1 or 0 and reads it back in this column order.
    const QString jobColumns = QStringLiteral(
        "id AutoIncrement, 文件路径 text, %1 bit, 图片路径 text, 分类 text, 上层分类 text, cID INTEGER");
    tables.append({ QStringLiteral("ImFile"), parseColumns(jobColumns.arg(QStringLiteral("导入图片"))),
        QStringLiteral("id"), {} });
    tables.append({ QStringLiteral("ExFile"), parseColumns(jobColumns.arg(QStringLiteral("导出图片"))),
        QStringLiteral("id"), {} });

    // Categories are read by parent; items by category, by item (bID) and,
    // for the link after a copy, by source row. The item lists page through a
    // category in key order, which an index on cID alone gives for BaseData
    // (its rows follow bID there), so no page read sorts the whole category.
    const QMap<QString, QStringList> indexes = {
        { QStringLiteral("Category"), { QStringLiteral("pID"), QStringLiteral("cImPath") } },
        { QStringLiteral("BaseData"), { QStringLiteral("cID"), QStringLiteral("cID, TmpID") } },
        { QStringLiteral("BabyData"), { QStringLiteral("cID"), QStringLiteral("bID") } },
        { QStringLiteral("BabyNewData"), { QStringLiteral("cID") } },
        { QStringLiteral("PPData"), { QStringLiteral("cID, id"), QStringLiteral("bID") } },
        { QStringLiteral("YAData"), { QStringLiteral("cID"), QStringLiteral("bID") } },
    };
    // Tables without an entry, namely DataType, ImFile and ExFile, get an empty index list from
    // QMap::value.
    for (TableSchema &table : tables)
        table.indexes = indexes.value(table.name);
    return tables;
}

} // namespace

const QList<TableSchema> &RequiredTables()
{
    // Initialised once on the first call, also under concurrent first calls, as C++ does for
    // function-local statics. The returned reference, and the pointers FindTableSchema hands out,
    // stay valid until the program ends.
    static const QList<TableSchema> tables = buildTables();
    return tables;
}

const TableSchema *FindTableSchema(const QString &name)
{
    for (const TableSchema &table : RequiredTables()) {
        // Case is ignored, so "imfile" and "ImFile" find the same schema. With no match the
        // function returns nullptr, which PostgresDialect::createIndex checks before adding a
        // table's key.
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

} // namespace shopcsv
