#!/usr/bin/env bash
# Times the export of several zipped pocket queries beside its floor: the export of the same GPX
# files unzipped plus unzip -p of the zips to /dev/null, which is what reading them costs at
# least. Peak memory is set beside that of exporting the largest file alone: the files are read
# one after the other, so several must cost no more memory than the largest.
#
# Usage: bench/zip_export.sh [--runs N] [FILES [CACHES]]   (default: 5 runs, 10 files of 1000)
# Prints a Markdown table of medians (wall seconds and peak resident MB, from GNU time) of runs
# taken in turn, so that a drift of the machine's speed falls on all three alike.
# BENCH_TMPDIR chooses where the files go (default: $TMPDIR or /tmp); they are removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5
if [ "${1:-}" = --runs ]; then
    runs=$2
    shift 2
fi
files=${1:-10}
caches=${2:-1000}

tools/install-deps.sh run >&2
command -v zip >/dev/null && command -v unzip >/dev/null ||
    { echo "zip and unzip are needed" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time) is needed" >&2; exit 1; }
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTRAMKEL_BUILD_TESTS=OFF -DTRAMKEL_BUILD_WINDOW=OFF -DTRAMKEL_BUILD_BENCHMARKS=ON >&2
cmake --build "$build" -j2 --target tramkel-export tramkel-bench-generate >&2
export_program="$build/src/tramkel-export"

work=$(mktemp -d "${BENCH_TMPDIR:-${TMPDIR:-/tmp}}/tramkel-zip-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
gpx_files=()
zip_files=()
for i in $(seq 1 "$files"); do
    # Pocket queries of neighbouring areas: caches of their own codes, each file a tenth of its
    # caches shared with the one before.
    name="$work/${i}000000_Query$i"
    "$build/bench/tramkel-bench-generate" --seed "$i" --first $(( (i - 1) * caches * 9 / 10 )) \
        "$caches" "$name.gpx"
    (cd "$work" && zip -q "$name.zip" "$(basename "$name.gpx")")
    gpx_files+=("$name.gpx")
    zip_files+=("$name.zip")
done
largest=$(ls -S "${gpx_files[@]}" | head -n 1)
mkdir "$work/zips" "$work/gpx" "$work/one"

# One run of "$@" under GNU time: "<wall s> <peak kB>".
measure() {
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" ||
        { cat "$work/err" >&2; exit 1; }
    cat "$work/time"
}
floor() {
    "$export_program" --dir "$work/gpx" "${gpx_files[@]}"
    for zip in "${zip_files[@]}"; do
        unzip -p "$zip" >/dev/null
    done
}
export -f floor
export export_program work

: >"$work/zips.txt"
: >"$work/floor.txt"
: >"$work/one.txt"
for _ in $(seq 1 "$runs"); do
    measure "$export_program" --dir "$work/zips" "${zip_files[@]}" >>"$work/zips.txt"
    # The floor's peak is that of its largest process, the export.
    measure bash -c "$(declare -p gpx_files zip_files); floor" >>"$work/floor.txt"
    measure "$export_program" --dir "$work/one" "$largest" >>"$work/one.txt"
done
cmp -s "$work/zips/gpx.txt" "$work/gpx/gpx.txt" ||
    { echo "the zips' POI file differs from the GPX files'" >&2; exit 1; }

median() {  # column $1 of file $2
    cut -d' ' -f"$1" "$2" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
zips_s=$(median 1 "$work/zips.txt")
floor_s=$(median 1 "$work/floor.txt")
one_s=$(median 1 "$work/one.txt")
zips_kb=$(median 2 "$work/zips.txt")
floor_kb=$(median 2 "$work/floor.txt")
one_kb=$(median 2 "$work/one.txt")
file_mb=$(du -cm "${gpx_files[@]}" | tail -n 1 | cut -f1)
zip_mb=$(du -cm "${zip_files[@]}" | tail -n 1 | cut -f1)

echo "$files files of $caches caches: $file_mb MB of GPX, $zip_mb MB zipped; medians of $runs runs"
echo
echo "| run | wall s | peak RSS MB | wall ratio | peak ratio |"
echo "|---|---:|---:|---:|---:|"
awk -v zs="$zips_s" -v fs="$floor_s" -v os="$one_s" -v zk="$zips_kb" -v fk="$floor_kb" \
    -v ok="$one_kb" 'BEGIN {
    printf "| the %s zips | %.2f | %.1f | %.3f (to the floor) | %.3f (to the largest alone) |\n",
        "'"$files"'", zs, zk / 1024, zs / fs, zk / ok
    printf "| floor: the GPX files + unzip -p | %.2f | %.1f | 1 | |\n", fs, fk / 1024
    printf "| the largest GPX file alone | %.2f | %.1f | | 1 |\n", os, ok / 1024
}'
