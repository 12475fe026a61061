#!/usr/bin/env bash
# Builds the fuzz targets in the sanitizer tree and runs each for a while.
#   fuzz/run.sh [--seconds N] [--build-dir DIR] [--no-build]
# Each target keeps its corpus in DIR/fuzz-corpus/<target> (seeded by the target itself when
# empty) and writes crashing inputs to DIR/fuzz-artifacts/<target>/. Exits non-zero when any
# target finds a crash, a hang or a leak.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=60
build="$root/build/asan"
do_build=1
targets=(fuzz_setupdata fuzz_filedata fuzz_messages fuzz_constants fuzz_uninstall fuzz_pascal fuzz_uninstalldata fuzz_loaderfile)

while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --build-dir) build=$(realpath -m "$2"); shift 2 ;;
    --no-build) do_build=0; shift ;;
    *) echo "usage: $0 [--seconds N] [--build-dir DIR] [--no-build]" >&2; exit 2 ;;
  esac
done

if [ $do_build = 1 ]; then
  # The same configuration as scripts/build.sh --asan.
  cmake -S "$root" -B "$build" -G Ninja -DCW_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCW_FUZZ=ON >/dev/null
  cmake --build "$build" -j "${CW_JOBS:-$(nproc)}" --target "${targets[@]}"
fi

failed=()
for t in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$t"
  artifacts="$build/fuzz-artifacts/$t/"
  mkdir -p "$corpus" "$artifacts"
  echo "== $t: ${seconds}s, corpus $corpus"
  log="$build/fuzz-$t.log"
  # libFuzzer reports every corpus change; keep that in a log and show the final figures.
  if "$build/$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
       -artifact_prefix="$artifacts" "$corpus" >"$log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log" | sed 's/^/   /' || true
  else
    tail -n 40 "$log"
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found problems in: ${failed[*]} (inputs in $build/fuzz-artifacts)" >&2
  exit 1
fi
echo "fuzzing: no problems found"
