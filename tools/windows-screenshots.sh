#!/usr/bin/env bash
# Takes the README's pictures of the Windows window: the real tramkel.exe under wine on a
# virtual screen (Xvfb), in German as it opens and in English ready to create.
# Writes docs/window-windows-de.png and docs/window-windows-en.png.
set -euo pipefail
cd "$(dirname "$0")/.."

# A prefix of its own, in which wine draws the windows' frames itself, as Windows would: the
# virtual screen has no window manager to draw them.
export WINEPREFIX="$PWD/build/windows/wine-screenshots" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
program='C:\Program Files\tramkel\tramkel.exe'

shoot() {  # picture, keys to press once the window is up, tramkel's arguments...
    local picture="$1" keys="$2"
    shift 2
    wine "$program" "$@" &
    local process=$! window=""
    for _ in $(seq 1 120); do
        window="$(xdotool search --name '^tramkel$' 2>/dev/null | head -n 1)" && [ -n "$window" ] && break
        sleep 0.5
    done
    [ -n "$window" ] || { echo "tramkel's window did not appear" >&2; kill "$process"; return 1; }
    sleep 2
    [ -z "$keys" ] || { xdotool key $keys; sleep 1; }
    import -window "$window" "$picture"
    kill "$process"
    wait "$process" 2>/dev/null || true
}

# The second half, on the virtual screen.
if [ "${1:-}" = "--on-screen" ]; then
    # The focus starts on "deutsch"; the arrow key selects "english" as a click would.
    shoot docs/window-windows-de.png ""
    shoot docs/window-windows-en.png Right 'C:\GPX\caches.gpx'
    wineserver -k
    exit 0
fi

tools/install-deps.sh screenshots
cmake --preset windows >/dev/null
cmake --build --preset windows --target tramkel
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wineserver -w
fi
# The fonts Windows brings and the window uses: Tahoma for the controls, Marlett for the frames.
# (This wine looks for them in the prefix only; fonts-wine has them.)
cp /usr/share/wine/fonts/tahoma*.ttf /usr/share/wine/fonts/marlett.ttf \
    "$WINEPREFIX/drive_c/windows/Fonts/"
# Where an installed tramkel and a user's GPX file would be.
mkdir -p "$WINEPREFIX/drive_c/Program Files/tramkel" "$WINEPREFIX/drive_c/GPX"
cp build/windows/src/app/win32/tramkel.exe "$WINEPREFIX/drive_c/Program Files/tramkel/"
cp tests/packaging/fixtures/two-caches.gpx "$WINEPREFIX/drive_c/GPX/caches.gpx"
xvfb-run -a -s "-screen 0 1024x768x24" "$0" --on-screen
echo "docs/window-windows-de.png docs/window-windows-en.png"
