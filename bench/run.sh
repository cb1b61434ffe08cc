#!/usr/bin/env bash
# Builds the benchmark (Release), generates pocket-query-style files of 1,000, 10,000 and
# 100,000 caches in a temporary folder, and prints tramkel's export run beside the bare pugixml
# walk as a Markdown table.
#
# Usage: bench/run.sh [--runs N] [CACHES...]      (default: 5 runs, 1000 10000 100000)
# BENCH_TMPDIR chooses where the files go (default: $TMPDIR or /tmp); they are removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5
if [ "${1:-}" = "--runs" ]; then
    runs=$2
    shift 2
fi
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000 100000)

tools/install-deps.sh run >&2
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTRAMKEL_BUILD_TESTS=OFF -DTRAMKEL_BUILD_WINDOW=OFF -DTRAMKEL_BUILD_BENCHMARKS=ON >&2
cmake --build "$build" -j2 --target tramkel-bench tramkel-bench-generate >&2

# A cache takes about 7 KB, and each run writes POI rows of about 0.5 KB per cache.
largest=0
for caches in "${sizes[@]}"; do
    [ "$caches" -gt "$largest" ] && largest=$caches
done
parent=${BENCH_TMPDIR:-${TMPDIR:-/tmp}}
needed_kb=$(( largest * 8 * 3 / 2 ))
free_kb=$(df -Pk "$parent" | awk 'NR == 2 { print $4 }')
if [ "$free_kb" -lt "$needed_kb" ]; then
    echo "Not enough disk in $parent: $(( needed_kb / 1024 )) MB needed," \
        "$(( free_kb / 1024 )) MB free. Set BENCH_TMPDIR or pass smaller sizes." >&2
    exit 1
fi
work=$(mktemp -d "$parent/tramkel-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "| caches | file MB | tramkel s | baseline s | ratio | tramkel MB/s | peak RSS tramkel MB | peak RSS baseline MB | peak/file | CPU ratio |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for caches in "${sizes[@]}"; do
    gpx="$work/pq-$caches.gpx"
    "$build/bench/tramkel-bench-generate" "$caches" "$gpx"
    "$build/bench/tramkel-bench" --runs "$runs" --work "$work" "$gpx"
    rm -f "$gpx"
done
