#!/usr/bin/env bash
# Packs the build as a Debian package, checks its control fields and contents, unpacks it and
# runs its tramkel-export, and asks apt whether it would install here.
# Usage: deb_test.sh BUILD_DIR VERSION FIXTURE
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/common.sh"
build="$1" version="$2" fixture="$3"
need dpkg-shlibdeps dpkg-dev
need file file

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work/pack" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
deb="$work/pack/tramkel_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack wrote: $(ls "$work/pack")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = tramkel ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends="$(field Depends)"
# Versioned library dependencies are dpkg-shlibdeps' work, not a list kept by hand.
for library in libc6 libstdc++6 libpugixml1v5 libqt6widgets6 libqt6gui6 libqt6core6; do
    [[ ", $depends" == *", $library (>= "* ]] || fail "Depends lacks $library: $depends"
done
# The window's dialogs speak German through Qt's own translations, which no binary links.
[[ ", $depends," == *", qt6-translations-l10n,"* ]] || fail "Depends lacks Qt's translations: $depends"
grep -q "GPX" <<<"$(field Description)" || fail "Description: $(field Description)"

contents="$(dpkg-deb --contents "$deb")"
if grep -v ' root/root ' <<<"$contents" | grep -q .; then
    fail "files not owned by root"
fi
grep -q ' \./usr/local' <<<"$contents" && fail "files under /usr/local"
dpkg-deb --extract "$deb" "$work/root"
check_files "$work/root/usr" "$here/installed_files.txt"
for program in tramkel tramkel-export; do
    file -b "$work/root/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
done
check_export "$work/root/usr/bin/tramkel-export" "$fixture" "$work"

simulated="$(apt-get install --simulate --no-install-recommends "$deb" 2>&1)" ||
    { echo "$simulated" >&2; fail "apt-get would not install $(basename "$deb")"; }
grep -q '^Inst tramkel ' <<<"$simulated" || { echo "$simulated" >&2; fail "apt-get installs no tramkel"; }
echo "packed and checked: $(basename "$deb")"
