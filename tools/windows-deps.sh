#!/usr/bin/env bash
# Builds the libraries of the Windows cross build into a prefix of their own: pugixml from
# Debian's source package (the same version and patches as the build machine's libpugixml-dev)
# and GoogleTest from /usr/src/googletest. Nothing under /etc is changed: the source list lives
# in a temporary folder. Runs again only when the prefix lacks a library.
# Usage: tools/windows-deps.sh [PREFIX]   (default: build/windows-deps)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
prefix="$(realpath -m "${1:-$root/build/windows-deps}")"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"

have_pugixml() { [ -f "$prefix/lib/cmake/pugixml/pugixml-config.cmake" ]; }
have_gtest() { [ -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ]; }
have_pugixml && have_gtest && exit 0

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# apt fetches as the unprivileged _apt user, which must be able to enter the folder.
chmod 755 "$work"

cross_build() {  # source folder, build folder, extra CMake arguments...
    local source="$1" build="$2"
    shift 2
    cmake -S "$source" -B "$build" -G Ninja --log-level=WARNING \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
    cmake --build "$build" -j2
    cmake --install "$build" >/dev/null
}

if ! have_pugixml; then
    # The machine's binary package sources, turned into source package sources.
    mkdir -p "$work/sources" "$work/lists/partial" "$work/cache/archives/partial"
    : >"$work/none.list"
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -e "$file" ] || continue
        sed 's/^Types:.*\bdeb\b.*$/Types: deb-src/' "$file" >"$work/sources/$(basename "$file")"
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -e "$file" ] || continue
        sed -n 's/^deb \(.*\)$/deb-src \1/p' "$file" >"$work/sources/$(basename "$file")"
    done
    apt=(apt-get -q -o Dir::Etc::SourceList="$work/none.list"
        -o Dir::Etc::SourceParts="$work/sources" -o Dir::State::Lists="$work/lists"
        -o Dir::Cache="$work/cache")
    echo "Fetching the pugixml source package"
    "${apt[@]}" update >/dev/null
    (cd "$work" && "${apt[@]}" source pugixml >/dev/null)
    source_dir="$(find "$work" -maxdepth 1 -type d -name 'pugixml-*' | head -n 1)"
    [ -n "$source_dir" ] || { echo "apt-get source pugixml gave no source tree" >&2; exit 1; }
    echo "Building pugixml for Windows into $prefix"
    cross_build "$source_dir" "$work/build-pugixml" -DPUGIXML_BUILD_TESTS=OFF
fi

if ! have_gtest; then
    echo "Building GoogleTest for Windows into $prefix"
    cross_build /usr/src/googletest "$work/build-googletest" -DINSTALL_GTEST=ON
fi
