#!/bin/sh
# Installs what is missing, then configures and builds into build/ (or $R13_BUILD_DIR).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${R13_BUILD_DIR:-$here/build}

"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" ${R13_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "$(nproc)"
