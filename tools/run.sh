#!/usr/bin/env bash
# Installs what is missing, builds tramkel and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh run
cmake --preset default >/dev/null
cmake --build --preset default
exec build/default/src/app/window/tramkel
