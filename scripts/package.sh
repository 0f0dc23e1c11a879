#!/bin/sh
# Makes what a user downloads, for every platform Varnel is built for: one ZIP per platform,
# each holding the folder Varnel/ as it goes into a plug-in root:
#   build-windows/Varnel-1.0-win64.zip   (Varnel.cdl64, Windows x64)
#   build-windows/Varnel-1.0-win32.zip   (Varnel.cdl, Windows x86)
#   build-macos/Varnel-1.0-macos.zip     (Varnel.dylib, macOS on Intel and Apple silicon)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/package-windows.sh"
"$here/scripts/package-macos.sh"
