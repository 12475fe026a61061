#!/usr/bin/env bash
# Installs what is missing, builds what the demo runs (the shipping setup.exe, which is also its
# uninstaller, and cwbuild), makes the sample installation's setup data with cwbuild and
# installs it very silently under Wine on a fresh Wine machine of its own, then shows what it
# installed (see scripts/demo.py). Every run starts from the same clean machine: the demo's prefix
# is copied from a pristine one made on the first run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
start=$SECONDS
"$root/scripts/install-deps.sh"
echo "== building setup.exe and cwbuild"
"$root/scripts/build.sh" --demo

export CW_WINE_STATE="$root/build/demo-wine"
state=$CW_WINE_STATE
"$root/scripts/wine-run" --stop
if [ -f "$state/pristine/.cw-ready" ]; then
  echo "== a fresh Wine machine (a copy of the pristine one)"
else
  echo "== preparing a Wine machine for the demo (once; Wine sets up its Windows folders and registry, about 20 s)"
  rm -rf "$state/prefix" "$state/pristine"
  "$root/scripts/wine-run" cmd /c exit >/dev/null 2>&1
  "$root/scripts/wine-run" --stop
  cp -a "$state/prefix" "$state/pristine"
fi
rm -rf "$state/prefix"
cp -a "$state/pristine" "$state/prefix"

status=0
"$root/scripts/wine-run" --python "$root/scripts/demo.py" "$@" || status=$?
"$root/scripts/wine-run" --stop
echo "== demo done in $((SECONDS - start)) s"
exit $status
