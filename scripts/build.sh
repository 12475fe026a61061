#!/usr/bin/env bash
# Builds the Windows tree (setup.exe, test kit, Windows tests) and the native tree (cwbuild,
# unit tests, end-to-end tests). With --asan also a native tree with sanitizers; with --demo only
# what scripts/demo.sh runs: the shipping setup.exe (also the uninstaller), cwbuild and the test kit's
# window driver (for the pictures of the wizard). Warnings are
# errors.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${CW_JOBS:-$(nproc)}
asan=0 demo=0
[ "${1:-}" = "--asan" ] && asan=1
[ "${1:-}" = "--demo" ] && demo=1
mingw=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release -DCW_WERROR=ON)

# The test build: its wizard has the hooks the test kit follows and holds it by (CW_TEST_HOOKS).
cmake -S "$root" -B "$root/build/win32" -G Ninja "${mingw[@]}" -DCW_TEST_HOOKS=ON >/dev/null
if [ $demo = 0 ]; then
  cmake --build "$root/build/win32" -j "$jobs"
else
  # The demo's wizard pictures are taken by the test kit's window driver, on the test build of
  # setup.exe, whose wizard the driver can hold before it installs.
  cmake --build "$root/build/win32" -j "$jobs" --target cwtk setup
fi

# The program that ships: the same sources with the win32 thread model (see the toolchain file).
cmake -S "$root" -B "$root/build/win32-ship" -G Ninja "${mingw[@]}" -DCW_MINGW_THREADS=win32 -DCW_TEST_HOOKS=OFF >/dev/null
ship_targets=(setup)
[ $demo = 0 ] && ship_targets+=(cwloader cwreg)
cmake --build "$root/build/win32-ship" -j "$jobs" --target "${ship_targets[@]}"
# cwbuild.exe (built in the POSIX tree, see cmake/Windows.cmake) beside the programs it puts
# into an output.
[ $demo = 0 ] && cp "$root/build/win32/cwbuild.exe" "$root/build/win32-ship/cwbuild.exe"

cmake -S "$root" -B "$root/build/native" -G Ninja \
  -DCW_WIN32_BUILD_DIR="$root/build/win32" \
  -DCW_SETUP_EXE="$root/build/win32-ship/setup.exe" -DCW_WERROR=ON >/dev/null
if [ $demo = 1 ]; then
  cmake --build "$root/build/native" -j "$jobs" --target cwbuild
else
  cmake --build "$root/build/native" -j "$jobs"
fi

if [ $asan = 1 ]; then
  cmake -S "$root" -B "$root/build/asan" -G Ninja -DCW_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCW_FUZZ=ON >/dev/null
  cmake --build "$root/build/asan" -j "$jobs"
fi
