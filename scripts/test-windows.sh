#!/bin/sh
# Builds the SDK, the plug-ins and the Windows test host for Windows x64 and x86 with
# mingw-w64, then runs the Windows tests of both under wine. Each architecture's tests are
# handed the other's Varnel, the DLL its loader must refuse. One wine prefix and one
# long-lived wineserver serve both runs.
#   R13_WINDOWS_BUILD_DIR  the folder that holds the two builds (default: build-windows)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
builds=${R13_WINDOWS_BUILD_DIR:-$here/build-windows}
jobs=$(nproc)

"$here/scripts/install-deps.sh"
export WINEPREFIX="$builds/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
# A server that stays for the whole run spares each test program the server's start. The
# prefix is made (or brought up to date) first, with its output sent away: the services
# wine starts then keep standard output and error open for as long as the server runs,
# and ctest would wait on them.
# One that runs already (a run that was stopped) is ended first.
wineserver -k 2>/dev/null || true
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot --init >/dev/null 2>&1 </dev/null

for arch in x86_64 i686; do
    case $arch in
    x86_64) other="$builds/i686/stage/startup/plugins/Varnel/Varnel.cdl" ;;
    i686) other="$builds/x86_64/stage/startup/plugins/Varnel/Varnel.cdl64" ;;
    esac
    cmake -S "$here" -B "$builds/$arch" \
        -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchains/mingw-w64-$arch.cmake" \
        -DR13_WERROR=ON -DR13_OTHER_ARCH_MODULE="$other" -DR13_WINEPREFIX="$WINEPREFIX" \
        ${R13_CMAKE_ARGS:-} >/dev/null
    cmake --build "$builds/$arch" -j "$jobs"
done
for arch in x86_64 i686; do
    echo "Running the Windows tests for $arch under wine"
    ctest --test-dir "$builds/$arch" --output-on-failure
done
