"""The main job: builds the sample installation with cwbuild, installs it very silently with
setup.exe under Wine, and shows what the installation changed on the (Wine) machine: new and
changed files under drive C:, and new registry keys and values."""

import os
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
os.environ.setdefault("CW_SOURCE_DIR", str(ROOT))
os.environ.setdefault("CW_WIN32_BUILD_DIR", str(ROOT / "build" / "win32"))
os.environ.setdefault("CW_NATIVE_BUILD_DIR", str(ROOT / "build" / "native"))
os.environ.setdefault("CW_SETUP_EXE", str(ROOT / "build" / "win32-ship" / "setup.exe"))

import cwtest  # noqa: E402


def wine_env():
    """The prefix that scripts/wine-run prepared for this run."""
    if "WINEPREFIX" not in os.environ:
        sys.exit("run this through scripts/wine-run --python (scripts/demo.sh does)")
    return Path(os.environ["WINEPREFIX"])


def file_snapshot(drive_c: Path) -> dict:
    snap = {}
    for dirpath, _, files in os.walk(drive_c):
        if "/windows/" in dirpath + "/" and "/Start Menu" not in dirpath:
            continue  # the system's own files
        for f in files:
            p = Path(dirpath) / f
            try:
                st = p.stat()
            except OSError:
                continue
            snap[str(p.relative_to(drive_c))] = (st.st_size, st.st_mtime)
    return snap


def registry_snapshot() -> dict:
    """The software keys of the machine and the user, as Wine holds them now."""
    keys = {}
    for root in ("HKLM\\Software", "HKCU\\Software"):
        keys.update(cwtest.registry_export(root))
    return keys


def main():
    prefix = wine_env()
    drive_c = prefix / "drive_c"
    work = cwtest.work_dir("demo")
    sample = ROOT / "examples" / "sample"
    description = next(sample.glob("*.json"))
    out = work / "setup"
    r = subprocess.run([str(cwtest.CWBUILD), str(description), "-o", str(out)], capture_output=True, text=True)
    print(r.stdout, end="")
    if r.returncode != 0:
        print(r.stderr, file=sys.stderr)
        return 1
    cwtest.install_program(out)
    print(f"Setup data in {out}:")
    for f in sorted(out.rglob("*")):
        if f.is_file():
            print(f"  {f.relative_to(out)}  ({f.stat().st_size} bytes)")

    files_before, reg_before = file_snapshot(drive_c), registry_snapshot()
    print("\nRunning setup.exe /VerySilent under Wine ...")
    result = cwtest.run_setup(out, "/VerySilent", timeout=120)
    for box in result.boxes:
        print(f"  message box: [{box.caption}] {box.text}")
    if result.unexpected:
        print(f"  setup showed a message box: [{result.unexpected.caption}] {result.unexpected.text}")
    print(f"  exit code: {result.exit_code}")
    files_after, reg_after = file_snapshot(drive_c), registry_snapshot()

    print("\nFiles installed or changed (under C:\\):")
    changed = [f for f in sorted(files_after) if files_before.get(f) != files_after[f]]
    for f in changed:
        print(f"  C:\\{f.replace('/', chr(92))}  ({files_after[f][0]} bytes)")
    if not changed:
        print("  (none)")
    print("\nRegistry keys and values added:")
    added = 0
    for key in sorted(reg_after):
        new_values = reg_after[key] - reg_before.get(key, set())
        if key not in reg_before or new_values:
            if "Wine" in key or "MountedDevices" in key or "Explorer" in key:
                continue  # the system's own bookkeeping
            added += 1
            print(f"  [{key}]")
            for v in sorted(new_values):
                print(f"      {v}")
    if not added:
        print("  (none)")
    return 0 if result.exit_code == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
