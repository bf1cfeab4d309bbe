#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for SECONDS each (default 60), one after another.
# Each target keeps a growing corpus in BUILD/corpus/NAME, seeded from fuzz/seeds/NAME when
# that folder exists; crashes are written to BUILD/crashes/NAME. Exits non-zero when any
# target found a fault.
set -uo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [SECONDS]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)

targets=$(find "$build/fuzz" -maxdepth 1 -type f -name '*_fuzz' -perm -u+x 2>/dev/null | sort)
if [ -z "$targets" ]; then
    echo "run.sh: no fuzz targets in $build/fuzz (configure with -DZO_FUZZ=ON and build first)" >&2
    exit 2
fi

failed=0
for target in $targets; do
    name=$(basename "$target")
    seed_name=${name%_fuzz}
    corpus="$build/corpus/$seed_name"
    crashes="$build/crashes/$seed_name"
    mkdir -p "$corpus" "$crashes"
    seeds=()
    if [ -d "$here/seeds/$seed_name" ]; then seeds=("$here/seeds/$seed_name"); fi
    echo "== $name: $seconds s"
    if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
            -artifact_prefix="$crashes/" "$corpus" "${seeds[@]}" 2>"$build/$name.log"; then
        echo "!! $name found a fault; see $build/$name.log and $crashes/" >&2
        failed=1
    else
        grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$build/$name.log" | sed 's/^/   /'
    fi
done
exit $failed
