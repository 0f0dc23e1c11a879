#!/bin/sh
# Formats every C and C++ source of the project in place with the committed .clang-format;
# with --check, changes nothing and fails listing each file that is not formatted.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
files=$(git ls-files '*.c' '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    # shellcheck disable=SC2086
    clang-format --dry-run --Werror $files
else
    # shellcheck disable=SC2086
    clang-format -i $files
fi
