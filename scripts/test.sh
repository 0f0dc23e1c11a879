#!/bin/sh
# Builds everything and runs every test: once as built for use, once more with
# AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer, where any report fails
# the test that caused it; then the SDK and the plug-ins built for Windows x64 and x86,
# under wine; then the same built for macOS x86-64 and arm64, joined into universal modules
# whose form is checked; then every platform's archive, each checked for what it must hold;
# then the kept fuzz inputs and a fuzz pass that is the same on every run (fuzz.sh --fixed:
# a fixed seed and runs, from the seeds alone). Every build here makes each
# compiler warning an error (R13_WERROR); R13_CMAKE_ARGS adds options to the first two.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${R13_BUILD_DIR:-$here/build}
sanitized=${R13_SANITIZE_BUILD_DIR:-$here/build-sanitize}
jobs=$(nproc)

R13_CMAKE_ARGS="-DR13_WERROR=ON ${R13_CMAKE_ARGS:-}" "$here/scripts/build.sh"
# The conventions the tools keep: the committed code style and the commit-message form.
"$here/scripts/format.sh" --check
"$here/scripts/check-commits.sh"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$jobs"

echo "Running the tests again under AddressSanitizer and UndefinedBehaviorSanitizer"
R13_BUILD_DIR=$sanitized R13_CMAKE_ARGS="-DR13_SANITIZE=ON -DR13_WERROR=ON ${R13_CMAKE_ARGS:-}" \
    "$here/scripts/build.sh"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir "$sanitized" --output-on-failure -j "$jobs"

echo "Building for Windows x64 and x86 and running the Windows tests under wine"
"$here/scripts/test-windows.sh"

echo "Building for macOS x86-64 and arm64 and checking the universal modules' form"
"$here/scripts/test-macos.sh"
echo "Making every platform's archive and checking what each holds"
"$here/scripts/package.sh"

echo "Running the kept fuzz regression inputs, then every fuzz target for a fixed number of runs"
R13_WERROR=ON "$here/scripts/fuzz.sh" --fixed
