#!/usr/bin/env python3
"""Writes the expected export files of tst_exportcsvfile from cells typed here by hand.

The store rows of the test (two items of one category, A checked, B not) and what each layout
must make of them:
- text cells in double quotes exactly as stored (inner quotes stay doubled), NULL text as "";
- number cells plain, without trailing zeros, NULL as nothing;
- descriptions inline for Taobao and Common (line breaks dropped, quotes doubled, TABs removed),
  the bare file name for Paipai; Paipai pictures as name.jpg; the Paipai version cell fixed;
- UTF-16LE with FF FE, TAB between cells, CR LF after the caption line and every record;
  Taobao 5 starts with "version 1.00" LF and the key line LF.
Run it from this folder after changing the test's rows.
"""

T, N = "text", "number"


def cell(kind, value):
    if kind == T:
        return '""' if value is None else '"' + value + '"'
    return "" if value is None else value


def layout(columns, rows, header=""):
    out = header + "\t".join(c if c != "用户输入名值对" else "用户输入名-值对" for c, _ in columns) + "\r\n"
    for row in rows:
        assert set(row) <= {c for c, _ in columns}, set(row) - {c for c, _ in columns}
        out += "\t".join(cell(kind, row.get(name)) for name, kind in columns) + "\r\n"
    return b"\xff\xfe" + out.encode("utf-16-le")


PROPS = "1627207:28320\t\n20000:3275069"  # stored with a TAB and a line break inside
DESC_A = '<p>甲""乙""</p><p>丙丁</p>'  # file: <p>甲"乙"</p> CR LF <p>丙 TAB 丁</p> CR LF
TITLE_A = '裙子 ""夏季""'

taobao4_columns = [
    ("宝贝名称", T), ("宝贝类目", N), ("店铺类目", T), ("新旧程度", N), ("省", T), ("城市", T), ("出售方式", T),
    ("宝贝价格", N), ("加价幅度", N), ("宝贝数量", N), ("有效期", N), ("运费承担", N), ("平邮", N), ("EMS", N),
    ("快递", N), ("付款方式", N), ("支付宝", N), ("发票", N), ("保修", N), ("自动重发", N), ("放入仓库", N),
    ("橱窗推荐", N), ("开始时间", T), ("心情故事", T), ("宝贝描述", T), ("宝贝图片", T), ("宝贝属性", T),
    ("团购价", N), ("最小团购件数", N), ("邮费模版ID", N), ("会员打折", N), ("修改时间", T), ("上传状态", T),
    ("图片状态", T), ("返点比例", N), ("新图片", T), ("视频", T), ("销售属性组合", T), ("用户输入ID串", T),
    ("用户输入名值对", T), ("商家编码", T), ("销售属性别名", T), ("代充类型", N), ("宝贝编号", T), ("数字ID", T),
    ("宝贝链接", T),
]
assert len(taobao4_columns) == 46

taobao4_rows = [
    {"宝贝名称": TITLE_A, "宝贝类目": "50010850", "店铺类目": ",1,2,", "新旧程度": "0", "省": "浙江", "城市": "杭州",
     "出售方式": "b", "宝贝价格": "12.5", "加价幅度": "0", "宝贝数量": "8", "有效期": "7", "运费承担": "2",
     "平邮": "5", "EMS": "20", "快递": "10.25", "放入仓库": "0", "开始时间": "2012-01-01 10:00:00",
     "宝贝描述": DESC_A, "宝贝属性": PROPS, "新图片": "a:1:0:|;b:1:1:|;", "邮费模版ID": "0",
     "用户输入名值对": "颜色,红", "商家编码": "SKU-1"},
    {"宝贝名称": "T恤", "新旧程度": "1", "出售方式": "a", "宝贝价格": "99.99", "宝贝数量": "100", "有效期": "14",
     "运费承担": "1", "放入仓库": "-2", "宝贝描述": "", "新图片": "c:0:0:|;", "邮费模版ID": "1"},
]

taobao5_columns = [
    ("宝贝名称", T), ("宝贝类目", N), ("店铺类目", T), ("新旧程度", N), ("省", T), ("城市", T), ("出售方式", N),
    ("宝贝价格", N), ("加价幅度", N), ("宝贝数量", N), ("有效期", N), ("运费承担", N), ("平邮", N), ("EMS", N),
    ("快递", N), ("发票", N), ("保修", N), ("放入仓库", N), ("橱窗推荐", N), ("开始时间", T), ("宝贝描述", T),
    ("宝贝属性", T), ("邮费模版ID", N), ("会员打折", N), ("修改时间", T), ("上传状态", T), ("图片状态", T),
    ("返点比例", N), ("新图片", T), ("视频", T), ("销售属性组合", T), ("用户输入ID串", T), ("用户输入名值对", T),
    ("商家编码", T), ("销售属性别名", T), ("代充类型", N), ("数字ID", T), ("本地ID", N), ("宝贝分类", N),
    ("账户名称", T), ("宝贝状态", N), ("闪电发货", N), ("新品", N), ("食品专项", N),
]
assert len(taobao5_columns) == 44
taobao5_keys = (
    "title cid seller_cids stuff_status location_state location_city item_type price auction_increment num "
    "valid_thru freight_payer post_fee ems_fee express_fee has_invoice has_warranty approve_status has_showcase "
    "list_time description cateProps postage_id has_discount modified upload_fail_msg picture_status auction_point "
    "picture video skuProps inputPids inputValues outer_id propAlias auto_fill num_id local_cid navigation_type "
    "user_name syncStatus is_lighting_consigment is_xinpin foodparame").split()
assert len(taobao5_keys) == 44

# The staging copy turns the Taobao 4 codes into Taobao 5 ones and shifts the picture flags (1 -> 2, 0 -> 1).
taobao5_rows = [
    dict(taobao4_rows[0], 新旧程度="1", 出售方式="1", 运费承担="1", 放入仓库="1", 新图片="a:2:0:|;b:2:1:|;"),
    dict(taobao4_rows[1], 新旧程度="3", 出售方式="2", 运费承担="2", 放入仓库="2", 新图片="c:1:0:|;"),
]

paipai_columns = [
    ("id", N), ("商品名称", T), ("出售方式", T), ("商品类目", T), ("店铺类目", T), ("商品数量", N), ("商品重量", T),
    ("有效期", T), ("定时上架", T), ("新旧程度", T), ("价格", N), ("加价幅度", N), ("省", T), ("市", T),
    ("运费承担", T), ("平邮", T), ("快递", T), ("EMS", T), ("市场价格", T), ("购买限制", T), ("付款方式", T),
    ("有发票", T), ("有保修", T), ("支持财付通", T), ("自动重发", T), ("错误原因", T), ("图片", T), ("图片2", T),
    ("图片3", T), ("图片4", T), ("图片5", T), ("商品详情", T), ("上架选项", T), ("皮肤风格", T), ("属性", T),
    ("诚保", T), ("假一陪三", T), ("橱窗", T), ("库存属性", T), ("产品ID", T), ("商家编码", T), ("尺码对照表", T),
    ("版本", T), ("货到付款运费模板", T), ("快速发货", T), ("7天免邮包退", T),
]
assert len(paipai_columns) == 46
VERSION = "拍拍助理2013 [100]"
# Made from the common rows: codes of the Paipai program, numbers into its text columns as text.
paipai_rows = [
    {"id": "-1", "商品名称": TITLE_A, "出售方式": "b", "商品数量": "8", "有效期": "7",
     "定时上架": "2012-01-01 10:00:00", "新旧程度": "1", "价格": "12.5", "加价幅度": "0", "省": "浙江",
     "市": "杭州", "运费承担": "1", "平邮": "5", "快递": "10.25", "EMS": "20", "图片": "a.jpg", "图片2": "b.jpg",
     "商品详情": "descA.htm", "上架选项": "1", "商家编码": "SKU-1", "版本": VERSION},
    {"id": "-1", "商品名称": "T恤", "出售方式": "a", "商品数量": "100", "有效期": "14", "新旧程度": "2",
     "价格": "99.99", "运费承担": "3", "图片": "c.jpg", "商品详情": "gone.htm", "上架选项": "2", "版本": VERSION},
]

common_columns = [
    ("商品名称", T), ("商品数量", N), ("商品价格", N), ("图片1", T), ("图片2", T), ("图片3", T), ("图片4", T),
    ("图片5", T), ("商品描述", T), ("新旧程度", T), ("出售方式", T), ("加价幅度", N), ("省", T), ("市", T),
    ("有效期", N), ("运费承担", T), ("平邮", N), ("EMS", N), ("快递", N), ("付款方式", N), ("发票", N),
    ("保修", N), ("自动重发", N), ("橱窗", N), ("上架选项", T), ("上架时间", T), ("商家编码", T),
]
assert len(common_columns) == 27
common_rows = [
    {"商品名称": TITLE_A, "商品数量": "8", "商品价格": "12.5", "图片1": "a", "图片2": "b", "商品描述": DESC_A,
     "新旧程度": "全新", "出售方式": "一口价", "加价幅度": "0", "省": "浙江", "市": "杭州", "有效期": "7",
     "运费承担": "卖家", "平邮": "5", "EMS": "20", "快递": "10.25", "上架选项": "立即",
     "上架时间": "2012-01-01 10:00:00", "商家编码": "SKU-1"},
    {"商品名称": "T恤", "商品数量": "100", "商品价格": "99.99", "图片1": "c", "商品描述": "", "新旧程度": "二手",
     "出售方式": "拍卖", "有效期": "14", "运费承担": "模板", "上架选项": "仓库"},
]

files = {
    "taobao4.csv": layout(taobao4_columns, taobao4_rows),
    "taobao5.csv": layout(taobao5_columns, taobao5_rows, "version 1.00\n" + "\t".join(taobao5_keys) + "\n"),
    "paipai.csv": layout(paipai_columns, paipai_rows),
    "common.csv": layout(common_columns, common_rows),
}
for name, data in files.items():
    with open(name, "wb") as f:
        f.write(data)
