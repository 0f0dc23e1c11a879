#!/bin/sh
# Takes the manual's pictures of Varnel's dialog again: builds r13host, Varnel and the sample
# plug-ins, runs the real host with the real Varnel on a fresh copy of the staged tree, off
# screen, through plugins/Varnel/manual/pictures.r13script (and pictures-de.r13script with
# --lang de), and writes the PNGs into plugins/Varnel/manual/images/, where the manual's
# build embeds them. Run it whenever the dialog's look changes, then look at the pictures
# and commit them.
#
# The pictures are taken on the off-screen screen that pictures-screen.json describes: two
# device pixels to the point, so that they stay sharp on paper, and large enough that the
# dialog opens at its own size.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${R13_BUILD_DIR:-$here/build}
manual="$here/plugins/Varnel/manual"
images="$manual/images"

"$here/scripts/build.sh" demo_tree

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$images"

# pictures SCRIPT [OPTION...]: one run of the host on its own copy of the staged tree,
# since the script commits.
pictures() {
    script=$1
    shift
    rm -rf "$work/tree" "$work/shots"
    cp -a "$build/stage" "$work/tree"
    mkdir "$work/shots"
    # Screenshots land in the folder the host runs in.
    if ! (cd "$work/shots" && QT_QPA_PLATFORM="offscreen:configfile=$manual/pictures-screen.json" \
            "$work/tree/startup/r13host" --startup "$work/tree/startup" --user "$work/tree/user" \
            "$@" --script "$manual/$script" >"$work/console.txt" 2>&1); then
        cat "$work/console.txt" >&2
        echo "manual-pictures: $script failed" >&2
        exit 1
    fi
    for shot in "$work/shots"/*.png; do
        cp "$shot" "$images/"
        echo "  $images/$(basename "$shot")"
    done
}

echo "Pictures of the dialog:"
pictures pictures.r13script
pictures pictures-de.r13script --lang de
