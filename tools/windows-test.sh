#!/usr/bin/env bash
# Builds the Windows programs and runs their tests under wine, as tools/test.sh does.
#
# One wineserver serves the whole test run, so that each test program starts quickly; it is
# stopped when the run ends, however it ends. The prefix is the one the test preset "windows"
# names. It is set up before the tests: the helper processes wine starts with a prefix would
# otherwise keep the first test's output open.
#
# Wine's desktop process, started with the first program and kept for a while after the last,
# draws on the display it found at its start. The whole run therefore gets one virtual screen:
# a desktop started without one would refuse the windows of the window's tests.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${TRAMKEL_WINDOWS_DISPLAY:-}" ]; then
    exec env TRAMKEL_WINDOWS_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
# winemenubuilder would answer the installer's shortcuts and the prefix's set-up with menu entries,
# icons and file associations in the home folder.
export WINEPREFIX="$PWD/build/windows/wine" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$WINEPREFIX"
wineserver -p >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot --init >/dev/null 2>&1
cmake --workflow --preset windows
