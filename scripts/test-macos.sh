#!/bin/sh
# Builds the SDK, Varnel and the sample plug-ins for macOS on Intel (x86_64) and on Apple
# silicon (arm64) with zig and ld64.lld into build-macos/<arch>, joins the two slices of
# each module into one universal module with llvm-lipo (build-macos/universal, laid out as
# the staged tree), then checks each universal module's form (tests/macos) and that the
# check refuses each fault it names. Nothing here runs a Mach-O file: there is no macOS here.
#   R13_MACOS_BUILD_DIR  the folder that holds the builds (default: build-macos)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
builds=${R13_MACOS_BUILD_DIR:-$here/build-macos}
jobs=$(nproc)

"$here/scripts/install-deps.sh"
for arch in x86_64 arm64; do
    cmake -S "$here" -B "$builds/$arch" \
        -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchains/macos-$arch.cmake" \
        -DR13_WERROR=ON ${R13_CMAKE_ARGS:-} >/dev/null
    cmake --build "$builds/$arch" -j "$jobs"
done

echo "Joining the x86_64 and arm64 slices of each macOS module"
universal=$builds/universal
rm -rf "$universal"
cp -R "$builds/x86_64/stage" "$universal"
modules=""
cd "$builds/x86_64/stage"
# Every module: a name that ends in .dylib, or in .dylib and a deactivation's mark.
for module in $(find . -name '*.dylib*' -type f | sed 's|^./||' | sort | tr ' ' '|'); do
    module=$(echo "$module" | tr '|' ' ')
    arm="$builds/arm64/stage/$module"
    if [ ! -f "$arm" ]; then
        echo "The arm64 build made no $module" >&2
        exit 1
    fi
    llvm-lipo-14 -create "$module" "$arm" -output "$universal/$module"
    modules="$modules${modules:+|}$universal/$module"
done
cd "$here"

echo "Checking the form of each universal macOS module"
cmake -DLIPO=llvm-lipo-14 -DOBJDUMP=llvm-objdump-14 -DPLATFORMS_DOC="$here/docs/platforms.md" \
    -DMODULES="$modules" -P "$here/tests/macos/CheckMacModules.cmake"
echo "Checking that the check refuses each fault it names"
"$here/tests/macos/check-fixtures.sh" "$builds/check-fixtures"
