# Shared by the packaging tests: checks that end the test with a message.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

need() {  # program, the Debian package that brings it
    command -v "$1" >/dev/null || fail "$1 is missing (Debian package $2; tools/install-deps.sh test)"
}

# Runs an installed tramkel-export over the fixture and checks what it wrote and said.
check_export() {  # tramkel-export, fixture, scratch folder
    local out="$3/out"
    mkdir -p "$out"
    local said
    said="$("$1" --dir "$out" --lang en "$2")" || fail "$1 failed"
    [ "$said" = "2 Waypoint(s) exported." ] || fail "$1 said: $said"
    grep -q $'^50.25\t8.3\t' "$out/gpx.txt" || fail "no POI row for GC2 in $out/gpx.txt"
    grep -q "gpx.txt" "$out/gpx.html" || fail "the page does not load its POI file"
}

# The files below a prefix, one a line relative to it, sorted; against the expected list.
check_files() {  # prefix folder, expected list
    local got
    got="$(cd "$1" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)"
    diff <(LC_ALL=C sort "$2") <(echo "$got") >&2 || fail "the installed files differ (- expected, + got)"
}
