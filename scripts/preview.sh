#!/usr/bin/env bash
# Shows an author the wizard of a built setup without installing anything:
#   scripts/preview.sh [--password TEXT] SETUPDIR OUTDIR
# runs setup.exe under Wine on a display of its own, goes through the pages with Next
# and saves a PNG of each page it shows in OUTDIR (NN-NAME.png: welcome, license, password,
# infobefore, selectdir, components, group, tasks, ready), then leaves with Cancel at the page
# whose Next would start the installation: the Ready page, or the page before it when the
# setup hides it. The wizard itself holds that Next back while the preview runs, so nothing is
# ever installed. A password page is passed with --password, else the preview stops there; a
# page whose check does not let Next pass ends the preview with the message the wizard gave.
# Message boxes on the way (an existing folder...) are answered Yes (or OK). SETUPDIR is
# cwbuild's output; the walk runs this tree's test build of setup.exe (build/win32) on it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
usage() { echo "usage: scripts/preview.sh [--password TEXT] SETUPDIR OUTDIR" >&2; exit 2; }
password=
if [ "${1:-}" = --password ]; then
  [ $# -ge 2 ] || usage
  password=$2
  shift 2
fi
[ $# -eq 2 ] || usage
setup_dir=$(cd "$1" && pwd)
mkdir -p "$2"
out_dir=$(cd "$2" && pwd)
[ -f "$setup_dir/SETUP.0" ] || { echo "preview: no SETUP.0 in $setup_dir" >&2; exit 2; }

# A copy of the setup beside its program, inside the build tree, so SETUPDIR stays as it is.
mkdir -p "$root/build"
work=$(mktemp -d "$root/build/preview.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r "$setup_dir/." "$work/"
# Always the test build's setup.exe (also over one beside the data): only its wizard lets the walk
# hold back the Next that would install; the program that ships has no such hold.
[ -f "$root/build/win32/setup.exe" ] || { echo "preview: build/win32/setup.exe is missing (scripts/build.sh)" >&2; exit 2; }
cp "$root/build/win32/setup.exe" "$work/setup.exe"

winpath() { echo "Z:$(echo "$1" | tr '/' '\\')"; }

# The Wine session (and its background programs) on the project's display first, as always.
"$root/scripts/wine-run" --python -c pass
# A display of its own for this run, so that no other program's window (another run's, a test's)
# can lie over the wizard when a picture is taken; the Wine session is the project's as usual.
display=
for n in $(seq 150 199); do
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -nolisten tcp -screen 0 1024x768x24 </dev/null >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 $xvfb 2>/dev/null; then display=":$n"; break; fi
  kill $xvfb 2>/dev/null || true
done
[ -n "$display" ] || { echo "preview: could not start a display (Xvfb)" >&2; exit 1; }
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
args=(--timeout 180)
for _ in $(seq 20); do args+=(--expect '*=Yes|OK'); done
args+=(--step "window TWizardForm")
[ -z "$password" ] || args+=(--step "walkpassword $password")
args+=(--step "walk $(winpath "$work/page")")
rm -f "$out_dir"/*.png
DISPLAY=$display CW_FORCE_XVFB= "$root/scripts/wine-run" "$root/build/win32/cwtk.exe" run "${args[@]}" \
  -- "$(winpath "$work/setup.exe")" >"$work/walk.log" 2>&1 || true

# The pictures under the pages' names, and how the walk ended, from the events it printed.
python3 - "$work" "$out_dir" "$root/scripts/bmp2png.py" <<'EOF'
import json, subprocess, sys
from pathlib import Path

work, out, bmp2png = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3]
names = ["welcome", "license", "password", "infobefore", "selectdir", "components", "group", "tasks", "ready"]
events = []
for line in (work / "walk.log").read_text(encoding="cp1252", errors="replace").splitlines():
    if line.startswith("{"):
        try:
            events.append(json.loads(line))
        except ValueError:
            pass
pages = [e for e in events if e["event"] == "page"]
for n, e in enumerate(pages, 1):
    name = names[e["page"]] if 0 <= e["page"] < len(names) else f"page{e['page']}"
    bmp = work / Path(e["file"].replace("\\", "/")).name
    subprocess.run([sys.executable, bmp2png, str(bmp), str(out / f"{n:02d}-{name}.png")], check=True)
end_at = next((i for i, e in enumerate(events) if e["event"] == "walk-end"), len(events))
end = events[end_at] if end_at < len(events) else None
boxes = [e["box"]["text"] for e in events[:end_at] if e["event"] in ("box", "unexpected")]
print(f"preview: {len(pages)} pages saved in {out}")
if end and end["reason"] == "next-installs":
    print(f"preview: stopped at the {names[end['page']]} page, whose Next would install; nothing was installed")
    sys.exit(0)
if end and end["reason"] == "password-needed":
    print("preview: stopped at the password page: give the password with --password", file=sys.stderr)
elif end and end["reason"] == "next-refused":
    said = f": {boxes[-1]!r}" if boxes else " (no message)"
    print(f"preview: Next did not leave the {names[end['page']]} page{said}", file=sys.stderr)
else:
    print("preview: the walk did not end as expected; what the run printed:", file=sys.stderr)
    print((work / "walk.log").read_text(encoding="cp1252", errors="replace"), file=sys.stderr)
sys.exit(1)
EOF
