#!/usr/bin/env bash
# Builds the static libraries that Debian ships no MinGW package of, for i686-w64-mingw32, from
# Debian's own source packages, into one fixed prefix (CW_MINGW_DEPS, default below) that
# cmake/mingw-i686.cmake searches. Only the parts the project uses are built. Skips a library
# whose build of this very source version is already installed. Run by scripts/install-deps.sh.
set -euo pipefail
sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo
prefix=${CW_MINGW_DEPS:-/opt/cobaltwise/mingw-i686}
host=i686-w64-mingw32
jobs=${CW_JOBS:-$(nproc)}

# Source packages come from the same suites as the binary ones, through a sources file of ours.
src_list=/etc/apt/sources.list.d/cobaltwise-src.sources
ensure_source_list() {
  if [ -f "$src_list" ]; then
    # The source index may have been cleaned away since.
    [ -n "$(apt-cache showsrc libzstd 2>/dev/null)" ] || $sudo apt-get update -qq
    return
  fi
  local suites security
  suites=$(awk '/^URIs:.*debian$/{d=1} /^URIs:.*debian-security/{d=0} d&&/^Suites:/{sub(/^Suites: */,"");print;exit}' /etc/apt/sources.list.d/debian.sources)
  security=$(awk '/^URIs:.*debian-security/{s=1} s&&/^Suites:/{sub(/^Suites: */,"");print;exit}' /etc/apt/sources.list.d/debian.sources)
  $sudo tee "$src_list" >/dev/null <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: ${suites:-bookworm bookworm-updates}
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: ${security:-bookworm-security}
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  $sudo apt-get update -qq
}

# The version apt would fetch, so that a newer Debian source rebuilds the library.
source_version() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/{print $2}' | sort -V | tail -1
}

# Unpacks Debian's source package $1 of version $2 into $3/src.
fetch_source() {
  (cd "$3" && apt-get source -qq --download-only "$1=$2" >/dev/null 2>&1 &&
    dpkg-source -x ./*.dsc src >/dev/null 2>&1)
}

# libzstd: the static library with its multi-threaded compressor (cwbuild.exe compresses on all
# cores; setup.exe links only the decoder, which starts no thread), without the legacy formats
# and the dictionary builder.
build_libzstd() {
  local stamp="$prefix/.libzstd" version work
  version=$(source_version libzstd)
  if [ -f "$stamp" ] && [ -f "$prefix/lib/libzstd.a" ] && [ "$(cat "$stamp")" = "$version" ]; then
    return
  fi
  work=$(mktemp -d)
  trap 'rm -rf "$work"' RETURN
  fetch_source libzstd "$version" "$work"
  make -s -C "$work/src/lib" -j "$jobs" libzstd.a-mt CC=$host-gcc-win32 AR=$host-ar \
    ZSTD_LEGACY_SUPPORT=0 ZSTD_LIB_DICTBUILDER=0 ZSTD_LIB_DEPRECATED=0 CFLAGS="-O2" >/dev/null
  $sudo install -d "$prefix/lib" "$prefix/include"
  $sudo install -m 644 "$work/src/lib/libzstd.a" "$prefix/lib/"
  $sudo install -m 644 "$work/src/lib/zstd.h" "$work/src/lib/zstd_errors.h" "$prefix/include/"
  echo "$version" | $sudo tee "$stamp" >/dev/null
}

if ! command -v $host-gcc >/dev/null; then
  echo "build-mingw-libs: $host-gcc is missing (run scripts/install-deps.sh)" >&2
  exit 1
fi
ensure_source_list
build_libzstd
