#!/bin/sh
# Makes what a Windows user downloads: one ZIP per architecture, each holding the folder
# Varnel/ as it is installed under a plug-in root (the module, res/ and Varnel.pdf):
#   build-windows/Varnel-1.0-win64.zip   (Varnel.cdl64, Windows x64)
#   build-windows/Varnel-1.0-win32.zip   (Varnel.cdl, Windows x86)
# The manual is printed by the native build, which needs Qt; the modules are cross-built.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
builds=${R13_WINDOWS_BUILD_DIR:-$here/build-windows}
native=${R13_BUILD_DIR:-$here/build}

"$here/scripts/build.sh" Varnel_manual
manual="$native/stage/startup/plugins/Varnel/Varnel.pdf"
for arch in x86_64 i686; do
    cmake -S "$here" -B "$builds/$arch" \
        -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchains/mingw-w64-$arch.cmake" \
        -DR13_MANUAL_PDF="$manual" >/dev/null
    cmake --build "$builds/$arch" -j "$(nproc)" --target Varnel
    (cd "$builds/$arch" && cpack -G ZIP -B "$builds" >/dev/null)
done
rm -rf "$builds/_CPack_Packages"
ls "$builds"/Varnel-*.zip
