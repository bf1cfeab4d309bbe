#!/usr/bin/env bash
# Runs the benchmarks of BUILD (a Release build with -DZO_BENCH=ON) and, in the same run, the same
# work with other engines reading the same files (python3-dbf, Perl XBase), printing the ratios.
#   bench/run.sh BUILD
# ZO_BENCH_RECORDS (default 1000000) sets the table size, ZO_BENCH_DIR (default
# /tmp/zotable-bench) where the files go.
set -euo pipefail
build=${1:?usage: bench/run.sh BUILD}
here=$(cd "$(dirname "$0")" && pwd)
export ZO_BENCH_DIR=${ZO_BENCH_DIR:-/tmp/zotable-bench}
export ZO_BENCH_RECORDS=${ZO_BENCH_RECORDS:-1000000}
mkdir -p "$ZO_BENCH_DIR"

for program in "$build"/bench/*_bench; do
    [ -x "$program" ] || continue
    name=$(basename "$program")
    echo "== $name"
    "$program" --benchmark_out="$ZO_BENCH_DIR/$name.json" --benchmark_out_format=json
done

if [ -f "$ZO_BENCH_DIR/store_bench.json" ]; then
    /usr/bin/python3 "$here/compare_peers.py" "$ZO_BENCH_DIR/store_bench.json"
fi
