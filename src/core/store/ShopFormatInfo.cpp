/*
 * Answers per-format questions through switch statements and fixed SELECT texts, and these SELECT
 * texts take no dialect. Column lists exist only inside those statements. ColumnsOfKind recovers
 * the names by parsing the text that SelectListOfKind returns, so each statement must keep the
 * shape of one word, a space, then comma-joined names. Export lists are derived from the import
 * texts by cutting at the picture columns.
 */
#include "core/store/ShopFormatInfo.h"

namespace shopcsv {

namespace {

// The five picture columns come last, so withoutPictureColumns can cut them off as a tail.
const QString taobao4Import = QStringLiteral(
    "select 宝贝名称,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,宝贝数量,有效期,运费承担,平邮,"
    "EMS,快递,付款方式,支付宝,发票,保修,闪电发货,自动重发,放入仓库,橱窗推荐,开始时间,心情故事,宝贝描述,宝贝图片,"
    "宝贝属性,团购价,最小团购件数,邮费模版ID,会员打折,修改时间,上传状态,图片状态,返点比例,新图片,视频,销售属性组合,"
    "用户输入ID串,用户输入名值对,商家编码,销售属性别名,代充类型,宝贝编号,数字ID,宝贝链接,图片1,图片2,图片3,图片4,"
    "图片5");

const QString taobao5Import = QStringLiteral(
    "select 宝贝名称,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,宝贝数量,有效期,运费承担,平邮,"
    "EMS,快递,发票,保修,放入仓库,橱窗推荐,开始时间,宝贝描述,宝贝属性,邮费模版ID,会员打折,修改时间,上传状态,图片状态,"
    "返点比例,新图片,视频,销售属性组合,用户输入ID串,用户输入名值对,商家编码,销售属性别名,代充类型,数字ID,本地ID,"
    "宝贝分类,账户名称,宝贝状态,闪电发货,新品,食品专项,图片1,图片2,图片3,图片4,图片5");

// This list mixes ", " and "," separators and brackets 7天免邮包退. ColumnsOfKind trims and unbrackets
// each name, so both forms yield the same names.
const QString paipaiList = QStringLiteral(
    "SELECT id, 商品名称, 出售方式, 商品类目, 店铺类目, 商品数量, 商品重量, 有效期, 定时上架, 新旧程度, 价格, "
    "加价幅度, "
    "省, 市, 运费承担, 平邮, 快递, EMS,市场价格,购买限制, 付款方式, 有发票, 有保修, 支持财付通, 自动重发, 错误原因, "
    "图片, 图片2, 图片3, 图片4, 图片5, 商品详情, 上架选项, 皮肤风格, 属性, 诚保, 假一陪三, 橱窗, 库存属性, 产品ID, "
    "商家编码, 尺码对照表, 版本,货到付款运费模板,快速发货,[7天免邮包退]");

const QString commonList = QStringLiteral(
    "SELECT 商品名称,商品数量,商品价格,图片1,图片2,图片3,图片4,图片5,商品描述,新旧程度,出售方式,加价幅度,省,市,有效期,"
    "运费承担,平邮,EMS,快递,付款方式,发票,保修,自动重发,橱窗,上架选项,上架时间,商家编码");

// The import list cut before its first ",图片1".
QString withoutPictureColumns(const QString &list)
{
    // If ",图片1" is absent, indexOf gives -1 and left(-1) returns the whole list unchanged.
    // Example: taobao5Import loses its last five names and ends at 食品专项.
    return list.left(list.indexOf(QStringLiteral(",图片1")));
}

} // namespace

QString TableNameOfKind(ShopFormat format)
{
    switch (format) {
    case ShopFormat::Common:
        return QStringLiteral("BaseData");
    case ShopFormat::Taobao4:
        return QStringLiteral("BabyData");
    case ShopFormat::Taobao5:
        return QStringLiteral("BabyNewData");
    case ShopFormat::Paipai:
        return QStringLiteral("PPData");
    // Youa and every code above it take this name.
    default:
        return QStringLiteral("YaData");
    }
}

QString KeyFieldOfKind(ShopFormat format)
{
    switch (static_cast<int>(format)) {
    case 0:
        return QStringLiteral("bID");
    case 1:
        return QStringLiteral("ID");
    case 2:
        return QStringLiteral("bID");
    case 3:
        return QStringLiteral("pID");
    case 4:
        return QStringLiteral("ID");
    default:
        // Codes above 4 take bID, as Common does.
        return QStringLiteral("bID");
    }
}

QString NameFieldOfKind(ShopFormat format)
{
    switch (static_cast<int>(format)) {
    case 0:
    case 3:
        return QStringLiteral("商品名称");
    case 1:
    case 2:
    case 4:
        return QStringLiteral("宝贝名称");
    default:
        return QStringLiteral("商品名称");
    }
}

ShopFormat KindOfFormatIndex(int index)
{
    switch (index) {
    case 0:
        return ShopFormat::Taobao4;
    case 1:
        return ShopFormat::Taobao5;
    case 2:
        return ShopFormat::Paipai;
    default:
        // Position 3 and every other index, negative ones included, give Common.
        return ShopFormat::Common;
    }
}

ShopFormat KindOfView(int viewType)
{
    switch (viewType) {
    case CommonView:
        return ShopFormat::Common;
    case TaobaoView:
        return ShopFormat::Taobao4;
    case PaipaiView:
        return ShopFormat::Paipai;
    default:
        return ShopFormat::Youa;
    }
}

QString SelectListOfKind(ShopFormat format, bool forExport)
{
    switch (format) {
    case ShopFormat::Taobao4:
        // The export list cuts the picture tail first, then removes 闪电发货 together with the comma
        // that follows it mid-list.
        return forExport ? withoutPictureColumns(taobao4Import).remove(QStringLiteral("闪电发货,")) : taobao4Import;
    case ShopFormat::Taobao5:
        return forExport ? withoutPictureColumns(taobao5Import) : taobao5Import;
    case ShopFormat::Paipai:
        // Paipai uses one list in both directions, so forExport has no effect here.
        return paipaiList;
    default:
        // Common, Youa and codes above Youa all get commonList.
        return commonList;
    }
}

QStringList ColumnsOfKind(ShopFormat format, bool forExport)
{
    QString list = SelectListOfKind(format, forExport);
    // Drops everything up to the first space, which is the select keyword. Example:
    // "版本,货到付款运费模板,快速发货,[7天免邮包退]" splits into names; " 版本" is then trimmed and "[7天免邮包退]" becomes
    // 7天免邮包退.
    list = list.mid(list.indexOf(QLatin1Char(' ')) + 1);
    QStringList columns = list.split(QLatin1Char(','));
    for (QString &column : columns) {
        column = column.trimmed();
        if (column.startsWith(QLatin1Char('[')) && column.endsWith(QLatin1Char(']')))
            column = column.mid(1, column.size() - 2);
    }
    return columns;
}

const QStringList &ItemTables()
{
    // BabyNewData is not among these four tables.
    static const QStringList tables = { QStringLiteral("BaseData"), QStringLiteral("BabyData"),
        QStringLiteral("PPData"), QStringLiteral("YAData") };
    return tables;
}

} // namespace shopcsv
