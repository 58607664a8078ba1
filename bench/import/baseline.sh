#!/usr/bin/env bash
# The work of an import done by plain tools with the least effort, as the
# yardstick of the import benchmark:
#   baseline.sh FILE.csv PICTURE_FOLDER OUT_FOLDER
# - the rows: the UTF-16 file converted by iconv and loaded by the sqlite3
#   shell's CSV reader (quoted values with TABs, line breaks and doubled
#   quotes), every value stored as text into OUT/base.db;
# - the descriptions: one file per row in OUT/desc, written by sqlite3;
# - the pictures: each distinct name of 新图片 copied once from NAME.tbi to
#   OUT/images/NAME.jpg, by sqlite3's readfile/writefile.
# No conversion of values, no encoding of the descriptions, no checks.
set -euo pipefail
csv=$1
pictures=$2
out=$3
mkdir -p "$out/desc" "$out/images"
db="$out/base.db"

# From the caption line on: the version and key lines of a 5.x file go.
iconv -f UTF-16 -t UTF-8 "$csv" | tail -n +3 | sqlite3 "$db" ".mode tabs" ".import /dev/stdin items"
sqlite3 "$db" "select count(writefile('$out/desc/' || rowid || '.htm', 宝贝描述)) from items" >/dev/null
sqlite3 "$db" "select 新图片 from items" | grep -oE '[^;:]+:[0-9]:[0-9]:' | cut -d: -f1 | sort -u >"$out/names.txt"
sqlite3 "$db" ".mode tabs" "create table names(n text)" ".import $out/names.txt names" \
  "select count(writefile('$out/images/' || n || '.jpg', readfile('$pictures/' || n || '.tbi'))) from names" >/dev/null
