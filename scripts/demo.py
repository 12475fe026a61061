"""The main job of scripts/demo.sh: builds the sample installation with cwbuild, installs it very
silently with setup.exe under Wine, and shows what the installation changed on the (Wine) machine:
new and changed files under drive C:, new registry keys and values. Then, when the tree has them,
pictures of the wizard's pages (scripts/preview.sh) and the uninstall, after which the machine is
compared with its state before the installation."""

import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path, PureWindowsPath

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
os.environ.setdefault("CW_SOURCE_DIR", str(ROOT))
os.environ.setdefault("CW_WIN32_BUILD_DIR", str(ROOT / "build" / "win32"))
os.environ.setdefault("CW_NATIVE_BUILD_DIR", str(ROOT / "build" / "native"))
os.environ.setdefault("CW_SETUP_EXE", str(ROOT / "build" / "win32-ship" / "setup.exe"))

import cwtest  # noqa: E402

UNINSTALL_KEY = "Microsoft\\Windows\\CurrentVersion\\Uninstall\\"


def wine_prefix() -> Path:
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


def system_bookkeeping(key: str) -> bool:
    return "Wine" in key or "MountedDevices" in key or "Explorer" in key


def added_registry(before: dict, after: dict) -> dict:
    added = {}
    for key in sorted(after):
        new_values = after[key] - before.get(key, set())
        if (key not in before or new_values) and not system_bookkeeping(key):
            added[key] = new_values
    return added


def host_path(prefix: Path, windows_path: str) -> Path:
    """Where a C:\\ path of the Wine machine lies in the build tree."""
    p = PureWindowsPath(windows_path.strip('"'))
    return prefix / "drive_c" / Path(*p.parts[1:])


def run_wine(args, timeout: int) -> int:
    """Runs a Windows program directly under Wine; a program that shows a window nobody answers
    is ended after timeout seconds."""
    try:
        return subprocess.run(["wine", *args], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=timeout).returncode
    except subprocess.TimeoutExpired:
        print(f"  (no answer after {timeout} s; ended)")
        return -1


def build_sample(work: Path) -> Path | None:
    description = ROOT / "examples" / "sample" / "sample.json"
    out = work / "setup"
    r = subprocess.run([str(cwtest.CWBUILD), str(description), "-o", str(out)], capture_output=True, text=True)
    if r.returncode != 0:
        print(r.stderr, file=sys.stderr)
        return None
    print(r.stderr, end="")  # warnings, if any
    shutil.copyfile(cwtest.SETUP_EXE, out / "setup.exe")
    print(f"Setup data built by cwbuild from {description.relative_to(ROOT)} into {out}:")
    for f in sorted(out.rglob("*")):
        if f.is_file():
            print(f"  {f.relative_to(out)}  ({f.stat().st_size} bytes)")
    return out


def report_install(files_before, files_after, reg_before, reg_after):
    print("\nFiles installed or changed (under C:\\):")
    changed = [f for f in sorted(files_after) if files_before.get(f) != files_after[f]]
    for f in changed:
        print(f"  C:\\{f.replace('/', chr(92))}  ({files_after[f][0]} bytes)")
    if not changed:
        print("  (none)")
    print("\nRegistry keys and values added:")
    added = added_registry(reg_before, reg_after)
    for key, values in added.items():
        print(f"  [{key}]")
        for v in sorted(values):
            print(f"      {v}")
    if not added:
        print("  (none)")
    return added


def show_wizard_pages(work: Path, setup_dir: Path):
    preview = ROOT / "scripts" / "preview.sh"
    if not preview.exists():
        return
    pictures = work / "wizard-pages"
    print(f"\nPictures of the wizard's pages ({preview.relative_to(ROOT)}):")
    subprocess.run([str(preview), str(setup_dir), str(pictures)],
                   stdin=subprocess.DEVNULL)
    for f in sorted(pictures.glob("*.png")):
        print(f"  {f}")


def uninstall_and_compare(prefix: Path, added: dict, files_before: dict, reg_before: dict) -> int:
    command = next((v.split("=", 1)[1] for key, values in added.items() if UNINSTALL_KEY in key
                    for v in values if v.startswith('"UninstallString"=')), None)
    if not command:
        return 0
    # A .reg file line: the data in quotes with backslashes and quotes escaped; the command
    # itself is the program's path, in quotes when it has spaces.
    program = re.sub(r'\\(.)', r'\1', command[1:-1]).strip('"')
    exe = host_path(prefix, program)
    if not exe.exists():
        return 0
    print(f"\nUninstalling: {program} /VERYSILENT ...")
    status = run_wine([program, "/VERYSILENT"], timeout=120)
    # The uninstaller finishes from a copy of itself and removes its own file last.
    deadline = time.monotonic() + 60
    while exe.exists() and time.monotonic() < deadline:
        time.sleep(0.5)
    print(f"  exit code: {status}")
    files_left = [f for f, v in file_snapshot(prefix / "drive_c").items() if files_before.get(f) != v]
    reg_left = added_registry(reg_before, registry_snapshot())
    if not files_left and not reg_left:
        print("The machine is clean: every file, shortcut and registry entry of the installation is gone.")
        return 0 if status == 0 else 1
    print("Left behind after the uninstall:")
    for f in files_left:
        print(f"  C:\\{f.replace('/', chr(92))}")
    for key in reg_left:
        print(f"  [{key}]")
    return 1


def main():
    prefix = wine_prefix()
    drive_c = prefix / "drive_c"
    work = cwtest.work_dir("demo")
    out = build_sample(work)
    if not out:
        return 1

    files_before, reg_before = file_snapshot(drive_c), registry_snapshot()
    trace = work / "install-trace.txt"
    print(f"\nRunning setup.exe /VerySilent /LOG={cwtest.winpath(trace)} under Wine ...")
    status = run_wine([str(out / "setup.exe"), "/VerySilent", f"/LOG={cwtest.winpath(trace)}"], timeout=120)
    print(f"  exit code: {status}; the install trace is {trace}")
    files_after, reg_after = file_snapshot(drive_c), registry_snapshot()
    added = report_install(files_before, files_after, reg_before, reg_after)

    show_wizard_pages(work, out)
    clean = uninstall_and_compare(prefix, added, files_before, reg_before)
    return 0 if status == 0 and clean == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
