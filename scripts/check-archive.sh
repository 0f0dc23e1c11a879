#!/bin/sh
# Checks that an archive holds every path named after it, and fails naming the archive and
# each path it lacks:
#   check-archive.sh ARCHIVE PATH...   (paths inside the archive: Varnel/res/banner.tif)
set -eu
if [ $# -lt 2 ]; then
    echo "usage: check-archive.sh ARCHIVE PATH..." >&2
    exit 2
fi
archive=$1
shift
if [ ! -f "$archive" ]; then
    echo "check-archive.sh: no archive $archive" >&2
    exit 1
fi
if ! listing=$(cmake -E tar tf "$archive" 2>&1); then
    echo "check-archive.sh: cannot read $archive: $listing" >&2
    exit 1
fi
missing=0
for path in "$@"; do
    if ! printf '%s\n' "$listing" | grep -Fxq -- "$path"; then
        echo "check-archive.sh: $archive lacks $path" >&2
        missing=1
    fi
done
exit $missing
