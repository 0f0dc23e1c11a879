#!/bin/sh
# Builds r13host and the plug-ins, lays out a fresh demo tree (start-up folder and
# writable start-up folder) and runs the demo tour on it.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${R13_BUILD_DIR:-$here/build}

"$here/scripts/build.sh"

# The tour changes files in the tree, so every run starts from a copy of the staged one.
tree="$build/demo-tree"
rm -rf "$tree"
cp -a "$build/stage" "$tree"

echo "Demo tree: $tree"
exec "$tree/startup/r13host" --headless --startup "$tree/startup" --user "$tree/user" \
    --script "$here/demo/tour.r13script"
