#!/bin/sh
# Installs what is missing, then configures and builds into build/ (or $R13_BUILD_DIR):
# everything, or only the targets named as arguments.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${R13_BUILD_DIR:-$here/build}

"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" ${R13_CMAKE_ARGS:-} >/dev/null
if [ $# -gt 0 ]; then
    for target in "$@"; do
        cmake --build "$build" -j "$(nproc)" --target "$target"
    done
else
    cmake --build "$build" -j "$(nproc)"
fi
