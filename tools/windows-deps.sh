#!/usr/bin/env bash
# Builds the libraries of the Windows cross build into a prefix of their own: pugixml, libzip and
# cpp-httplib from Debian's source packages (the same versions and patches as the build
# machine's -dev packages), GoogleTest from /usr/src/googletest. Nothing under /etc is changed:
# the source list lives in a temporary folder. Runs again only when the prefix lacks a library.
# Usage: tools/windows-deps.sh [PREFIX]   (default: build/windows-deps)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
prefix="$(realpath -m "${1:-$root/build/windows-deps}")"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"

have_pugixml() { [ -f "$prefix/lib/cmake/pugixml/pugixml-config.cmake" ]; }
have_httplib() { [ -f "$prefix/lib/pkgconfig/cpp-httplib.pc" ]; }
have_gtest() { [ -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ]; }
have_libzip() { [ -f "$prefix/lib/cmake/libzip/libzip-config.cmake" ]; }
have_pugixml && have_httplib && have_gtest && have_libzip && exit 0

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
apt=()

# The machine's binary package sources, turned into source package sources.
prepare_sources() {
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
        -o Dir::Cache="$work/cache" -o APT::Sandbox::User=root)
    "${apt[@]}" update >/dev/null
}

# Unpacks Debian's source package $1 (patches applied) and prints its folder.
debian_source() {
    [ ${#apt[@]} -gt 0 ] || prepare_sources
    mkdir -p "$work/$1"
    (cd "$work/$1" && "${apt[@]}" source "$1" >/dev/null 2>&1)
    local folder
    folder="$(find "$work/$1" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
    [ -n "$folder" ] || { echo "apt-get source $1 gave no source tree" >&2; exit 1; }
    echo "$folder"
}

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
    echo "Building pugixml for Windows into $prefix"
    cross_build "$(debian_source pugixml)" "$work/build-pugixml" -DPUGIXML_BUILD_TESTS=OFF
fi

if ! have_libzip; then
    # Over Debian's zlib for mingw-w64 (libz-mingw-w64-dev); tramkel reads deflated and stored
    # entries only, so no other compression, no encryption and none of the tools.
    echo "Building libzip for Windows into $prefix"
    cross_build "$(debian_source libzip)" "$work/build-libzip" \
        -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_COMMONCRYPTO=OFF \
        -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF \
        -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
fi

if ! have_httplib; then
    # Used as the single header it is upstream, without TLS or compression; the sockets come
    # from the system.
    echo "Installing cpp-httplib for Windows into $prefix"
    source_dir="$(debian_source cpp-httplib)"
    version="$(sed -n 's/^#define CPPHTTPLIB_VERSION "\(.*\)"/\1/p' "$source_dir/httplib.h")"
    install -D -m 644 "$source_dir/httplib.h" "$prefix/include/httplib.h"
    mkdir -p "$prefix/lib/pkgconfig"
    cat >"$prefix/lib/pkgconfig/cpp-httplib.pc" <<PC
prefix=$prefix
includedir=\${prefix}/include

Name: cpp-httplib
Description: A C++ HTTP server and client library (header only)
Version: ${version:-0}
Libs: -lws2_32
Cflags: -I\${includedir}
PC
fi

if ! have_gtest; then
    echo "Building GoogleTest for Windows into $prefix"
    cross_build /usr/src/googletest "$work/build-googletest" -DINSTALL_GTEST=ON
fi
