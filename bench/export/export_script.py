#!/usr/bin/env python3
"""A straightforward export written in Python with the standard library only,
for comparison with shopcsv-cli: the same file, pictures and description files.

    export_script.py HOME OUT taobao4|paipai CATEGORY
"""
import os
import re
import shutil
import sqlite3
import sys

TAOBAO4 = (
    "宝贝名称,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,宝贝数量,有效期,运费承担,平邮,EMS,快递,"
    "付款方式,支付宝,发票,保修,自动重发,放入仓库,橱窗推荐,开始时间,心情故事,宝贝描述,宝贝图片,宝贝属性,团购价,"
    "最小团购件数,邮费模版ID,会员打折,修改时间,上传状态,图片状态,返点比例,新图片,视频,销售属性组合,用户输入ID串,"
    "用户输入名值对,商家编码,销售属性别名,代充类型,宝贝编号,数字ID,宝贝链接").split(",")
PAIPAI = (
    "id,商品名称,出售方式,商品类目,店铺类目,商品数量,商品重量,有效期,定时上架,新旧程度,价格,加价幅度,省,市,运费承担,"
    "平邮,快递,EMS,市场价格,购买限制,付款方式,有发票,有保修,支持财付通,自动重发,错误原因,图片,图片2,图片3,图片4,"
    "图片5,商品详情,上架选项,皮肤风格,属性,诚保,假一陪三,橱窗,库存属性,产品ID,商家编码,尺码对照表,版本,"
    "货到付款运费模板,快速发货,7天免邮包退").split(",")
PICTURE_NAME = re.compile(r"([^;:]*?):\d:\d:")


def number(value):
    if isinstance(value, float):
        return str(int(value)) if value.is_integer() else repr(value)
    return str(value)


def read_description(path):
    if not path or not os.path.exists(path):
        return ""
    with open(path, "rb") as f:
        data = f.read()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        text = data.decode("gb18030")
    return text.replace("\r", "").replace("\n", "").replace('"', '""')


def main(home, out, fmt, category):
    db = sqlite3.connect(os.path.join(home, "Data2.mdb"))
    columns, table = (TAOBAO4, "BabyData") if fmt == "taobao4" else (PAIPAI, "PPData")
    declared = {row[1]: (row[2] or "").lower() for row in db.execute(f"pragma table_info({table})")}
    is_text = [declared[c].startswith(("text", "memo")) for c in columns]
    store = os.path.join(home, "images")
    folder = os.path.dirname(out)
    target = os.path.join(folder, "images") if fmt == "taobao4" else os.path.splitext(out)[0]
    os.makedirs(target, exist_ok=True)
    copied = set()

    def copy(source, destination):
        if destination in copied:
            return
        copied.add(destination)
        if os.path.isfile(source):
            shutil.copyfile(source, destination)

    select = "select " + ",".join(f"[{c}]" for c in columns) + f" from {table} where cID = ?"
    captions = ["用户输入名-值对" if c == "用户输入名值对" else c for c in columns]
    with open(out, "wb") as f:
        f.write(b"\xff\xfe" + ("\t".join(captions) + "\r\n").encode("utf-16-le"))
        for row in db.execute(select, (category,)):
            cells = []
            for i, value in enumerate(row):
                name = columns[i]
                if is_text[i]:
                    cell = '""' if value is None else '"' + str(value) + '"'
                else:
                    cell = "" if value is None else number(value)
                if fmt == "taobao4":
                    if name == "新图片" and value:
                        for picture in PICTURE_NAME.findall(value):
                            jpg = os.path.join(store, picture + ".jpg")
                            source = jpg if os.path.exists(jpg) else os.path.join(store, picture + ".gif")
                            copy(source, os.path.join(target, picture + ".tbi"))
                    elif name == "宝贝描述":
                        cell = '"' + read_description(value).replace("\t", "") + '"'
                else:
                    if name in ("图片", "图片2", "图片3", "图片4", "图片5") and value:
                        copy(os.path.join(store, value + ".jpg"), os.path.join(target, value + ".jpg"))
                        cell = '"' + value + '.jpg"'
                    elif name == "商品详情":
                        base = re.split(r"[/\\:]", value or "")[-1]
                        if base:
                            copy(value, os.path.join(target, base))
                        cell = '"' + base + '"'
                    elif name == "版本":
                        cell = '"拍拍助理2013 [100]"'
                cells.append(cell)
            f.write(("\t".join(cells) + "\r\n").encode("utf-16-le"))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]))
