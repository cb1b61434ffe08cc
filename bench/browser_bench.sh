#!/usr/bin/env bash
# What the browser benchmarks share: the programs built, the browser tests' packages set up,
# generated pocket-query-style files, and the Node.js script that measures them run with the
# build's addresses and Chromium.
#
# Usage: bench/browser_bench.sh SCRIPT RUNS "SIZES" [--runs N] [--before REV] [CACHES...]
#        SCRIPT is the measuring script in bench/; RUNS and SIZES are its defaults.
#        --before REV builds tramkel-export of git revision REV as well (from a copy of its tree
#        in the temporary folder) and hands it to the script, which measures its pages in the
#        same rounds (TRAMKEL_EXPORT_BEFORE).
set -euo pipefail
cd "$(dirname "$0")/.."

script=$1
runs=$2
read -r -a sizes <<<"$3"
shift 3
before=""
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs=$2; shift 2 ;;
        --before) before=$2; shift 2 ;;
        *) break ;;
    esac
done
[ $# -eq 0 ] || sizes=("$@")

build=build/default
cmake --build --preset default --target tramkel-export tramkel-bench-generate >&2
[ -d "$build/tests/browser/node_modules" ] ||
    ctest --test-dir "$build" -R browser_npm_ci --output-on-failure >&2
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tramkel-page-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export TRAMKEL_EXPORT_BEFORE=""
if [ -n "$before" ]; then
    mkdir "$work/before-source"
    git archive "$before" | tar -x -C "$work/before-source"
    cmake -S "$work/before-source" -B "$work/before-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DTRAMKEL_BUILD_TESTS=OFF -DTRAMKEL_BUILD_WINDOW=OFF -DTRAMKEL_BUILD_BENCHMARKS=OFF >&2
    cmake --build "$work/before-build" -j4 --target tramkel-export >&2
    TRAMKEL_EXPORT_BEFORE=$work/before-build/src/tramkel-export
fi

files=()
for caches in "${sizes[@]}"; do
    "$build/bench/tramkel-bench-generate" "$caches" "$work/$caches.gpx"
    files+=("$work/$caches.gpx")
done

# Chromium keeps its crash reports and settings per user: here they go with the files.
XDG_CONFIG_HOME=$work/config \
XDG_CACHE_HOME=$work/cache \
NODE_PATH=$build/tests/browser/node_modules \
TRAMKEL_EXPORT=$build/src/tramkel-export \
TRAMKEL_DETAILED_LIBRARY=$(cache TRAMKEL_DETAILED_LIBRARY_JS) \
TRAMKEL_DETAILED_SCRIPT=$(cache TRAMKEL_DETAILED_SCRIPT) \
TRAMKEL_CHROMIUM=$(cache TRAMKEL_CHROMIUM) \
TRAMKEL_OPENLAYERS_DIR=$(cache TRAMKEL_OPENLAYERS_DIR) \
TRAMKEL_OPENLAYERS_URL=$(cache TRAMKEL_OPENLAYERS_URL) \
TRAMKEL_MARKER_IMAGES_URL=$(cache TRAMKEL_MARKER_IMAGES_URL) \
TRAMKEL_OSM_LAYERS_URL=$(cache TRAMKEL_OSM_LAYERS_URL) \
TRAMKEL_BANNER_SITE=$(cache TRAMKEL_BANNER_SITE) \
    node "bench/$script" "$runs" "${files[@]}"
