#!/bin/sh
# Installs what a fresh Debian 12 machine lacks to build, run and test r13host and its plug-ins.
set -eu

PACKAGES="g++ cmake make pkg-config qt6-base-dev qt6-tools-dev qt6-tools-dev-tools libqt6uitools6 \
qt6-image-formats-plugins libgl-dev libxcb1-dev libqt6opengl6-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core \
clang libclang-rt-14-dev clang-format \
qt6-l10n-tools qt6-translations-l10n poppler-utils xvfb xauth xdotool openbox x11-utils \
g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64 wine32:i386"

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done

if [ -z "$missing" ]; then
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages:$missing"
    echo "Run: sudo dpkg --add-architecture i386 && sudo apt-get update && sudo apt-get install -y$missing"
    exit 1
fi

echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
# wine32 (for the Windows x86 tests) is a package of the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
fi
apt-get update -q
apt-get install -y -q --no-install-recommends $missing
