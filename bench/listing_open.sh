#!/usr/bin/env bash
# Opening a listing with 20 logs and a long HTML description on a map of 10,000 caches, 20 times,
# two files over HTTP and the single file from disk, in one headless Chromium: the median and the
# slowest open. Needs the default build with its browser tests set up (cmake --build --preset
# default and ctest --test-dir build/default -R browser_npm_ci).
#
# Usage: bench/listing_open.sh [--runs N] [CACHES...]      (default: 20 opens, 10000)
exec "$(dirname "$0")/browser_bench.sh" listing_open.js 20 "10000" "$@"
