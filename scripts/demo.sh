#!/bin/sh
# The demo: installs what is missing, builds r13host, Varnel and the sample plug-ins, lays
# out a fresh demo tree (the start-up folder and the writable start-up folder, each with
# its plugins root) and starts r13host on it. Open Varnel from the Plugins menu.
# Without a display, it runs the guided tour off screen instead and writes a screenshot of
# each step into the build folder.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${R13_BUILD_DIR:-$here/build}

# Only what the demo runs; the tests are built by the test command.
"$here/scripts/build.sh" demo_tree

# Varnel renames files in the tree, so every run starts from a copy of the staged one.
tree="$build/demo-tree"
rm -rf "$tree"
cp -a "$build/stage" "$tree"
echo "Demo tree: $tree"

host="$tree/startup/r13host"
set -- --startup "$tree/startup" --user "$tree/user"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${R13_DEMO_TOUR:-}" ]; then
    echo "Starting r13host: choose Plugins > Varnel."
    exec "$host" "$@"
fi

shots="$build/demo-screenshots"
rm -rf "$shots"
mkdir -p "$shots"
echo "No display found: running the guided tour off screen (demo/tour.r13script)."
# Screenshots land in the folder the host runs in.
(cd "$shots" && QT_QPA_PLATFORM=offscreen "$host" "$@" --script "$here/demo/tour.r13script")
echo "Screenshots of each step of the tour:"
for shot in "$shots"/*.png; do
    echo "  $shot"
done
