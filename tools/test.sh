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

# The Windows cross build, its tests run under wine on a virtual screen.
tools/windows-test.sh
