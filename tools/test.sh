#!/usr/bin/env bash
# Installs what is missing, builds tramkel and runs every test suite under CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh test
cmake --workflow --preset default
# Everything again with each compiler warning an error: the build fails rather than warns.
cmake --preset werror
cmake --build --preset werror
# The core again under AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded fuzz run.
cmake --workflow --preset asan
cmake --workflow --preset fuzz

# The Windows cross build, its tests run under wine. One wineserver serves the whole test run,
# so that each test program starts quickly; it is stopped when the run ends, however it ends.
# The prefix is the one the test preset "windows" names. It is set up before the tests: the
# helper processes wine starts with a prefix would otherwise keep the first test's output open.
export WINEPREFIX="$PWD/build/windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
wineserver -p >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot --init >/dev/null 2>&1
cmake --workflow --preset windows
