#!/usr/bin/env python3
"""Writes a large, realistic Taobao Assistant 5.x file for the import benchmark.

    gen_taobao5.py OUT.csv --records N [--desc-chars 3000] [--pool 2000] [--picture-bytes 24576]

OUT.csv is UTF-16LE with its byte-order mark, TAB-separated, CR LF line breaks,
with the version, key and caption lines. Text values are quoted as the shop
program writes them; descriptions are HTML of about --desc-chars characters
with doubled quotes, and one record in 25 carries line breaks inside its
description. 新图片 holds five entries drawn from a pool of pictures; the pool
is written as NAME.tbi into the folder named like the file (OUT/), once.
The output depends only on the arguments (fixed random seed).
"""

import argparse
import hashlib
import os
import random

KEYS = ("title cid seller_cids stuff_status location_state location_city item_type price auction_increment num "
        "valid_thru freight_payer post_fee ems_fee express_fee has_invoice has_warranty approve_status "
        "has_showcase list_time description cateProps postage_id has_discount modified upload_fail_msg "
        "picture_status auction_point picture video skuProps inputPids inputValues outer_id propAlias auto_fill "
        "num_id local_cid navigation_type user_name syncStatus is_lighting_consigment is_xinpin foodparame").split()
CAPTIONS = ("宝贝名称 宝贝类目 店铺类目 新旧程度 省 城市 出售方式 宝贝价格 加价幅度 宝贝数量 有效期 运费承担 平邮 EMS 快递 "
            "发票 保修 放入仓库 橱窗推荐 开始时间 宝贝描述 宝贝属性 邮费模版ID 会员打折 修改时间 上传状态 图片状态 返点比例 "
            "新图片 视频 销售属性组合 用户输入ID串 用户输入名值对 商家编码 销售属性别名 代充类型 数字ID 本地ID 宝贝分类 "
            "账户名称 宝贝状态 闪电发货 新品 食品专项").split()
assert len(KEYS) == len(CAPTIONS) == 44

WORDS = ("2012新款 韩版 女装 修身 连衣裙 雪纺 碎花 长袖 短袖 春装 夏装 秋冬 加厚 纯棉 时尚 潮流 包邮 特价 正品 "
         "清仓 显瘦 百搭 休闲 气质 淑女 甜美 蕾丝 针织 开衫 外套").split()
CITIES = [("浙江", "杭州"), ("广东", "广州"), ("上海", "上海"), ("江苏", "苏州"), ("福建", "泉州")]
SENTENCES = [
    "本店所有商品均为实物拍摄，颜色以实物为准。",
    "面料柔软舒适，透气性好，穿着不起球不变形。",
    "尺码偏小，建议选大一号，具体请参考尺码表。",
    "七天无理由退换货，质量问题包来回运费。",
    "新品上市，限时特价，欢迎选购！",
    "Fabric: 100% cotton, machine washable.",
]


def picture_name(i):
    return hashlib.md5(b"picture-%d" % i).hexdigest()


def quoted(text):
    return '"' + text.replace('"', '""') + '"'


def description(rng, chars, multiline):
    parts = ['<div style="font-size:14px;color:#333333;line-height:1.8">']
    size = len(parts[0])
    n = 0
    while size < chars:
        n += 1
        if n % 4 == 0:
            piece = ('<p><img src="http://img.example.com/imgextra/i%d/%d/T2%08x.jpg" '
                     'alt="细节图" width="750" /></p>' % (rng.randint(1, 4), rng.randint(10**8, 10**9),
                                                         rng.getrandbits(32)))
        else:
            piece = '<p><span style="color:#%06x">%s</span> %s</p>' % (
                rng.getrandbits(24), rng.choice(SENTENCES), rng.choice(SENTENCES))
        if multiline and n % 5 == 0:
            piece += "\r\n"
        parts.append(piece)
        size += len(piece)
    parts.append("</div>")
    return "".join(parts)


def record(rng, i, desc_chars, pool):
    city = rng.choice(CITIES)
    title = "".join(rng.sample(WORDS, 5)) + " 第%d号" % i
    price = "%d.%02d" % (rng.randint(9, 999), rng.choice([0, 50, 90, 99]))
    pictures = "".join("%s:1:%d:|;" % (picture_name(rng.randrange(pool)), k) for k in range(5))
    stamp = "2012-%02d-%02d %02d:%02d:00" % (rng.randint(1, 12), rng.randint(1, 28), rng.randint(0, 23),
                                           rng.randint(0, 59))
    values = [
        quoted(title), "50010850", quoted(",%d,%d," % (rng.randint(1, 999), rng.randint(1, 999))), "1",
        quoted(city[0]), quoted(city[1]), "1", price, "0", str(rng.randint(1, 500)), "14", "2", "10.00", "20.00",
        "15.00", "0", "0", "1", "0", quoted(stamp),
        quoted(description(rng, desc_chars, i % 25 == 7)),
        quoted("20000:3275069;1627207:%d;20509:28314;" % rng.randint(10**6, 10**7)), "0", "0", quoted(stamp),
        quoted(""), quoted("1;1;1;1;1;"), "0", quoted(pictures), quoted(""), quoted(""), quoted(""), quoted(""),
        quoted("SKU-%06d" % i), quoted(""), "0", str(10**10 + i), "0", "1", quoted("测试店铺"), "1", "0", "0",
        quoted(""),
    ]
    assert len(values) == 44
    return "\t".join(values) + "\r\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out")
    parser.add_argument("--records", type=int, required=True)
    parser.add_argument("--desc-chars", type=int, default=3000)
    parser.add_argument("--pool", type=int, default=2000)
    parser.add_argument("--picture-bytes", type=int, default=24576)
    args = parser.parse_args()

    rng = random.Random(20120601)
    folder = os.path.splitext(args.out)[0]
    os.makedirs(folder, exist_ok=True)
    for i in range(args.pool):
        path = os.path.join(folder, picture_name(i) + ".tbi")
        if not os.path.exists(path):
            with open(path, "wb") as f:
                f.write(os.urandom(args.picture_bytes))

    with open(args.out, "wb") as f:
        f.write(b"\xff\xfe")
        header = "version 1.00\r\n" + "\t".join(KEYS) + "\r\n" + "\t".join(CAPTIONS) + "\r\n"
        f.write(header.encode("utf-16-le"))
        batch = []
        for i in range(args.records):
            batch.append(record(rng, i, args.desc_chars, args.pool))
            if len(batch) == 1000:
                f.write("".join(batch).encode("utf-16-le"))
                batch = []
        f.write("".join(batch).encode("utf-16-le"))


if __name__ == "__main__":
    main()
