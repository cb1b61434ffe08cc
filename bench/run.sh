#!/usr/bin/env bash
# Builds the benchmark (Release), generates pocket-query-style files of 1,000, 10,000 and
# 100,000 caches in a temporary folder, and prints tramkel's export run beside the bare pugixml
# walk as a Markdown table.
#
# Usage: bench/run.sh [--runs N] [--before REV] [CACHES...]
#        (default: 5 runs, 1000 10000 100000)
# --before REV builds the benchmark of git revision REV as well (from a copy of its tree in the
# temporary folder) and times its export run in the same rounds, so that one table shows an
# earlier version and this one beside the same baseline; its POI rows must be the same.
# BENCH_TMPDIR chooses where the files go (default: $TMPDIR or /tmp); they are removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5
before=""
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs=$2; shift 2 ;;
        --before) before=$2; shift 2 ;;
        *) break ;;
    esac
done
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

header="| caches | file MB | tramkel s | baseline s | ratio | tramkel MB/s | peak RSS tramkel MB | peak RSS baseline MB | peak/file | CPU ratio |"
rule="|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
before_arguments=()
if [ -n "$before" ]; then
    mkdir "$work/before-source"
    git archive "$before" | tar -x -C "$work/before-source"
    cmake -S "$work/before-source" -B "$work/before-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DTRAMKEL_BUILD_TESTS=OFF -DTRAMKEL_BUILD_WINDOW=OFF -DTRAMKEL_BUILD_BENCHMARKS=ON >&2
    cmake --build "$work/before-build" -j2 --target tramkel-bench >&2
    before_arguments=(--before "$work/before-build/bench/tramkel-bench")
    header="$header before s | before ratio | peak RSS before MB | before CPU ratio |"
    rule="$rule---:|---:|---:|---:|"
fi

echo "$header"
echo "$rule"
for caches in "${sizes[@]}"; do
    gpx="$work/pq-$caches.gpx"
    "$build/bench/tramkel-bench-generate" "$caches" "$gpx"
    "$build/bench/tramkel-bench" --runs "$runs" --work "$work" "${before_arguments[@]}" "$gpx"
    rm -f "$gpx"
done
