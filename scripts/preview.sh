#!/usr/bin/env bash
# Shows an author the wizard of a built setup without installing anything:
#   scripts/preview.sh SETUPDIR OUTDIR
# runs setup.exe under Wine on the project's private display, goes through the pages with Next
# and saves a PNG of each page it shows in OUTDIR (NN-PAGE.png, PAGE being the page number), then
# leaves at the Ready page with Cancel. A page whose check does not let Next pass (a password,
# say) ends the walk there. SETUPDIR is cwbuild's output; the setup.exe beside it is used, else
# the one of this build tree. Message boxes on the way (an existing folder...) are answered Yes.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ $# -ne 2 ]; then echo "usage: scripts/preview.sh SETUPDIR OUTDIR" >&2; exit 2; fi
setup_dir=$(cd "$1" && pwd)
mkdir -p "$2"
out_dir=$(cd "$2" && pwd)
[ -f "$setup_dir/SETUP.0" ] || { echo "preview: no SETUP.0 in $setup_dir" >&2; exit 2; }

# A copy of the setup beside its program, inside the build tree, so SETUPDIR stays as it is.
work=$(mktemp -d "$root/build/preview.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r "$setup_dir/." "$work/"
[ -f "$work/setup.exe" ] || cp "$root/build/win32-ship/setup.exe" "$work/setup.exe" 2>/dev/null ||
  cp "$root/build/win32/setup.exe" "$work/setup.exe"

winpath() { echo "Z:$(echo "$1" | tr '/' '\\')"; }
rm -f "$out_dir"/*.png
"$root/scripts/wine-run" "$root/build/win32/cwtk.exe" run --timeout 120 \
  --expect '*=Yes' --expect '*=Yes' --expect '*=Yes' --expect '*=Yes' \
  --step "window TWizardForm" --step "walk $(winpath "$work/page")" \
  -- "$(winpath "$work/setup.exe")" >"$work/walk.log" 2>&1 || true
shopt -s nullglob
pictures=("$work"/page-*.bmp)
if [ ${#pictures[@]} -eq 0 ]; then
  echo "preview: no page was shown; what the run printed:" >&2
  cat "$work/walk.log" >&2
  exit 1
fi
for bmp in "${pictures[@]}"; do
  name=$(basename "$bmp" .bmp)
  python3 "$root/scripts/bmp2png.py" "$bmp" "$out_dir/${name#page-}.png"
done
echo "preview: ${#pictures[@]} pages saved in $out_dir"
