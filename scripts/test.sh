#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the native unit tests (also
# under AddressSanitizer and UndefinedBehaviorSanitizer, with short fuzzing runs), the Windows
# tests under Wine and the end-to-end runs of setup.exe under Wine.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${CW_JOBS:-$(nproc)}

"$root/scripts/install-deps.sh"
# The tests' temporary files stay inside the build tree.
export TMPDIR="$root/build/tmp"
mkdir -p "$TMPDIR"
echo "== layer check"
python3 "$root/scripts/check-layers.py"
"$root/scripts/build.sh" --asan

status=0
echo "== unit tests with sanitizers"
ctest --test-dir "$root/build/asan" -L unit -j "$jobs" --output-on-failure --no-tests=error || status=1

echo "== short fuzzing runs"
"$root/fuzz/run.sh" --seconds "${CW_FUZZ_SECONDS:-20}" || status=1

echo "== unit, Windows and end-to-end tests"
# Create the Wine prefix once before the parallel runs start.
"$root/scripts/wine-run" cmd /c exit >/dev/null 2>&1 || true
if ! ctest --test-dir "$root/build/native" -j "$jobs" --output-on-failure --no-tests=error; then
  # Programs under Wine share one display with the tests beside them; a test that failed is run
  # once more on its own (when a few failed), and the run fails only when it fails again. Those that passed then
  # are named, so that an unsteady test is seen and mended rather than hidden.
  failed=$(cat "$root/build/native/Testing/Temporary/LastTestsFailed.log" 2>/dev/null | cut -d: -f2 | tr '\n' ' ')
  echo "== once more on their own: $failed"
  # Only named failures are run again: ctest failing without one (no tests found, say) fails the run.
  if [ -n "$failed" ] && [ "$(echo $failed | wc -w)" -le 5 ] &&
    ctest --test-dir "$root/build/native" --rerun-failed -j 1 --output-on-failure --no-tests=error; then
    echo "== UNSTEADY (failed beside others, passed alone): $failed"
  else
    status=1
  fi
fi
"$root/scripts/wine-run" --stop
# The 64-bit prefix, made by the first test that ran there.
CW_WINE_ARCH=win64 "$root/scripts/wine-run" --stop

exit $status
