#!/bin/sh
# Builds everything and runs every test.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${R13_BUILD_DIR:-$here/build}

"$here/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
