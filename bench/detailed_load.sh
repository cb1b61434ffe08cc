#!/usr/bin/env bash
# The detailed map beside the default page and a bare-canvas floor page of the same points, for
# pocket-query-style files of 10,000 and 50,000 caches, in one headless Chromium: time until
# drawn, one zoom step, one pan, renderer memory, longest task. Needs the default build with its
# browser tests set up (cmake --build --preset default and
# ctest --test-dir build/default -R browser_npm_ci).
#
# Usage: bench/detailed_load.sh [--runs N] [CACHES...]      (default: 3 runs, 10000 50000)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=3
if [ "${1:-}" = "--runs" ]; then
    runs=$2
    shift 2
fi
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 50000)

build=build/default
cmake --build --preset default --target tramkel-export tramkel-bench-generate >&2
[ -d "$build/tests/browser/node_modules" ] ||
    ctest --test-dir "$build" -R browser_npm_ci --output-on-failure >&2
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tramkel-detailed-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
files=()
for caches in "${sizes[@]}"; do
    "$build/bench/tramkel-bench-generate" "$caches" "$work/$caches.gpx"
    files+=("$work/$caches.gpx")
done

NODE_PATH=$build/tests/browser/node_modules \
TRAMKEL_EXPORT=$build/src/tramkel-export \
TRAMKEL_CHROMIUM=$(cache TRAMKEL_CHROMIUM) \
TRAMKEL_OPENLAYERS_DIR=$(cache TRAMKEL_OPENLAYERS_DIR) \
TRAMKEL_OPENLAYERS_URL=$(cache TRAMKEL_OPENLAYERS_URL) \
TRAMKEL_MARKER_IMAGES_URL=$(cache TRAMKEL_MARKER_IMAGES_URL) \
TRAMKEL_OSM_LAYERS_URL=$(cache TRAMKEL_OSM_LAYERS_URL) \
TRAMKEL_BANNER_SITE=$(cache TRAMKEL_BANNER_SITE) \
    node bench/detailed_load.js "$runs" "${files[@]}"
