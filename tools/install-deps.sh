#!/usr/bin/env bash
# Installs the Debian 12 packages that tramkel needs and the machine lacks.
# Usage: tools/install-deps.sh run|test|windows|package|screenshots
#        (test includes windows and package; screenshots adds what tools/windows-screenshots.sh uses)
set -euo pipefail

# libjs-openlayers: the single-file page carries its OpenLayers, built into tramkel; Node.js
# and uglifyjs make the detailed page's OpenLayers from it; node-dompurify: the detailed map
# carries DOMPurify, the sanitizer of the listings' HTML.
# libzip-dev reads pocket queries' zips; zip and unzip make and read the tests' and the
# benchmark's.
packages=(g++ cmake ninja-build pkg-config libpugixml-dev libzip-dev zip unzip libcpp-httplib-dev
    libutfcpp-dev qt6-base-dev qt6-qpa-plugins fonts-dejavu-core help2man libjs-openlayers nodejs
    uglifyjs node-dompurify)
# Qt's own texts in German, for the buttons and labels of its standard dialogs.
packages+=(qt6-translations-l10n)
# zlib packs the listings and rows a detailed single file carries.
packages+=(zlib1g-dev)
# The Windows cross build and wine to test it; dpkg-dev unpacks the source packages and
# googletest brings GoogleTest's source (see tools/windows-deps.sh); icoutils makes the programs'
# icon and reads it back; nsis builds the installer; xvfb lends the window's tests a display, and
# fonts-wine the fonts Windows programs expect (Tahoma, and Marlett for window frames).
windows=(g++-mingw-w64-x86-64-posix wine wine64 dpkg-dev googletest libz-mingw-w64-dev icoutils
    nsis xvfb xauth fonts-wine)
# The Debian package: dpkg-shlibdeps finds the libraries the programs need.
package=(dpkg-dev file)
case "${1:-test}" in
    run) packages+=(xdg-utils) ;;
    test)
        # libxml2 is the conforming parser the tests and the fuzzer hold tramkel's verdicts to.
        # locales: a German locale, whose decimal separator is a comma, for the number tests.
        packages+=(libgtest-dev libxml2-dev nodejs chromium clang-14 libclang-rt-14-dev
            desktop-file-utils appstream locales "${windows[@]}" "${package[@]}")
        # Debian's nodejs comes without npm; other builds of Node.js bring their own.
        command -v npm >/dev/null || packages+=(npm)
        ;;
    windows) packages+=("${windows[@]}") ;;
    screenshots) packages+=("${windows[@]}" xdotool imagemagick openbox) ;;
    package) packages+=("${package[@]}") ;;
    *) echo "usage: $0 run|test|windows|package|screenshots" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "${1:-test}" = test ] && ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
    echo "Generating the locale de_DE.UTF-8"
    $sudo localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi
