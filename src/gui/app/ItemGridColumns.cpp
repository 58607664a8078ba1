#include "gui/app/ItemGridColumns.h"

#include <QStringList>

namespace shopcsv {

namespace {

// "header[=field][:width]" joined by ","; a column is 100 wide unless given.
QList<GridColumn> parseColumns(const QString &columnList)
{
    QList<GridColumn> columns;
    for (const QString &entry : columnList.split(QLatin1Char(','))) {
        GridColumn column;
        QString name = entry;
        const qsizetype colon = name.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            column.width = name.mid(colon + 1).toInt();
            name.truncate(colon);
        }
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        column.header = equals >= 0 ? name.left(equals) : name;
        column.field = equals >= 0 ? name.mid(equals + 1) : name;
        columns.append(column);
    }
    return columns;
}

} // namespace

QList<GridColumn> GridColumnsOf(ShopFormat format)
{
    switch (format) {
    case ShopFormat::Common:
        return parseColumns(QStringLiteral(
            "选择:50,商品名称:400,商品数量,商品价格,图片1,图片2,图片3,图片4,图片5,商品描述:400,新旧程度,出售方式,"
            "加价幅度,省,市,有效期,运费承担,平邮,EMS,快递,付款方式,发票,保修,自动重发,橱窗,上架选项,上架时间,商家编码,"
            "bID:50,cID:50"));
    case ShopFormat::Taobao4:
        // BabyData has no 发布时间: the start time stands at its place.
        return parseColumns(QStringLiteral(
            "选择:50,宝贝名称:400,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,宝贝数量,有效期,"
            "运费承担,平邮,EMS,快递,付款方式,支付宝,发票,保修,自动重发,放入仓库,橱窗推荐,发布时间=开始时间,心情故事,"
            "宝贝描述:500,宝贝图片:300,宝贝属性:200,团购价,最小团购件数,邮费模版ID,会员打折,修改时间,上传状态,图片状态,"
            "返点比例,新图片:300,视频,销售属性组合,用户输入ID串,用户输入名值对,商家编码,销售属性别名,代充类型,宝贝编号,"
            "数字ID,宝贝链接,ID"));
    case ShopFormat::Paipai:
        return parseColumns(QStringLiteral(
            "选择:50,id:25,商品名称:400,出售方式,商品类目,店铺类目,商品数量,商品重量,有效期,定时上架,新旧程度,价格,"
            "加价幅度,省,市,运费承担,平邮,快递,EMS,购买限制,付款方式,有发票,有保修,支持财付通,自动重发,错误原因,"
            "图片:300,图片2,图片3,图片4,图片5,商品详情:300,上架选项,皮肤风格,属性,诚保,假一陪三,橱窗,库存属性,产品ID,"
            "商家编码,尺码对照表,版本,pID:50,bID:50,cID:50"));
    default:
        return {};
    }
}

} // namespace shopcsv
