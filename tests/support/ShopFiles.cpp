/*
 * Builds the text of shop CSV files for tests. Fixed caption lists are kept as TAB-separated
 * literals and split on first use. ShopLine lays a caption-keyed hash out in caption order. The
 * file builders put their header lines in front and end each record line with CR LF. Everything is
 * returned as QString, so turning it into bytes is left to the caller.
 */
#include "support/ShopFiles.h"

namespace shopcsv::test {

namespace {

// Empty parts are kept, as QString::split does by default, so a literal with n TABs gives n+1
// captions.
QStringList split(const char *tabbed)
{
    return QString::fromUtf8(tabbed).split(QLatin1Char('\t'));
}

// The header goes in as given, then one line per record, all laid out against the same captions;
// an empty record list gives the header alone.
QString file(const QString &header, const QStringList &captions, const QList<ShopValues> &records)
{
    QString text = header;
    for (const ShopValues &record : records)
        text += ShopLine(captions, record) + QStringLiteral("\r\n");
    return text;
}

} // namespace

const QStringList &Taobao4Captions()
{
    // The static is built on the first call and kept for the process, so every caller gets a
    // reference to the same list.
    static const QStringList captions = split(
        "宝贝名称\t宝贝类目\t店铺类目\t新旧程度\t省\t城市\t出售方式\t宝贝价格\t加价幅度\t宝贝数量\t有效期\t运费承担\t"
        "平邮\tEMS\t快递\t付款方式\t支付宝\t发票\t保修\t闪电发货\t自动重发\t放入仓库\t橱窗推荐\t开始时间\t心情故事\t"
        "宝贝描述\t宝贝图片\t宝贝属性\t团购价\t最小团购件数\t邮费模版ID\t会员打折\t修改时间\t上传状态\t图片状态\t"
        "返点比例\t新图片\t视频\t销售属性组合\t用户输入ID串\t用户输入名值对\t商家编码\t销售属性别名\t代充类型\t"
        "宝贝编号\t数字ID\t宝贝链接");
    return captions;
}

const QStringList &Taobao5Keys()
{
    // This key line is only written as a header line by Taobao5File; records are always laid out
    // by Taobao5Captions, never by these keys.
    static const QStringList keys = split(
        "title\tcid\tseller_cids\tstuff_status\tlocation_state\tlocation_city\titem_type\tprice\tauction_increment\t"
        "num\tvalid_thru\tfreight_payer\tpost_fee\tems_fee\texpress_fee\thas_invoice\thas_warranty\tapprove_status\t"
        "has_showcase\tlist_time\tdescription\tcateProps\tpostage_id\thas_discount\tmodified\tupload_fail_msg\t"
        "picture_status\tauction_point\tpicture\tvideo\tskuProps\tinputPids\tinputValues\touter_id\tpropAlias\t"
        "auto_fill\tnum_id\tlocal_cid\tnavigation_type\tuser_name\tsyncStatus\tis_lighting_consigment\tis_xinpin\t"
        "foodparame");
    return keys;
}

const QStringList &Taobao5Captions()
{
    // The lone "\t" literal joins its neighbours through string-literal concatenation, so it
    // separates the two captions around it like any other TAB.
    static const QStringList captions = split(
        "宝贝名称\t宝贝类目\t店铺类目\t新旧程度\t省\t城市\t出售方式\t宝贝价格\t加价幅度\t宝贝数量\t有效期\t运费承担\t"
        "平邮\tEMS\t快递\t发票\t保修\t放入仓库\t橱窗推荐\t开始时间\t宝贝描述\t宝贝属性\t邮费模版ID\t会员打折\t修改时间"
        "\t"
        "上传状态\t图片状态\t返点比例\t新图片\t视频\t销售属性组合\t用户输入ID串\t用户输入名值对\t商家编码\t"
        "销售属性别名\t代充类型\t数字ID\t本地ID\t宝贝分类\t账户名称\t宝贝状态\t闪电发货\t新品\t食品专项");
    return captions;
}

const QStringList &PaipaiCaptions()
{
    static const QStringList captions = split(
        "id\t商品名称\t出售方式\t商品类目\t店铺类目\t商品数量\t商品重量\t有效期\t定时上架\t新旧程度\t价格\t加价幅度\t"
        "省\t市\t运费承担\t平邮\t快递\tEMS\t市场价格\t购买限制\t付款方式\t有发票\t有保修\t支持财付通\t自动重发\t"
        "错误原因\t图片\t图片2\t图片3\t图片4\t图片5\t商品详情\t上架选项\t皮肤风格\t属性\t诚保\t假一陪三\t橱窗\t"
        "库存属性\t产品ID\t商家编码\t尺码对照表\t版本\t货到付款运费模板\t快速发货\t7天免邮包退");
    return captions;
}

// A caption missing from values gives an empty QString through value(). Values are written as they
// are, with no quoting of TABs or line breaks inside them. For example, captions A,B,C and values
// {A: x} give the cells x, "", "", and then the quoted last cell: x TAB TAB "".
QString ShopLine(const QStringList &captions, const ShopValues &values)
{
    QStringList line;
    line.reserve(captions.size());
    for (const QString &caption : captions)
        line << values.value(caption);
    // A line that ends in a TAB lacks its last value and is joined with the
    // next one; the shop programs write an empty text as "" anyway.
    if (!line.isEmpty() && line.constLast().isEmpty())
        line.last() = QStringLiteral("\"\"");
    // Only the last cell is ever quoted, so empty cells before it stay empty between TABs; an
    // empty caption list gives an empty line.
    return line.join(QLatin1Char('\t'));
}

// The header is the caption line itself. A test may pass a shortened or reordered caption list,
// and the records then follow that same order.
QString Taobao4File(const QList<ShopValues> &records, const QStringList &captions)
{
    return file(captions.join(QLatin1Char('\t')) + QStringLiteral("\r\n"), captions, records);
}

// There are three header lines: version, keys and captions. Unlike the other two builders, this
// one takes no caption override.
QString Taobao5File(const QList<ShopValues> &records)
{
    const QString header = QStringLiteral("version 1.00\r\n") + Taobao5Keys().join(QLatin1Char('\t'))
        + QStringLiteral("\r\n") + Taobao5Captions().join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    return file(header, Taobao5Captions(), records);
}

// This has the same shape as Taobao4File: one caption line, then the records, with PaipaiCaptions
// by default.
QString PaipaiFile(const QList<ShopValues> &records, const QStringList &captions)
{
    return file(captions.join(QLatin1Char('\t')) + QStringLiteral("\r\n"), captions, records);
}

} // namespace shopcsv::test
