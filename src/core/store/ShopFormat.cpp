/*
 * Describes each shop format as one row of a table of ShopFormatInfo and answers every per-format
 * question by looking a code up there. FormatInfo maps a code to its row, and codes outside 0..4
 * take the last row. The lookup helpers walk ShopFormats and compare one field of each row, while
 * the column helpers split the comma-joined lists with namesIn. The tables are function-local
 * statics, built on first call and returned by reference. Their QStringView fields point into the
 * constant arrays above, which have static storage, so the views stay valid for the whole run.
 */
#include "core/store/ShopFormat.h"

#include "core/store/SqlDialect.h"

#include <algorithm>

namespace shopcsv {

namespace {

// The file columns of a Taobao 4 import. The export list below is this one without 闪电发货 and
// without the five trailing 图片 columns.
constexpr char16_t taobao4Columns[] = u"宝贝名称,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,"
                                      u"宝贝数量,有效期,运费承担,平邮,EMS,快递,付款方式,支付宝,发票,保修,"
                                      u"闪电发货,自动重发,放入仓库,橱窗推荐,开始时间,心情故事,宝贝描述,宝贝图片,"
                                      u"宝贝属性,团购价,最小团购件数,邮费模版ID,会员打折,修改时间,上传状态,"
                                      u"图片状态,返点比例,新图片,视频,销售属性组合,用户输入ID串,用户输入名值对,"
                                      u"商家编码,销售属性别名,代充类型,宝贝编号,数字ID,宝贝链接,图片1,图片2,"
                                      u"图片3,图片4,图片5";
constexpr char16_t taobao4ExportColumns[] = u"宝贝名称,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,"
                                            u"宝贝数量,有效期,运费承担,平邮,EMS,快递,付款方式,支付宝,发票,保修,"
                                            u"自动重发,放入仓库,橱窗推荐,开始时间,心情故事,宝贝描述,宝贝图片,宝贝属性,"
                                            u"团购价,最小团购件数,邮费模版ID,会员打折,修改时间,上传状态,图片状态,"
                                            u"返点比例,新图片,视频,销售属性组合,用户输入ID串,用户输入名值对,商家编码,"
                                            u"销售属性别名,代充类型,宝贝编号,数字ID,宝贝链接";
// The export list below is this one without the trailing five 图片 columns, so it ends at 食品专项,
// which is also Taobao5's stop caption.
constexpr char16_t taobao5Columns[] = u"宝贝名称,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,"
                                      u"宝贝数量,有效期,运费承担,平邮,EMS,快递,发票,保修,放入仓库,橱窗推荐,"
                                      u"开始时间,宝贝描述,宝贝属性,邮费模版ID,会员打折,修改时间,上传状态,"
                                      u"图片状态,返点比例,新图片,视频,销售属性组合,用户输入ID串,用户输入名值对,"
                                      u"商家编码,销售属性别名,代充类型,数字ID,本地ID,宝贝分类,账户名称,"
                                      u"宝贝状态,闪电发货,新品,食品专项,图片1,图片2,图片3,图片4,图片5";
constexpr char16_t taobao5ExportColumns[] = u"宝贝名称,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,"
                                            u"宝贝数量,有效期,运费承担,平邮,EMS,快递,发票,保修,放入仓库,橱窗推荐,"
                                            u"开始时间,宝贝描述,宝贝属性,邮费模版ID,会员打折,修改时间,上传状态,"
                                            u"图片状态,返点比例,新图片,视频,销售属性组合,用户输入ID串,用户输入名值对,"
                                            u"商家编码,销售属性别名,代充类型,数字ID,本地ID,宝贝分类,账户名称,"
                                            u"宝贝状态,闪电发货,新品,食品专项";
// Paipai's row uses this list for both its file and its export columns. Its last name starts with
// a digit, so SelectListOfKind quotes it through the dialect.
constexpr char16_t paipaiColumns[] = u"id,商品名称,出售方式,商品类目,店铺类目,商品数量,商品重量,有效期,"
                                     u"定时上架,新旧程度,价格,加价幅度,省,市,运费承担,平邮,快递,EMS,"
                                     u"市场价格,购买限制,付款方式,有发票,有保修,支持财付通,自动重发,错误原因,"
                                     u"图片,图片2,图片3,图片4,图片5,商品详情,上架选项,皮肤风格,属性,诚保,"
                                     u"假一陪三,橱窗,库存属性,产品ID,商家编码,尺码对照表,版本,"
                                     u"货到付款运费模板,快速发货,7天免邮包退";
// Youa reads this list but exports commonColumns.
constexpr char16_t youaColumns[] = u"id,商品名称,出售方式,商品类目,店铺类目,商品数量,商品重量,有效期,"
                                   u"定时上架,新旧程度,价格,加价幅度,省,市,运费承担,平邮,快递,EMS,"
                                   u"市场价格,购买限制,付款方式,有发票,有保修,支持财付通,自动重发,错误原因,"
                                   u"图片,图片2,图片3,图片4,图片5,商品详情,上架选项,皮肤风格,属性,诚保,"
                                   u"假一陪三,橱窗,库存属性,产品ID,商家编码,版本";
// Common uses this list in both directions, and Youa uses it as its export list.
constexpr char16_t commonColumns[] = u"商品名称,商品数量,商品价格,图片1,图片2,图片3,图片4,图片5,商品描述,"
                                     u"新旧程度,出售方式,加价幅度,省,市,有效期,运费承担,平邮,EMS,快递,"
                                     u"付款方式,发票,保修,自动重发,橱窗,上架选项,上架时间,商家编码";

// BabyData has no 发布时间: the Taobao grid shows the start time at its place.
constexpr char16_t commonGrid[] = u"选择:50,商品名称:400,商品数量,商品价格,图片1,图片2,图片3,"
                                  u"图片4,图片5,商品描述:400,新旧程度,出售方式,加价幅度,省,市,有效期,"
                                  u"运费承担,平邮,EMS,快递,付款方式,发票,保修,自动重发,橱窗,上架选项,"
                                  u"上架时间,商家编码,bID:50,cID:50";
// Entries follow the gridColumns rule "header[=field][:width]". For example, 发布时间=开始时间 shows the
// header 发布时间 over the field 开始时间, and 宝贝描述:500 sets a width of 500. An entry without a colon
// carries no width.
constexpr char16_t taobaoGrid[] = u"选择:50,宝贝名称:400,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,"
                                  u"宝贝价格,加价幅度,宝贝数量,有效期,运费承担,平邮,EMS,快递,付款方式,"
                                  u"支付宝,发票,保修,自动重发,放入仓库,橱窗推荐,发布时间=开始时间,心情故事,"
                                  u"宝贝描述:500,宝贝图片:300,宝贝属性:200,团购价,最小团购件数,"
                                  u"邮费模版ID,会员打折,修改时间,上传状态,图片状态,返点比例,新图片:300,"
                                  u"视频,销售属性组合,用户输入ID串,用户输入名值对,商家编码,销售属性别名,"
                                  u"代充类型,宝贝编号,数字ID,宝贝链接,ID";
// Ends with pID, bID and cID, each at width 50; pID is PPData's key column.
constexpr char16_t paipaiGrid[] = u"选择:50,id:25,商品名称:400,出售方式,商品类目,店铺类目,"
                                  u"商品数量,商品重量,有效期,定时上架,新旧程度,价格,加价幅度,省,市,"
                                  u"运费承担,平邮,快递,EMS,购买限制,付款方式,有发票,有保修,支持财付通,"
                                  u"自动重发,错误原因,图片:300,图片2,图片3,图片4,图片5,"
                                  u"商品详情:300,上架选项,皮肤风格,属性,诚保,假一陪三,橱窗,库存属性,"
                                  u"产品ID,商家编码,尺码对照表,版本,pID:50,bID:50,cID:50";

// The main-picture columns of Common, Taobao4 and Taobao5. Paipai's first picture column is named
// 图片 rather than 图片1.
constexpr char16_t mainPictures[] = u"图片1,图片2,图片3,图片4,图片5";
constexpr char16_t paipaiPictures[] = u"图片,图片2,图片3,图片4,图片5";

// The formats in code order, then the description of the codes above Youa.
const QList<ShopFormatInfo> &formatTable()
{
    // Rows 0 to 4 sit at the index equal to their format code, and FormatInfo depends on that:
    // moving a row changes what a code describes. Youa has two rows. Index 4 (key ID, title 宝贝名称)
    // answers code 4, and the last row (key bID, title 商品名称) answers codes above Youa. Both Youa
    // rows have listPosition -1 and no names, so they are never listed or found by name. Trailing
    // fields that a row leaves out keep their defaults: false flags and empty picture columns.
    static const QList<ShopFormatInfo> table = {
        { ShopFormat::Common, u"BaseData", u"bID", u"商品名称", CommonView, commonColumns, commonColumns, u"", u"", u"",
            u"", u"common", u"通用格式", 3, commonGrid, false, true, mainPictures },
        { ShopFormat::Taobao4, u"BabyData", u"ID", u"宝贝名称", TaobaoView, taobao4Columns, taobao4ExportColumns,
            u"宝贝名称", u"", u"“4.X系列的淘宝助理”", u"taobao", u"taobao4", u"淘宝助理4.X格式", 0, taobaoGrid, false,
            false, mainPictures, u"新图片" },
        { ShopFormat::Taobao5, u"BabyNewData", u"bID", u"宝贝名称", 0, taobao5Columns, taobao5ExportColumns,
            u"宝贝名称", u"食品专项", u"“5.X系列的淘宝助理”", u"", u"taobao5", u"淘宝助理5.X格式", 1, u"", false, false,
            mainPictures, u"新图片" },
        { ShopFormat::Paipai, u"PPData", u"pID", u"商品名称", PaipaiView, paipaiColumns, paipaiColumns, u"商品名称",
            u"7天免邮包退", u"“最新版本的拍拍助理”", u"paipai", u"paipai", u"拍拍助理格式", 2, paipaiGrid, true, false,
            paipaiPictures },
        { ShopFormat::Youa, u"YAData", u"ID", u"宝贝名称", 0, youaColumns, commonColumns, u"", u"", u"", u"", u"", u"",
            -1, u"" },
        { ShopFormat::Youa, u"YAData", u"bID", u"商品名称", 0, youaColumns, commonColumns, u"", u"", u"", u"", u"", u"",
            -1, u"" },
    };
    return table;
}

// Splits on ',' and keeps empty parts, so an empty view yields one empty name rather than an empty
// list. Callers that may hold an empty list must check for it first.
QStringList namesIn(QStringView columns)
{
    QStringList names;
    for (const QStringView name : columns.split(u','))
        names << name.toString();
    return names;
}

} // namespace

const ShopFormatInfo &FormatInfo(ShopFormat format)
{
    const int code = static_cast<int>(format);
    // Example: code 2 gives row 2 (BabyNewData) and code 4 gives row 4. Code 7, or any negative
    // code, gives the last row and so reads YAData with key bID.
    return code >= 0 && code <= static_cast<int>(ShopFormat::Youa) ? formatTable().at(code) : formatTable().constLast();
}

const QList<ShopFormat> &ShopFormats()
{
    static const QList<ShopFormat> formats
        = { ShopFormat::Common, ShopFormat::Taobao4, ShopFormat::Taobao5, ShopFormat::Paipai, ShopFormat::Youa };
    return formats;
}

QString TableNameOfKind(ShopFormat format)
{
    return FormatInfo(format).table.toString();
}

QString KeyFieldOfKind(ShopFormat format)
{
    return FormatInfo(format).keyField.toString();
}

QString NameFieldOfKind(ShopFormat format)
{
    return FormatInfo(format).nameField.toString();
}

QStringList PictureColumnsOfKind(ShopFormat format)
{
    const QStringView columns = FormatInfo(format).pictureColumns;
    // The empty test is needed because namesIn would return one empty name instead of no names.
    return columns.isEmpty() ? QStringList() : namesIn(columns);
}

ShopFormat KindOfFormatIndex(int index)
{
    for (const ShopFormat format : ShopFormats()) {
        // The index >= 0 test stops -1 from matching the Youa row's listPosition. Example: index 1
        // matches Taobao5, while index 4 or -1 matches nothing and falls through to Common.
        if (FormatInfo(format).listPosition == index && index >= 0)
            return format;
    }
    return ShopFormat::Common;
}

int FormatIndexOfKind(ShopFormat format)
{
    // Gives -1 for Youa and for codes above it.
    return FormatInfo(format).listPosition;
}

QStringList FormatListLabels()
{
    QStringList labels;
    // Counts up from 0 and stops at the first position no row holds, so the positions must run 0,
    // 1, 2, ... without a gap; a gap would hide every label after it. With the rows above, the
    // labels are those of Taobao4, Taobao5, Paipai and Common.
    for (int position = 0;; ++position) {
        const auto listed = std::find_if(formatTable().cbegin(), formatTable().cend(),
            [position](const ShopFormatInfo &info) { return info.listPosition == position; });
        if (listed == formatTable().cend())
            return labels;
        labels << listed->label.toString();
    }
}

ShopFormat KindOfView(int viewType)
{
    for (const ShopFormat format : ShopFormats()) {
        // View type 0 means no view, and both Taobao5 and Youa hold 0. The != 0 test keeps a 0
        // from picking Taobao5, so 0 and every unmatched value land on Youa. Example: 2 gives
        // Taobao4 and 5 gives Youa.
        if (FormatInfo(format).viewType == viewType && viewType != 0)
            return format;
    }
    return ShopFormat::Youa;
}

std::optional<ShopFormat> ImportFormatNamed(const QString &name)
{
    for (const ShopFormat format : ShopFormats()) {
        // Matching is exact, case included. The empty test keeps an empty name from matching a
        // format that has no import name. Only Taobao4 (taobao) and Paipai (paipai) have an import
        // name.
        if (!name.isEmpty() && FormatInfo(format).importName == name)
            return format;
    }
    return std::nullopt;
}

std::optional<ShopFormat> ExportFormatNamed(const QString &name)
{
    for (const ShopFormat format : ShopFormats()) {
        // Every format but Youa has an export name, and Taobao4's export name (taobao4) differs
        // from its import name (taobao).
        if (!name.isEmpty() && FormatInfo(format).exportName == name)
            return format;
    }
    return std::nullopt;
}

QStringList ImportFormatNames()
{
    QStringList names;
    for (const ShopFormat format : ShopFormats()) {
        if (!FormatInfo(format).importName.isEmpty())
            names << FormatInfo(format).importName.toString();
    }
    return names;
}

QStringList ExportFormatNames()
{
    QStringList names;
    // Follows the order of the dialog's list, not the code order, giving taobao4, taobao5, paipai,
    // common.
    for (int position = 0; position < FormatListLabels().size(); ++position)
        names << FormatInfo(KindOfFormatIndex(position)).exportName.toString();
    return names;
}

QString SelectListOfKind(ShopFormat format, bool forExport, const SqlDialect &dialect)
{
    QStringList names = ColumnsOfKind(format, forExport);
    // A name that starts with a digit is no plain identifier.
    for (QString &name : names) {
        // Example: Paipai's 7天免邮包退 goes through dialect.name, while a name such as 商品名称 stays
        // bare.
        if (!name.isEmpty() && name.front().isDigit())
            name = dialect.name(name);
    }
    return QStringLiteral("select ") + names.join(QLatin1Char(','));
}

QStringList ColumnsOfKind(ShopFormat format, bool forExport)
{
    const ShopFormatInfo &info = FormatInfo(format);
    // forExport picks exportColumns. For Paipai and Common the two lists are the same.
    return namesIn(forExport ? info.exportColumns : info.fileColumns);
}

const QList<KeyCaption> &Taobao5KeyLine()
{
    // The first 44 captions, up to 食品专项, are taobao5ExportColumns in the same order. None of the
    // captions after it appears in any column list of this file.
    static const QList<KeyCaption> keys = {
        { u"title", u"宝贝名称" },
        { u"cid", u"宝贝类目" },
        { u"seller_cids", u"店铺类目" },
        { u"stuff_status", u"新旧程度" },
        { u"location_state", u"省" },
        { u"location_city", u"城市" },
        { u"item_type", u"出售方式" },
        { u"price", u"宝贝价格" },
        { u"auction_increment", u"加价幅度" },
        { u"num", u"宝贝数量" },
        { u"valid_thru", u"有效期" },
        { u"freight_payer", u"运费承担" },
        { u"post_fee", u"平邮" },
        { u"ems_fee", u"EMS" },
        { u"express_fee", u"快递" },
        { u"has_invoice", u"发票" },
        { u"has_warranty", u"保修" },
        { u"approve_status", u"放入仓库" },
        { u"has_showcase", u"橱窗推荐" },
        { u"list_time", u"开始时间" },
        { u"description", u"宝贝描述" },
        { u"cateProps", u"宝贝属性" },
        { u"postage_id", u"邮费模版ID" },
        { u"has_discount", u"会员打折" },
        { u"modified", u"修改时间" },
        { u"upload_fail_msg", u"上传状态" },
        { u"picture_status", u"图片状态" },
        { u"auction_point", u"返点比例" },
        { u"picture", u"新图片" },
        { u"video", u"视频" },
        { u"skuProps", u"销售属性组合" },
        { u"inputPids", u"用户输入ID串" },
        { u"inputValues", u"用户输入名值对" },
        { u"outer_id", u"商家编码" },
        { u"propAlias", u"销售属性别名" },
        { u"auto_fill", u"代充类型" },
        { u"num_id", u"数字ID" },
        { u"local_cid", u"本地ID" },
        { u"navigation_type", u"宝贝分类" },
        { u"user_name", u"账户名称" },
        { u"syncStatus", u"宝贝状态" },
        { u"is_lighting_consigment", u"闪电发货" },
        { u"is_xinpin", u"新品" },
        { u"foodparame", u"食品专项" },
        { u"features", u"尺码库" },
        { u"buyareatype", u"采购地" },
        { u"global_stock_type", u"库存类型" },
        { u"global_stock_country", u"国家地区" },
        { u"sub_stock_type", u"库存计数" },
        { u"item_size", u"物流体积" },
        { u"item_weight", u"物流重量" },
        { u"sell_promise", u"退换货承诺" },
        { u"custom_design_flag", u"定制工具" },
        { u"wireless_desc", u"无线详情" },
        { u"barcode", u"商品条形码" },
        { u"sku_barcode", u"sku 条形码" },
        { u"newprepay", u"7天退货" },
        { u"subtitle", u"宝贝卖点" },
        { u"cpv_memo", u"属性值备注" },
        { u"input_custom_cpv", u"自定义属性值" },
        { u"qualification", u"商品资质" },
        { u"add_qualification", u"增加商品资质" },
        { u"o2o_bind_service", u"关联线下服务" },
    };
    return keys;
}

const QStringList &ItemTables()
{
    // Taobao5's BabyNewData is not among these tables.
    static const QStringList tables = { QStringLiteral("BaseData"), QStringLiteral("BabyData"),
        QStringLiteral("PPData"), QStringLiteral("YAData") };
    return tables;
}

} // namespace shopcsv
