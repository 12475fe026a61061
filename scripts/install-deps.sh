#!/usr/bin/env bash
# Installs what the project needs on Debian 12: the native and MinGW toolchains, zlib for both,
# MinGW's x86-64 C compiler (for the 64-bit test DLL), JSON, GoogleTest sources, Wine (32-bit,
# and 64-bit for the tests on 64-bit Windows), Xvfb and the tools the tests and benchmarks use; then
# builds the libraries Debian has no MinGW package of (libzstd) from Debian's own source package.
# Safe to run again: it installs only what is missing. Must run as root (or through sudo).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(
  build-essential cmake ninja-build pkg-config dpkg-dev
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix g++-mingw-w64-i686-win32 gcc-mingw-w64-i686-win32 binutils-mingw-w64-i686 mingw-w64-tools
  gcc-mingw-w64-x86-64-win32
  zlib1g-dev libz-mingw-w64-dev libzstd-dev nlohmann-json3-dev googletest libgtest-dev
  wine wine32:i386 wine64 xvfb xauth x11-utils
  python3 python3-pytest python3-jsonschema lua5.4 clang libclang-rt-14-dev
  osslsigncode openssl
  nsis wixl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
  fi
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi

"$root/scripts/build-mingw-libs.sh"
