#!/usr/bin/env bash
# Installs what is missing, builds tramkel for release and packs it as a Debian package:
# build/package/tramkel_VERSION_ARCH.deb, to install with `apt install ./build/package/tramkel_…deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh package
cmake --workflow --preset package
