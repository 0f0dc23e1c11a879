#!/bin/sh
# Makes what a Mac user downloads: build-macos/Varnel-<version>-macos.zip, holding the folder
# Varnel/ as it is installed under a plug-in root: the universal Varnel.dylib (the x86_64
# and arm64 slices joined with llvm-lipo), res/ and Varnel.pdf; the archive is then checked
# for every file it must hold. The manual and res/ (with the banner drawn at twice its size)
# come from the native build, which has Qt to make them; the module is cross-built. The version is the Windows archives' own.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
builds=${R13_MACOS_BUILD_DIR:-$here/build-macos}
native=${R13_BUILD_DIR:-$here/build}
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION \(.*\))$/\1/p' "$here/cmake/R13WindowsPackage.cmake")

"$here/scripts/build.sh" Varnel Varnel_manual
staged="$native/stage/startup/plugins/Varnel"
for arch in x86_64 arm64; do
    cmake -S "$here" -B "$builds/$arch" \
        -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchains/macos-$arch.cmake" >/dev/null
    cmake --build "$builds/$arch" -j "$(nproc)" --target Varnel
done

package="$builds/package"
rm -rf "$package"
mkdir -p "$package/Varnel"
llvm-lipo-14 -create "$builds/x86_64/stage/startup/plugins/Varnel/Varnel.dylib" \
    "$builds/arm64/stage/startup/plugins/Varnel/Varnel.dylib" \
    -output "$package/Varnel/Varnel.dylib"
cp -R "$staged/res" "$package/Varnel/res"
cp "$staged/Varnel.pdf" "$package/Varnel/Varnel.pdf"
cmake -DLIPO=llvm-lipo-14 -DOBJDUMP=llvm-objdump-14 -DPLATFORMS_DOC="$here/docs/platforms.md" \
    -DMODULES="$package/Varnel/Varnel.dylib" -P "$here/tests/macos/CheckMacModules.cmake" >/dev/null

zip="$builds/Varnel-$version-macos.zip"
rm -f "$zip"
(cd "$package" && cmake -E tar cf "$zip" --format=zip Varnel)
rm -rf "$package"

# The archive holds the module, the manual and every file of res/ that the Linux stage has.
res=$(cd "$here/plugins/Varnel" && find res -type f | sort)
# shellcheck disable=SC2046,SC2086
"$here/scripts/check-archive.sh" "$zip" Varnel/Varnel.dylib Varnel/Varnel.pdf \
    Varnel/res/banner@2x.tif $(printf 'Varnel/%s\n' $res)
ls "$zip"
