#!/usr/bin/env python3
"""Prints `shopcsv-cli import` against the plain-tools floor and the plain
Python script of the shared reference benchmark (run_bench.py), in one run:

  floor_import_total_dedup  decode, sqlite3 .import with the journal off,
                            description files, each distinct picture once
  peer_import_nopics        the Python script without pictures
  peer_import               the Python script with pictures (--with-pictures:
                            about 140 s a round at 100,000 records)
  shopcsv                   shopcsv-cli import of the same Taobao 5 file
  before                    a second shopcsv-cli (--before), e.g. of main

run_bench.py runs the cases interleaved round by round and prints a table of
medians, peak memory and each shopcsv case's ratio to the floor and the
peers. Reports figures only; asserts nothing.

  floor_ratios.py [--build build/bench] [--shared DIR] [--data DIR]
                  [--sizes 10000 100000] [--rounds 3] [--before CLI]
                  [--with-pictures]

--shared defaults to $SHOPCSV_SHARED_BENCH, else ../shared/bench beside the
source folder. The first run of a size generates its file (untimed).
"""

import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))


def import_case(name, cli):
    return "%s=%s --home {w} --quiet import {csv} --format taobao --pictures {pics}" % (name, cli)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build/bench", help="build folder holding bin/shopcsv-cli")
    parser.add_argument("--shared", default=os.environ.get("SHOPCSV_SHARED_BENCH",
                                                           os.path.join(SOURCE, "..", "shared", "bench")))
    parser.add_argument("--data", help="folder of the generated files (run_bench.py's --data)")
    parser.add_argument("--sizes", type=int, nargs="+", default=[10000, 100000])
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--before", help="another shopcsv-cli to run beside this one")
    parser.add_argument("--with-pictures", action="store_true", help="also the Python script with pictures")
    args = parser.parse_args()

    run_bench = os.path.join(args.shared, "run_bench.py")
    if not os.path.exists(run_bench):
        sys.exit("no %s: give --shared or SHOPCSV_SHARED_BENCH" % run_bench)
    cli = os.path.abspath(os.path.join(args.build, "bin", "shopcsv-cli"))
    if not os.path.exists(cli):
        sys.exit("no %s: build the bench or release preset first" % cli)

    cases = [import_case("shopcsv", cli)]
    if args.before:
        cases.append(import_case("before", os.path.abspath(args.before)))
    only = ["shopcsv"] + (["before"] if args.before else []) + ["floor_import_total_dedup", "peer_import_nopics"]
    if args.with_pictures:
        only.append("peer_import")
    for size in args.sizes:
        command = [sys.executable, run_bench, str(size), "--rounds", str(args.rounds), "--only", ",".join(only)]
        if args.data:
            command += ["--data", args.data]
        for case in cases:
            command += ["--cmd", case]
        print("== %s records ==" % format(size, ","), flush=True)
        subprocess.run(command, check=True)


if __name__ == "__main__":
    main()
