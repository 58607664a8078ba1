#!/usr/bin/env python3
"""The team store: shopcsv-cli's import and export of large Taobao 5.x files
on a local PostgreSQL server beside the same on SQLite, in one run.

For each file (default: files of 10,000 and 100,000 records made by
bench/import/gen_taobao5.py, ~3 KB descriptions, five pictures per record),
each engine starts on an empty home folder (and, for PostgreSQL, an empty
database of a throw-away cluster), then:

  import   shopcsv-cli import FILE --format taobao (descriptions, pictures,
           the final steps)
  export   shopcsv-cli export OUT --format taobao4 (pictures and descriptions)
           and --format paipai, of the imported category

Prints wall seconds, the CPU seconds of shopcsv-cli (the server's own work is
not in them), records/s, and PostgreSQL's time as a multiple of SQLite's; the
exported files of the two engines are compared byte for byte, but for the
names of the description files (new GUIDs at every import), which are
compared by their order and contents. The server runs
with its default durability (every commit reaches the disk), reached through
a Unix socket. Reports figures only; asserts nothing.

  run.py [--bin build/bench/bin] [--work DIR] [--sizes 10000 100000]
         [--file CSV [--file CSV ...]] [--repeat N]
"""

import argparse
import filecmp
import json
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
CLUSTER = os.path.join(ROOT, "tests", "support", "pg-cluster")


def measured(command):
    """Wall seconds and the CPU seconds of the command's process."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    process = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if process.returncode != 0:
        sys.exit("failed (%d): %s\n%s" % (process.returncode, " ".join(command),
                                          process.stderr.decode(errors="replace")))
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return seconds, cpu, process.stdout.decode().strip()


def generate(work, records):
    path = os.path.join(work, "taobao5_%d.csv" % records)
    if not os.path.exists(path):
        print("generating %s ..." % path, flush=True)
        part = os.path.join(work, "part_%d.csv" % records)
        subprocess.run([sys.executable, os.path.join(ROOT, "bench", "import", "gen_taobao5.py"), part,
                        "--records", str(records), "--desc-chars", "3000"], check=True)
        folder = os.path.splitext(path)[0]
        if os.path.exists(folder):
            shutil.rmtree(folder)
        os.rename(os.path.splitext(part)[0], folder)
        os.rename(part, path)
    return path


class Cluster:
    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="shopcsv-bench-pg.")
        subprocess.run([CLUSTER, "start", self.folder, "--durable"], check=True)
        self.databases = 0

    def new_store(self):
        self.databases += 1
        name = "bench%d" % self.databases
        subprocess.run(["psql", "-h", self.folder, "-U", "shopcsv", "-d", "postgres", "-q", "-c",
                        "CREATE DATABASE %s" % name], check=True)
        return "postgresql://shopcsv@/%s?host=%s" % (name, self.folder)

    def stop(self):
        subprocess.run([CLUSTER, "stop", self.folder])


GUID_NAME = re.compile(r"\{[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}\}\.htm")


def same_export(first, second):
    """Whether two exported files (and the description files beside them) are the same.

    Every import names its description files by new GUIDs, so two imports of
    one file differ there whatever the engine: the names are compared by the
    order they come in, the files they name byte for byte."""
    texts = []
    for path in (first, second):
        with open(path, "rb") as f:
            texts.append(f.read().decode("utf-16"))
    names = [GUID_NAME.findall(text) for text in texts]
    if len(names[0]) != len(names[1]):
        return False
    for n, text in enumerate(texts):
        order = {}
        texts[n] = GUID_NAME.sub(lambda m: "<%d>" % order.setdefault(m.group(0), len(order)), text)
    if texts[0] != texts[1]:
        return False
    folders = [os.path.splitext(path)[0] for path in (first, second)]
    for a, b in zip(*names):
        paths = [os.path.join(folder, name) for folder, name in zip(folders, (a, b))]
        if os.path.exists(paths[0]) != os.path.exists(paths[1]):
            return False
        if os.path.exists(paths[0]) and not filecmp.cmp(paths[0], paths[1], shallow=False):
            return False
    return True


def run_engine(cli, csv, home, store):
    """The figures of one engine: {step: (seconds, cpu)}, the category id and the exported files."""
    if os.path.exists(home):
        shutil.rmtree(home)
    os.makedirs(home)
    base = [cli, "--home", home, "--quiet"] + (["--db", store] if store else [])
    figures = {}
    seconds, cpu, out = measured(base + ["import", csv, "--format", "taobao"])
    category = out.splitlines()[-1]
    figures["import"] = (seconds, cpu)
    files = {}
    for layout in ("taobao4", "paipai"):
        target = os.path.join(home, "out", layout, "shop.csv")
        seconds, cpu, _ = measured(base + ["export", target, "--format", layout, "--category", category])
        figures["export " + layout] = (seconds, cpu)
        files[layout] = target
    _, _, listing = measured(base + ["categories", "--json"])
    return figures, listing, files


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=os.path.join("build", "bench", "bin"))
    parser.add_argument("--work", default=os.path.join("build", "bench", "team-data"))
    parser.add_argument("--sizes", type=int, nargs="+", default=[10000, 100000])
    parser.add_argument("--file", action="append", default=[], help="a Taobao 5 file to use instead of --sizes")
    parser.add_argument("--repeat", type=int, default=1, help="runs of each, the fastest counts")
    args = parser.parse_args()
    cli = os.path.abspath(os.path.join(args.bin, "shopcsv-cli"))
    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    files = [os.path.abspath(f) for f in args.file] or [generate(work, n) for n in args.sizes]

    cluster = Cluster()
    try:
        summary = []
        for csv in files:
            best = {}
            same = True
            for _ in range(args.repeat):
                exports = {}
                for engine in ("sqlite", "postgres"):
                    store = cluster.new_store() if engine == "postgres" else None
                    figures, listing, exported = run_engine(cli, csv, os.path.join(work, "home-" + engine), store)
                    for step, value in figures.items():
                        key = (engine, step)
                        if key not in best or value[0] < best[key][0]:
                            best[key] = value
                    best[(engine, "listing")] = listing
                    exports[engine] = exported
                same = same and all(same_export(exports["sqlite"][layout], exports["postgres"][layout])
                                    for layout in ("taobao4", "paipai"))
            items = json.loads(best[("sqlite", "listing")])[0]["items"]["taobao"]
            size_mb = os.path.getsize(csv) / 1e6
            print()
            print("== %s: %s records, %.1f MB ==" % (os.path.basename(csv), format(items, ","), size_mb))
            print("%-16s %10s %8s %11s %10s %8s %11s %9s" % ("", "SQLite s", "CPU s", "records/s", "PG s", "CPU s",
                                                            "records/s", "PG/SQLite"))
            for step in ("import", "export taobao4", "export paipai"):
                lite, pg = best[("sqlite", step)], best[("postgres", step)]
                print("%-16s %10.2f %8.2f %11.0f %10.2f %8.2f %11.0f %9.2f" % (
                    step, lite[0], lite[1], items / lite[0], pg[0], pg[1], items / pg[0], pg[0] / lite[0]))
            print("exported files of the two engines %s" % (
                "identical byte for byte (description file names by order)" if same else "DIFFER"))
            summary.append((os.path.basename(csv), items, best[("postgres", "import")][0] /
                            best[("sqlite", "import")][0], same))
        print()
        print("== target: the PostgreSQL import within 2x of SQLite's ==")
        for name, items, ratio, same in summary:
            print("%s (%s records): %.2fx%s" % (name, format(items, ","), ratio,
                                                 "" if same else ", exported files differ"))
    finally:
        cluster.stop()


if __name__ == "__main__":
    main()
