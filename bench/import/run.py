#!/usr/bin/env python3
"""Measures the import of large Taobao 5.x files side by side:

  baseline      the same work by plain tools (baseline.sh: iconv and sqlite3)
  python        a straightforward Python import (import_python.py)
  read+store    ShopCsv reading and storing the file with its descriptions and
                pictures (bench_import, first half)
  whole         the same plus the final steps: the categories shown,
                common rows made (bench_import, both halves)
  shopcsv-cli   `shopcsv-cli import` as a user runs it

for each size given (default 10,000 and 100,000 records, ~3 KB descriptions,
five pictures per record from a pool of 2,000), and once for a file of very
long descriptions (default 10,000 records of ~30 KB) to compare MB/s. Prints
wall seconds, CPU seconds, records/s, MB/s of the shop file, peak memory (of
the process and its children, from GNU time) and the ratios to the baseline. Each
contender starts on an empty output folder (a fresh home for ShopCsv).
Reports figures only; asserts nothing.

  run.py [--build build/bench] [--work DIR] [--sizes 10000 100000] [--repeat N]
         [--long-records 10000] [--long-chars 30000] [--skip-python-above N]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TIME = "/usr/bin/time"  # GNU time (Debian package "time")


def run_measured(command):
    """Runs command under GNU time; returns (seconds, CPU seconds, peak RSS in
    MB of it and the children it waited for, stdout). Not by wait4 from here:
    a child started from Python counts Python's own memory until its exec."""
    with tempfile.NamedTemporaryFile(mode="r") as report, tempfile.TemporaryFile() as errors:
        start = time.perf_counter()
        process = subprocess.run([TIME, "-o", report.name, "-f", "%U %S %M"] + command, stdout=subprocess.PIPE,
                                 stderr=errors)
        seconds = time.perf_counter() - start
        if process.returncode != 0:
            errors.seek(0)
            sys.exit("failed (%d): %s\n%s" % (process.returncode, " ".join(command),
                                              errors.read().decode(errors="replace")))
        user, system, peak_kb = report.read().split()[-3:]
    return seconds, float(user) + float(system), int(peak_kb) / 1024.0, process.stdout.decode()


def best_of(repeat, command, prepare):
    """The run with the least wall time of repeat runs; prepare() before each."""
    runs = []
    for _ in range(repeat):
        prepare()
        runs.append(run_measured(command))
    return min(runs, key=lambda run: run[0])


def generate(work, records, desc_chars):
    path = os.path.join(work, "taobao5_%d_%d.csv" % (records, desc_chars))
    if not os.path.exists(path):
        print("generating %s ..." % path, flush=True)
        part = path + ".part"
        subprocess.run([sys.executable, os.path.join(HERE, "gen_taobao5.py"), part, "--records", str(records),
                        "--desc-chars", str(desc_chars)], check=True)
        # The pictures lie in the folder named like the file.
        folder = os.path.splitext(path)[0]
        if os.path.exists(folder):
            shutil.rmtree(folder)
        os.rename(os.path.splitext(part)[0], folder)
        os.rename(part, path)
    return path, os.path.splitext(path)[0]


def fresh(folder):
    if os.path.exists(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    return folder


def parse(line):
    return dict(item.split("=", 1) for item in line.split())


def run_size(args, records, desc_chars, with_python):
    csv, pictures = generate(args.work, records, desc_chars)
    size_mb = os.path.getsize(csv) / 1e6
    out = os.path.join(args.work, "out")
    bin_dir = os.path.join(args.build, "bin")
    results = {}

    def clean():
        fresh(out)

    seconds, cpu, peak, _ = best_of(args.repeat, ["bash", os.path.join(HERE, "baseline.sh"), csv, pictures, out],
                                    clean)
    results["baseline (iconv + sqlite3)"] = (seconds, cpu, peak)

    if with_python:
        seconds, cpu, peak, _ = best_of(args.repeat, [sys.executable, os.path.join(HERE, "import_python.py"), csv,
                                                      pictures, out], clean)
        results["python script"] = (seconds, cpu, peak)

    seconds, cpu, peak, text = best_of(args.repeat, [os.path.join(bin_dir, "bench_import"), csv, pictures, out],
                                       clean)
    figures = parse(text)
    if int(figures["rows"]) != records:
        sys.exit("bench_import stored %s rows of %d" % (figures["rows"], records))
    read_store = float(figures["read_store_seconds"])
    finish = float(figures["finish_seconds"])
    results["shopcsv read+store"] = (read_store, None, peak)
    results["shopcsv whole"] = (read_store + finish, cpu, peak)

    seconds, cpu, peak, text = best_of(args.repeat, [os.path.join(bin_dir, "shopcsv-cli"), "--home", out, "--quiet",
                                                     "import", csv, "--format", "taobao", "--pictures", pictures],
                                       clean)
    results["shopcsv-cli import"] = (seconds, cpu, peak)
    shutil.rmtree(out)

    base = results["baseline (iconv + sqlite3)"][0]
    print()
    print("== %s records, descriptions of ~%s characters, file %.1f MB ==" % (
        format(records, ","), format(desc_chars, ","), size_mb))
    print("%-28s %9s %9s %11s %8s %9s %11s" % ("", "seconds", "CPU s", "records/s", "MB/s", "peak MB",
                                                "x baseline"))
    for name, (seconds, cpu, peak) in results.items():
        print("%-28s %9.2f %9s %11.0f %8.1f %9.1f %11.2f" % (name, seconds, "-" if cpu is None else "%.2f" % cpu,
                                                           records / seconds, size_mb / seconds, peak,
                                                           seconds / base))
    print("(final steps of the whole import: %.2f s)" % finish)
    return results, size_mb


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build/bench")
    parser.add_argument("--work", default=os.path.join("build", "bench", "import-data"))
    parser.add_argument("--sizes", type=int, nargs="+", default=[10000, 100000])
    parser.add_argument("--long-records", type=int, default=10000)
    parser.add_argument("--long-chars", type=int, default=30000)
    parser.add_argument("--repeat", type=int, default=1, help="runs of each, the fastest counts")
    parser.add_argument("--skip-python-above", type=int, default=10**9,
                        help="leave the Python script out for larger files")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    args.work = os.path.abspath(args.work)
    os.makedirs(args.work, exist_ok=True)

    summary = []
    for records in args.sizes:
        results, size_mb = run_size(args, records, 3000, records <= args.skip_python_above)
        summary.append((records, 3000, results, size_mb))
    if args.long_records > 0:
        results, size_mb = run_size(args, args.long_records, args.long_chars, False)
        summary.append((args.long_records, args.long_chars, results, size_mb))

    print()
    print("== targets ==")
    for records, chars, results, size_mb in summary:
        base = results["baseline (iconv + sqlite3)"][0]
        cli = results["shopcsv-cli import"][0]
        line = "%s records of ~%s characters: read+store %.2fx baseline (target <= 2), whole %.2fx (<= 3)" % (
            format(records, ","), format(chars, ","), results["shopcsv read+store"][0] / base,
            results["shopcsv whole"][0] / base)
        if "python script" in results:
            line += ", python script %.1fx slower than shopcsv-cli (>= 10)" % (results["python script"][0] / cli)
        line += ", peak %.1f MB (< 100)" % max(results[k][2] for k in results if k.startswith("shopcsv"))
        line += ", shopcsv-cli %.1f MB/s" % (size_mb / cli)
        print(line)


if __name__ == "__main__":
    main()
