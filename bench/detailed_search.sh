#!/usr/bin/env bash
# The detailed map's search over pocket-query-style files of 10,000 and 50,000 caches beside a
# plain substring search of the same names, in one headless Chromium. Needs the default build
# with its browser tests set up (as bench/detailed_load.sh).
#
# Usage: bench/detailed_search.sh [--runs N] [CACHES...]      (default: 3 runs, 10000 50000)
exec "$(dirname "$0")/browser_bench.sh" detailed_search.js 3 "10000 50000" "$@"
