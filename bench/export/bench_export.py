#!/usr/bin/env python3
"""Export benchmark: 100,000 items exported as Taobao 4 and as Paipai, with
pictures and descriptions, by shopcsv-cli, by a baseline of plain tools doing
the same work, and by a straightforward Python script, side by side.

    bench_export.py --bin BUILD/bin [--items N] [--work DIR] [--repeat R]

The baseline: rows selected by the sqlite3 shell (descriptions read inline
with its readfile() for Taobao), the file encoded by iconv and written, each
distinct picture copied once by tar, Paipai description files copied by cp.
It skips the CSV rules the writer follows, so it marks the floor of the work.
Peak memory is the largest resident set of the process tree (wait4). Every
run starts on an empty output folder; the page cache is warm.
"""
import argparse
import filecmp
import os
import shlex
import shutil
import sqlite3
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import export_script  # noqa: E402  (its column lists)


GNU_TIME = "/usr/bin/time"


def run_measured(command, scratch):
    """Wall time, the peak resident set of the process tree in MB, user and system CPU seconds.

    GNU time reports the peak through wait4 in a small process of its own: a
    child forked from this script would count the script's memory as its own."""
    report = os.path.join(scratch, "time.txt")
    measured = [GNU_TIME, "-f", "%M %U %S", "-o", report] + command if os.path.exists(GNU_TIME) else command
    start = time.perf_counter()
    process = subprocess.Popen(measured, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - start
    error = process.stderr.read().decode(errors="replace")
    process.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"failed: {' '.join(command)}\n{error}")
    if measured is command:
        return seconds, usage.ru_maxrss / 1024.0, usage.ru_utime, usage.ru_stime
    with open(report) as f:
        peak, user, system = f.read().split()[-3:]
    return seconds, int(peak) / 1024.0, float(user), float(system)


def generate(args, home):
    marker = os.path.join(home, "READY")
    if os.path.exists(marker):
        with open(marker) as f:
            return int(f.read())
    shutil.rmtree(home, ignore_errors=True)
    print(f"generating {args.items} items in {home} ...", flush=True)
    start = time.perf_counter()
    out = subprocess.run([os.path.join(args.bin, "bench_export_data"), home, str(args.items)],
                         check=True, capture_output=True, text=True).stdout
    category = int(out.split()[0])
    with open(marker, "w") as f:
        f.write(str(category))
    print(f"  done in {time.perf_counter() - start:.1f} s", flush=True)
    return category


def baseline_script(home, out, fmt, category):
    db = os.path.join(home, "Data2.mdb")
    store = os.path.join(home, "images")
    desc = os.path.join(home, "desc") + "/"
    columns, table = (export_script.TAOBAO4, "BabyData") if fmt == "taobao4" else (export_script.PAIPAI, "PPData")
    con = sqlite3.connect(db)
    declared = {row[1]: (row[2] or "").lower() for row in con.execute(f"pragma table_info({table})")}
    con.close()
    cells = []
    for c in columns:
        q = f"[{c}]"
        if fmt == "taobao4" and c == "宝贝描述":
            cells.append("'\"'||replace(replace(replace(replace(ifnull(cast(readfile(宝贝描述) as text),''),"
                         "char(13),''),char(10),''),'\"','\"\"'),char(9),'')||'\"'")
        elif fmt == "paipai" and c in ("图片", "图片2", "图片3", "图片4", "图片5"):
            cells.append(f"'\"'||ifnull(nullif({q},'')||'.jpg','')||'\"'")
        elif fmt == "paipai" and c == "商品详情":
            cells.append(f"'\"'||replace(ifnull({q},''),'{desc}','')||'\"'")
        elif fmt == "paipai" and c == "版本":
            cells.append("'\"拍拍助理2013 [100]\"'")
        elif declared[c].startswith(("text", "memo")):
            cells.append(f"'\"'||ifnull({q},'')||'\"'")
        else:
            cells.append(f"ifnull({q},'')")
    select = f"select {','.join(cells)} from {table} where cID={category};"
    caption = "\t".join("用户输入名-值对" if c == "用户输入名值对" else c for c in columns)
    if fmt == "taobao4":
        target = os.path.join(os.path.dirname(out), "images")
        pictures = " union ".join(f"select 图片{k} from BabyData where cID={category}" for k in (1, 2, 3))
        rows_charset = "GB18030 -c"  # the descriptions read inline are GB18030; the rest goes along
        transform = "--transform 's/\\.jpg$/.tbi/'"
        descriptions = ""
    else:
        target = os.path.splitext(out)[0]
        pictures = " union ".join(f"select {c} from PPData where cID={category} and {c}<>''"
                                  for c in ("图片", "图片2", "图片3", "图片4", "图片5"))
        rows_charset = "UTF-8"
        transform = ""
        descriptions = (f"sqlite3 -batch {shlex.quote(db)} \"select 商品详情 from PPData where cID={category}\""
                        f" | xargs -d '\\n' cp -t {shlex.quote(target)}")
    q = shlex.quote
    return f"""
mkdir -p {q(target)}
{{ printf '\\xff\\xfe'; printf '%s\\r\\n' {q(caption)} | iconv -f UTF-8 -t UTF-16LE
  sqlite3 -batch -noheader -separator $'\\t' -newline $'\\r\\n' {q(db)} {q(select)} | iconv -f {rows_charset} -t UTF-16LE
}} > {q(out)}
sqlite3 -batch {q(db)} {q(pictures)} | sed 's/$/.jpg/' | tar -C {q(store)} -cf - -T - | tar -C {q(target)} -xf - {transform}
{descriptions}
"""


def count_files(folder):
    return sum(len(files) for _, _, files in os.walk(folder))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", required=True, help="folder of shopcsv-cli and bench_export_data")
    parser.add_argument("--items", type=int, default=100000)
    parser.add_argument("--work", default="/tmp/shopcsv-bench-export")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--formats", default="taobao4,paipai")
    args = parser.parse_args()
    args.bin = os.path.abspath(args.bin)
    home = os.path.join(os.path.abspath(args.work), f"home-{args.items}")
    category = generate(args, home)
    outroot = os.path.join(os.path.abspath(args.work), "out")

    tools = {
        "shopcsv-cli": lambda out, fmt: [os.path.join(args.bin, "shopcsv-cli"), "--home", home, "--quiet", "export",
                                         out, "--format", fmt, "--category", str(category)],
        "baseline": lambda out, fmt: ["bash", "-c", baseline_script(home, out, fmt, category)],
        "python script": lambda out, fmt: [sys.executable, os.path.join(HERE, "export_script.py"), home, out, fmt,
                                           str(category)],
    }
    print(f"{args.items} items, pictures and descriptions, median of {args.repeat} runs, warm cache")
    print(f"{'format':8} {'tool':14} {'seconds':>8} {'records/s':>10} {'peak MB':>8} {'user s':>7} {'sys s':>6} "
          f"{'files':>7}  vs baseline  script/this")
    for fmt in args.formats.split(","):
        results = {}
        outputs = {}
        for name, command in tools.items():
            times, peaks, cpu = [], [], []
            for _ in range(args.repeat):
                folder = os.path.join(outroot, name.replace(" ", "-"), fmt)
                shutil.rmtree(folder, ignore_errors=True)
                os.makedirs(folder)
                out = os.path.join(folder, "shop.csv")
                seconds, peak, user, system = run_measured(command(out, fmt), outroot)
                times.append(seconds)
                peaks.append(peak)
                cpu.append((user, system))
            median = statistics.median(times)
            user, system = cpu[times.index(median)] if median in times else cpu[0]
            results[name] = (median, max(peaks), count_files(folder), user, system)
            outputs[name] = out
        for name, (seconds, peak, files, user, system) in results.items():
            vs_baseline = seconds / results["baseline"][0]
            script = results["python script"][0] / seconds
            print(f"{fmt:8} {name:14} {seconds:8.2f} {args.items / seconds:10.0f} {peak:8.1f} {user:7.2f} "
                  f"{system:6.2f} {files:7d}  {vs_baseline:10.2f}x  {script:10.1f}x", flush=True)
        same = filecmp.cmp(outputs["shopcsv-cli"], outputs["python script"], shallow=False)
        print(f"{fmt:8} shopcsv-cli file {'identical to' if same else 'DIFFERS from'} the Python script's file")


if __name__ == "__main__":
    main()
