#!/usr/bin/env bash
# Installs what is missing, builds tramkel and runs every test suite under CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh test
cmake --workflow --preset default
# The core again under AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded fuzz run.
cmake --workflow --preset asan
cmake --workflow --preset fuzz
