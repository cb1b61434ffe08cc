#!/usr/bin/env bash
# The Windows installer under wine: a silent install into a folder of its own, the installed
# tramkel-export.exe exporting the fixture, "Open with" for .gpx registered for the user, and a
# silent uninstall that takes away everything the install brought.
# Usage: windows_installer_test.sh INSTALLER FIXTURE
set -euo pipefail
source "$(dirname "$0")/common.sh"
installer="$1"
fixture="$2"
need wine wine

scratch="$(mktemp -d)"
# The installer's shortcuts would make wine's menu builder write menu entries and icons for the
# desktop of the user who runs the test; it is stopped, and the desktop's folders are the
# test's own, so that a run that starts it all the same leaves nothing in the home folder and
# is seen below.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
folder="C:\\tramkel-installer-test-$$"
unix_folder="$(winepath -u "$folder" 2>/dev/null)"
cleanup() {
    rm -rf "$scratch" "$unix_folder"
    wine reg delete 'HKCU\Software\Classes\tramkel.gpx' /f >/dev/null 2>&1 || true
    wine reg delete 'HKCU\Software\Classes\Applications\tramkel.exe' /f >/dev/null 2>&1 || true
}
trap cleanup EXIT

registry() {  # key: prints the key's default value or fails
    wine reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p' | grep .
}

# NSIS takes /D= last and unquoted.
wine "$installer" /S "/D=$folder" || fail "the installer failed"
for file in tramkel.exe tramkel-export.exe LICENSE.txt uninstall.exe; do
    [ -f "$unix_folder/$file" ] || fail "$file was not installed into $unix_folder"
done
start_menu="$(winepath -u 'C:\users')"
shortcut="$(find "$start_menu" -path '*Start Menu/Programs/tramkel.lnk' | head -n 1)"
[ -n "$shortcut" ] || fail "no Start-menu entry"
send_to="$(find "$start_menu" -path '*/SendTo/tramkel.lnk' | head -n 1)"
[ -n "$send_to" ] || fail "no \"Send to\" entry"

command="$(registry 'HKCU\Software\Classes\tramkel.gpx\shell\open\command')" ||
    fail "no open command for the GPX files' entry"
[ "$command" = "\"$folder\\tramkel.exe\" \"%1\"" ] || fail "open command: $command"
wine reg query 'HKCU\Software\Classes\.gpx\OpenWithProgids' /v tramkel.gpx >/dev/null 2>&1 ||
    fail "tramkel is not among the programs that open .gpx files"
wine reg query 'HKCU\Software\Classes\tramkel.gpx\shell\open' /v MultiSelectModel 2>/dev/null |
    tr -d '\r' | grep -q 'REG_SZ *Player$' || fail "the open verb takes no selection of files"

# The installed command-line program, run as a user would run it.
out="$scratch/out"
mkdir -p "$out"
said="$(wine "$folder\\tramkel-export.exe" --dir "$(winepath -w "$out")" --lang en \
    "$(winepath -w "$fixture")" | tr -d '\r')" || fail "the installed tramkel-export.exe failed"
[ "$said" = "2 Waypoint(s) exported." ] || fail "the installed tramkel-export.exe said: $said"
grep -q $'^50.25\t8.3\t' "$out/gpx.txt" || fail "no POI row for GC2 in $out/gpx.txt"
# A zip beside a GPX file, as a pocket query comes: the same two caches, read once.
cp "$fixture" "$scratch/1234567_Test.gpx"
(cd "$scratch" && zip -q 1234567_Test.zip 1234567_Test.gpx)
said="$(wine "$folder\\tramkel-export.exe" --dir "$(winepath -w "$out")" --lang en \
    "$(winepath -w "$scratch/1234567_Test.zip")" "$(winepath -w "$fixture")" | tr -d '\r')" ||
    fail "the installed tramkel-export.exe failed on a zip"
[ "$said" = "2 Waypoint(s) exported. 2 files read, 2 duplicate(s) merged." ] ||
    fail "the installed tramkel-export.exe said of a zip and a file: $said"

# The uninstaller copies itself away and ends at once; its copy removes the folder.
wine "$unix_folder/uninstall.exe" /S || fail "the uninstaller failed"
for _ in $(seq 1 60); do
    [ -e "$unix_folder" ] || break
    sleep 0.5
done
[ ! -e "$unix_folder" ] || fail "left behind: $(cd "$unix_folder" && ls -A)"
[ ! -e "$shortcut" ] || fail "the Start-menu entry is left"
[ ! -e "$send_to" ] || fail "the \"Send to\" entry is left"
! registry 'HKCU\Software\Classes\tramkel.gpx\shell\open\command' >/dev/null ||
    fail "the GPX files' entry is left"
! wine reg query 'HKCU\Software\Classes\Applications\tramkel.exe' >/dev/null 2>&1 ||
    fail "the application entry is left"
! wine reg query 'HKCU\Software\Classes\.gpx\OpenWithProgids' /v tramkel.gpx >/dev/null 2>&1 ||
    fail "tramkel is still among the programs for .gpx files"
desktop_files="$(find "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" -mindepth 1 2>/dev/null || true)"
[ -z "$desktop_files" ] || fail "wine wrote for the desktop: $desktop_files"
echo "installed, exported and removed"
