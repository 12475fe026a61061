#!/usr/bin/env python3
"""Uninstall benchmark: the uninstaller removing the 5,000-file payload of the install benchmark
(small files in 50 folders) under Wine, against the NSIS uninstaller of the same payload
(makensis from Debian's nsis package, run as a black box) in the same run.

Both installations are made very silently first (not timed), each with its uninstall key. The
times are wall times from the uninstaller's start:
  - ours until its process ends (everything removed but the uninstaller itself), and until its
    temporary copy has deleted the uninstaller and the folder (the whole job);
  - NSIS's uninstaller started with _?= so that it runs in place and its process ends when it is
    done (it then cannot delete itself: its own file and the folder stay).
The fastest of --runs runs counts; the aim is ours not slower than NSIS.

Run inside the project's Wine environment:
    scripts/wine-run --python bench/uninstall_bench.py [--native DIR] [--win32 DIR] [--runs N]
"""

import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from install_bench import SOURCE_DIR, make_payload, small_files, winpath  # noqa: E402

FILES, FOLDERS = 5000, 50


def run(cmd) -> float:
    start = time.perf_counter()
    subprocess.run([str(c) for c in cmd], check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def wait_gone(path: Path, seconds: float = 120):
    deadline = time.monotonic() + seconds
    while path.exists():
        if time.monotonic() > deadline:
            raise RuntimeError(f"{path} was not removed")
        time.sleep(0.01)


def build_ours(work: Path, files: dict, args) -> Path:
    desc = {
        "Setup": {"ProductName": "Uninstall Bench", "ProductIdent": "Uninstall Bench",
                  "DefaultInstallDir": "{pf}\\Uninstall Bench",
                  "Options": ["hfCreateProductDir", "hfUninstallable", "hfUninstallRegKey"]},
        "Files": [{"Source": f"src/{n}", "TargetName": "{app}\\" + n.replace("/", "\\")} for n in files],
    }
    (work / "ours.json").write_text(json.dumps(desc))
    out = work / "ours"
    subprocess.run([str(args.native / "cwbuild"), str(work / "ours.json"), "-o", str(out)], check=True,
                   stdout=subprocess.DEVNULL)
    shutil.copyfile(args.win32 / "setup.exe", out / "setup.exe")
    return out


def build_nsis(work: Path, files: dict) -> Path:
    """An installer of the same files that writes an uninstaller deleting them one by one."""
    folders = sorted({n.split("/")[0] for n in files})
    key = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NsisUninstallBench"
    lines = ['Name "Uninstall Bench"', 'OutFile "nsis-setup.exe"', 'InstallDir "$PROGRAMFILES\\NsisBench"',
             "RequestExecutionLevel user", "SetCompressor zlib", "Section"]
    for folder in folders:
        lines.append(f'SetOutPath "$INSTDIR\\{folder}"')
        lines += [f'File "src/{n}"' for n in files if n.startswith(folder + "/")]
    lines += ['WriteUninstaller "$INSTDIR\\uninst.exe"',
              f'WriteRegStr HKCU "{key}" "UninstallString" "$INSTDIR\\uninst.exe"', "SectionEnd",
              'Section "Uninstall"']
    lines += [f'Delete "$INSTDIR\\{n.replace("/", chr(92))}"' for n in files]
    lines += [f'RMDir "$INSTDIR\\{folder}"' for folder in reversed(folders)]
    lines += ['Delete "$INSTDIR\\uninst.exe"', 'RMDir "$INSTDIR"', f'DeleteRegKey HKCU "{key}"', "SectionEnd"]
    (work / "bench.nsi").write_text("\n".join(lines) + "\n")
    subprocess.run(["makensis", "-V1", "bench.nsi"], cwd=work, check=True, stdout=subprocess.DEVNULL)
    return work / "nsis-setup.exe"


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--native", type=Path, default=Path(os.environ.get("CW_NATIVE_BUILD_DIR", SOURCE_DIR / "build" / "native")))
    p.add_argument("--win32", type=Path, default=SOURCE_DIR / "build" / "win32-ship")
    p.add_argument("--runs", type=int, default=3, help="runs per uninstaller; the fastest counts")
    p.add_argument("--keep", action="store_true")
    args = p.parse_args()
    if not shutil.which("makensis"):
        sys.exit("makensis not found (Debian package nsis; scripts/install-deps.sh installs it)")
    work = args.native / "uninstall-bench"
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    files = small_files(random.Random(20240611), FILES, FOLDERS)
    make_payload(work / "src", files)
    ours_setup, nsis_setup = build_ours(work, files, args), build_nsis(work, files)

    ours_dest, nsis_dest = work / "ours-installed", work / "nsis-installed"
    best = {"ours, process": None, "ours, whole job": None, "nsis": None}
    for _ in range(args.runs):
        shutil.rmtree(ours_dest, ignore_errors=True)
        run(["wine", ours_setup / "setup.exe", "/VerySilent", "/NoRestart", f"/DIR={winpath(ours_dest)}"])
        assert (ours_dest / "unins000.exe").exists()
        start = time.perf_counter()
        run(["wine", ours_dest / "unins000.exe", "/VERYSILENT"])
        process = time.perf_counter() - start
        wait_gone(ours_dest)
        whole = time.perf_counter() - start
        assert not ours_dest.exists()

        shutil.rmtree(nsis_dest, ignore_errors=True)
        run(["wine", nsis_setup, "/S", f"/D={winpath(nsis_dest)}"])
        assert (nsis_dest / "uninst.exe").exists()
        nsis = run(["wine", nsis_dest / "uninst.exe", "/S", f"_?={winpath(nsis_dest)}"])
        left = [p for p in nsis_dest.rglob("*") if p.name != "uninst.exe"]
        assert not left, f"the NSIS uninstaller left {left[:3]}"
        for name, seconds in (("ours, process", process), ("ours, whole job", whole), ("nsis", nsis)):
            if best[name] is None or seconds < best[name]:
                best[name] = seconds

    print(f"Uninstall of {FILES} files in {FOLDERS} folders (fastest of {args.runs} runs):")
    for name, seconds in best.items():
        print(f"  {name:16} {seconds:7.2f} s  {seconds / FILES * 1000:7.3f} ms/file")
    print(f"  ratio ours/nsis: {best['ours, process'] / best['nsis']:.2f} (process), "
          f"{best['ours, whole job'] / best['nsis']:.2f} (whole job)")
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
