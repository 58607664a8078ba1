#!/usr/bin/env python3
"""The import as a user would write it in Python instead of using ShopCsv:

    import_python.py FILE.csv PICTURE_FOLDER OUT_FOLDER

Reads a Taobao Assistant 5.x file with the csv module, stores every row with
sqlite3 into OUT/items.db, writes each description into a new .htm file of
OUT/desc (GB18030, CR LF), copies each picture of 新图片 once from NAME.tbi to
OUT/images/NAME.jpg and fills 图片1 to 图片5 with the main pictures.
"""

import csv
import os
import re
import shutil
import sqlite3
import sys
import uuid

ENTRY = re.compile(r"([^;:]*?):\d:\d:")
MAIN = re.compile(r"([^;:]*?):1:\d:")


def main():
    path, pictures, out = sys.argv[1:4]
    desc = os.path.join(out, "desc")
    images = os.path.join(out, "images")
    os.makedirs(desc, exist_ok=True)
    os.makedirs(images, exist_ok=True)

    db = sqlite3.connect(os.path.join(out, "items.db"))
    copied = set()
    with open(path, encoding="utf-16", newline="") as f:
        f.readline()  # version line
        f.readline()  # English keys
        reader = csv.reader(f, delimiter="\t")
        captions = next(reader)
        columns = captions + ["图片1", "图片2", "图片3", "图片4", "图片5"]
        db.execute("create table items(%s)" % ", ".join('"%s"' % c for c in columns))
        insert = "insert into items values(%s)" % ", ".join("?" * len(columns))
        text_at = captions.index("宝贝描述")
        pictures_at = captions.index("新图片")
        for row in reader:
            row = row[:len(captions)] + [""] * (len(captions) - len(row))
            name = os.path.join(desc, "{%s}.htm" % uuid.uuid4())
            with open(name, "w", encoding="gb18030", errors="replace", newline="") as d:
                d.write(row[text_at] + "\r\n")
            row[text_at] = name
            for picture in ENTRY.findall(row[pictures_at]):
                if picture not in copied:
                    copied.add(picture)
                    source = os.path.join(pictures, picture + ".tbi")
                    if os.path.isfile(source):
                        shutil.copyfile(source, os.path.join(images, picture + ".jpg"))
            main_pictures = MAIN.findall(row[pictures_at])[:5]
            db.execute(insert, row + main_pictures + [None] * (5 - len(main_pictures)))
    db.commit()
    db.close()


if __name__ == "__main__":
    main()
