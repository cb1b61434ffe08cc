#!/usr/bin/env bash
# Installs the build into a staging folder as `cmake --install` does for a system, runs the
# installed tramkel-export and validates the desktop entry, the AppStream file and the manual
# pages. Usage: install_test.sh BUILD_DIR VERSION FIXTURE
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/common.sh"
build="$1" version="$2" fixture="$3"
need desktop-file-validate desktop-file-utils
need appstreamcli appstream
need dpkg-parsechangelog dpkg-dev

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
check_files "$stage/usr" "$here/installed_files.txt"
[ -z "$(find "$stage" -mindepth 1 -maxdepth 1 ! -name usr)" ] || fail "files outside /usr"

check_export "$stage/usr/bin/tramkel-export" "$fixture" "$work"
[ "$(QT_QPA_PLATFORM=offscreen "$stage/usr/bin/tramkel" --version)" = "tramkel $version" ] ||
    fail "tramkel --version does not say $version"
QT_QPA_PLATFORM=offscreen "$stage/usr/bin/tramkel" --help | grep -q '\[FILE\.\.\.\]' ||
    fail "tramkel --help does not say that it takes several files"

desktop="$stage/usr/share/applications/tramkel.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=tramkel %F' "$desktop" || fail "the entry does not hand the files to tramkel"
grep -qx 'MimeType=application/gpx+xml;' "$desktop" || fail "the entry opens no GPX files"

metainfo="$stage/usr/share/metainfo/org.example.tramkel.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
# Offline validation cannot tell an address that leads nowhere; a host of the names reserved for
# examples never does.
! grep -Eq '(https?://|@)([a-z0-9-]+\.)*example\.(org|com|net)' "$metainfo" ||
    fail "$metainfo names an address that does not exist"
newest="$(grep -m1 -o '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)"
[ "$newest" = "$version" ] || fail "the newest release in $metainfo is $newest, not $version"

gzip -dc "$stage/usr/share/doc/tramkel/changelog.gz" >"$work/changelog"
newest="$(dpkg-parsechangelog --file "$work/changelog" --show-field Version)" ||
    fail "the changelog does not parse"
[ "$newest" = "$version" ] || fail "the newest changelog entry is $newest, not $version"

for page in tramkel-export tramkel; do
    text="$(gzip -dc "$stage/usr/share/man/man1/$page.1.gz")"
    grep -q "^\.TH TRAMKEL" <<<"$text" || fail "$page.1 is no manual page"
    grep -q "$version" <<<"$text" || fail "$page.1 names no version"
done
gzip -dc "$stage/usr/share/man/man1/tramkel-export.1.gz" | grep -q -- 'serve' ||
    fail "tramkel-export.1 lacks the options of --help"
echo "installed and validated"
