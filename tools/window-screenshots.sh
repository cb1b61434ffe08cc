#!/usr/bin/env bash
# Takes the README's pictures of the window on Linux: a copy of the built tramkel, unpacked in
# a folder of its own, on a virtual screen (Xvfb) with a window manager to draw the frame; in
# German as it opens, and in English ready to create with the detailed map ticked.
# Writes docs/window-de.png and docs/window-en.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=/tmp/wshot

shoot() {  # picture, then what to do once the window is up, then tramkel's arguments...
    local picture="$1" actions="$2"
    shift 2
    "$scratch/opt-tramkel/tramkel" "$@" &
    local process=$! window=""
    for _ in $(seq 1 60); do
        window="$(xdotool search --onlyvisible --name '^tramkel$' 2>/dev/null | head -n 1)" &&
            [ -n "$window" ] && break
        sleep 0.5
    done
    [ -n "$window" ] || { echo "tramkel's window did not appear" >&2; kill "$process"; return 1; }
    sleep 1
    [ -z "$actions" ] || { eval "$actions"; sleep 1; }
    # The frame with the window: the manager's parent of the window.
    import -window "$(xdotool getwindowfocus -f)" -frame "$picture"
    kill "$process"
    wait "$process" 2>/dev/null || true
}

# The second half, on the virtual screen.
if [ "${1:-}" = "--on-screen" ]; then
    openbox &
    sleep 1
    shoot docs/window-de.png ""
    # The focus starts on "deutsch"; the arrow key selects "english" as a click would. Then the
    # folder and the layer title are typed, and the detailed map is ticked.
    shoot docs/window-en.png '
        xdotool key Right Tab Tab Tab Tab ctrl+a
        xdotool type "/tmp/karten"
        xdotool key Tab Tab Tab Tab space
        xdotool key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab ctrl+a
        xdotool type "Frankfurt"' /tmp/karten/caches.gpx
    exit 0
fi

tools/install-deps.sh screenshots
cmake --build --preset default --target tramkel
rm -rf "$scratch" /tmp/karten
mkdir -p "$scratch/opt-tramkel" /tmp/karten
cp build/default/src/app/window/tramkel "$scratch/opt-tramkel/"
cp tests/packaging/fixtures/two-caches.gpx /tmp/karten/caches.gpx
HOME="$scratch" xvfb-run -a -s "-screen 0 1024x768x24" "$0" --on-screen
rm -rf "$scratch" /tmp/karten
echo "docs/window-de.png docs/window-en.png"
