#!/usr/bin/env bash
# tramkel --help, --help-all and --version answer where no display is to be had (over SSH, in a script):
# Qt is told to draw on X11, and no display is named.
# Usage: text_without_display_test.sh PROGRAM VERSION
set -euo pipefail
program="$1" version="$2"
export QT_QPA_PLATFORM=xcb
unset DISPLAY WAYLAND_DISPLAY

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

said="$("$program" --version)" || fail "--version ended with $?"
[ "$said" = "tramkel $version" ] || fail "--version said: $said"
said="$("$program" -v)" || fail "-v ended with $?"
[ "$said" = "tramkel $version" ] || fail "-v said: $said"

said="$("$program" --help)" || fail "--help ended with $?"
grep -q -- '--version' <<<"$said" || fail "--help does not list --version: $said"
grep -q '\[FILE\.\.\.\]' <<<"$said" || fail "--help does not name the GPX files: $said"
said="$("$program" --help-all)" || fail "--help-all ended with $?"
grep -q -- '-platform' <<<"$said" || fail "--help-all does not list Qt's options: $said"
grep -q '\[FILE\.\.\.\]' <<<"$said" || fail "--help-all does not name the GPX files: $said"
echo "--help, --help-all and --version answered without a display"
