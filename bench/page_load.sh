#!/usr/bin/env bash
# Page size and time until the markers show in Chromium, for the two-file page over HTTP and the
# single-file page over HTTP and from disk, for pocket-query-style files of 1,000 and 10,000
# caches. Needs the default build with its browser tests set up (tools/test.sh, or
# cmake --build --preset default and ctest --test-dir build/default -R browser_npm_ci).
#
# Usage: bench/page_load.sh [--runs N] [CACHES...]      (default: 5 runs, 1000 10000)
exec "$(dirname "$0")/browser_bench.sh" page_load.js 5 "1000 10000" "$@"
