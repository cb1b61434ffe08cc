#!/usr/bin/env bash
# The detailed map beside the default page and a bare-canvas floor page of the same points, for
# pocket-query-style files of 10,000 and 50,000 caches, in one headless Chromium: time until
# drawn, one zoom step, one pan, renderer memory, longest task. Needs the default build with its
# browser tests set up (cmake --build --preset default and
# ctest --test-dir build/default -R browser_npm_ci).
#
# Usage: bench/detailed_load.sh [--runs N] [--before REV] [CACHES...]
#        (default: 3 runs, 10000 50000)
exec "$(dirname "$0")/browser_bench.sh" detailed_load.js 3 "10000 50000" "$@"
