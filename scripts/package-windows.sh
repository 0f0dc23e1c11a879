#!/bin/sh
# Makes what a Windows user downloads: one ZIP per architecture, each holding the folder
# Varnel/ as it is installed under a plug-in root (the module, res/ with the banner at twice
# its size, and Varnel.pdf):
#   build-windows/Varnel-VERSION-win64.zip   (Varnel.cdl64, Windows x64)
#   build-windows/Varnel-VERSION-win32.zip   (Varnel.cdl, Windows x86)
# VERSION is CPACK_PACKAGE_VERSION of cmake/R13WindowsPackage.cmake.
# The manual and banner@2x.tif are made by the native build, which needs Qt; the modules
# are cross-built. Each archive is then checked for every file it must hold.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
builds=${R13_WINDOWS_BUILD_DIR:-$here/build-windows}
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION \(.*\))$/\1/p' "$here/cmake/R13WindowsPackage.cmake")
native=${R13_BUILD_DIR:-$here/build}

"$here/scripts/build.sh" Varnel_manual Varnel_art
manual="$native/stage/startup/plugins/Varnel/Varnel.pdf"
banner="$native/stage/startup/plugins/Varnel/res/banner@2x.tif"
for arch in x86_64 i686; do
    cmake -S "$here" -B "$builds/$arch" \
        -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchains/mingw-w64-$arch.cmake" \
        -DR13_MANUAL_PDF="$manual" -DR13_BANNER_TWICE="$banner" >/dev/null
    cmake --build "$builds/$arch" -j "$(nproc)" --target Varnel
    (cd "$builds/$arch" && cpack -G ZIP -B "$builds" >/dev/null)
done
rm -rf "$builds/_CPack_Packages"

# Each archive holds the module, the manual and every file of res/ that the Linux stage has.
res=$(cd "$here/plugins/Varnel" && find res -type f | sort)
complete=yes
for package in win64:Varnel.cdl64 win32:Varnel.cdl; do
    # shellcheck disable=SC2046,SC2086
    "$here/scripts/check-archive.sh" "$builds/Varnel-$version-${package%%:*}.zip" \
        "Varnel/${package#*:}" Varnel/Varnel.pdf Varnel/res/banner@2x.tif \
        $(printf 'Varnel/%s\n' $res) || complete=no
done
[ "$complete" = yes ]
ls "$builds"/Varnel-*.zip
