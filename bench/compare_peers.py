"""Runs the store benchmark's scan and create with python3-dbf and the scan with Perl XBase on
the same table, then prints each figure beside ours with the ratio and the targets we hold to.

Whole-process times for the peers (their start-up is part of what a user waits for); ours come
from the Google Benchmark JSON written by store_bench.
"""
import json
import os
import subprocess
import sys
import tempfile
import time

BENCH_DIR = os.environ.get("ZO_BENCH_DIR", "/tmp/zotable-bench")
RECORDS = int(os.environ.get("ZO_BENCH_RECORDS", "1000000"))
TABLE = os.path.join(BENCH_DIR, "BENCH.DBF")
RECORD_BYTES = 89

PY_SCAN = """
import dbf, sys
t = dbf.Table(sys.argv[1]); t.open(dbf.READ_ONLY)
total = 0.0
for r in t:
    i = r.id; n = r.name; total += r.qty
t.close()
"""

PY_CREATE = """
import dbf, sys, datetime
n = int(sys.argv[2])
t = dbf.Table(sys.argv[1], "ID C(7); NAME C(40); CODE C(10); QTY N(10,3); PRICE N(12,2); FLAG L; DATA D",
              dbf_type="db3")
t.open(dbf.READ_WRITE)
for i in range(1, n + 1):
    t.append(("%7d" % i, "CUSTOMER %08d" % i, "C%06d" % (i % 50000), (i % 100000) / 8.0,
              i / 4.0, bool(i % 2), datetime.date(1990 + i % 30, 1 + i % 12, 1 + i % 28)))
t.close()
"""

PERL_SCAN = ('use XBase; my $t = XBase->new(shift) or die XBase->errstr; my $total = 0;'
             'my $c = $t->prepare_select("ID", "NAME", "QTY");'
             'while (my @r = $c->fetch) { $total += $r[2] }')


def timed(command):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def ours(results, name):
    for b in results["benchmarks"]:
        if b["name"].startswith(name):
            scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
            return b["real_time"] * scale, b
    return None, None


def main():
    with open(sys.argv[1]) as f:
        results = json.load(f)
    scan, _ = ours(results, "BM_Scan/")
    fresh_scan, _ = ours(results, "BM_ScanFreshHandle")
    create, _ = ours(results, "BM_Create/bulk")
    create_each, _ = ours(results, "BM_Create/each_commit")
    build_id, _ = ours(results, "BM_CreateIdx/1")
    build_name, _ = ours(results, "BM_CreateIdx/2")
    seek, _ = ours(results, "BM_Seek")
    appends = [(label,) + ours(results, "BM_AppendTwoIndexes/" + variant)
               for label, variant in (("each commit written", "each_commit"),
                                      ("flush every 1,000", "flush_every_1000"),
                                      ("flushing off", "bulk"))]
    pack, _ = ours(results, "BM_Pack")

    peers = {}
    peers["python3-dbf scan"] = timed(["/usr/bin/python3", "-c", PY_SCAN, TABLE])
    peers["perl XBase scan"] = timed(["/usr/bin/perl", "-e", PERL_SCAN, TABLE])
    with tempfile.TemporaryDirectory(dir=BENCH_DIR) as tmp:
        peers["python3-dbf create"] = timed(["/usr/bin/python3", "-c", PY_CREATE,
                                             os.path.join(tmp, "PEER.DBF"), str(RECORDS)])

    print("\n%-34s %12s %12s %10s" % ("work (%d records)" % RECORDS, "ours", "peer", "peer/ours"))
    for label, mine, peer in (("scan, three fields: python3-dbf", scan, peers["python3-dbf scan"]),
                              ("scan, three fields: Perl XBase", scan, peers["perl XBase scan"]),
                              ("create: python3-dbf", create, peers["python3-dbf create"])):
        print("%-34s %11.3fs %11.3fs %9.1fx" % (label, mine, peer, peer / mine))

    print("\nour figures against the targets")
    rate = RECORDS * RECORD_BYTES / scan / 1e9
    fresh_rate = RECORDS * RECORD_BYTES / fresh_scan / 1e9
    rebuild_both = build_id + build_name
    rows = [("scan, open handle (GB/s of table, >= 1)", rate, 1.0, rate >= 1.0),
            ("scan, fresh handle (GB/s of table, >= 1)", fresh_rate, 1.0, fresh_rate >= 1.0),
            ("create (s, < 1.5)", create, 1.5, create < 1.5),
            ("id index bulk build (s, < 0.4)", build_id, 0.4, build_id < 0.4),
            ("warm seek + field read (us, < 2)", seek * 1e6, 2.0, seek * 1e6 < 2.0)]
    # Keeping two indexes while appending n records should cost no more than appending them
    # without indexes and rebuilding both indexes at the new size; packing no more than writing
    # the table anew and rebuilding both.
    for label, seconds, run in appends:
        if seconds is None:
            continue
        appended = int(run["records"])
        bound = create * appended / RECORDS + rebuild_both * (RECORDS + appended) / RECORDS
        rows.append(("append %d, 2 indexes, %s (s)" % (appended, label), seconds, bound, seconds <= bound))
    if pack is not None:
        bound = create + rebuild_both
        rows.append(("pack + rebuild of both indexes (s)", pack, bound, pack <= bound))
    print("%-50s %10s %10s" % ("", "ours", "target"))
    for label, value, target, ok in rows:
        print("%-50s %10.3f %10.3f  %s" % (label, value, target, "ok" if ok else "MISSED"))

    # What bringing the files up to date costs, against the same work with flushing off.
    print("\n%-50s %10s %10s" % ("durability", "ours (s)", "x bulk"))
    durability = [("create: flushing off", create, create),
                  ("create: each commit written", create_each, create)]
    bulk_append = appends[-1][1]
    durability += [("append, 2 indexes: " + label, seconds, bulk_append) for label, seconds, _ in appends]
    for label, seconds, bulk in durability:
        if seconds is not None and bulk is not None:
            print("%-50s %10.3f %9.1fx" % (label, seconds, seconds / bulk))


if __name__ == "__main__":
    main()
