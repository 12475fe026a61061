#!/usr/bin/env python3
"""Builder benchmark: cwbuild against makensis on the same files.

For each size (default 10,000, 40,000 and 100,000) it writes that many one-line files into 100
folders, then times, in alternating rounds (the fastest of N runs, default 3):
  entries   cwbuild on a description with one Files entry per file
  wildcard  cwbuild on a description with one recursive wildcard entry for the whole tree
  nsis      makensis (Debian's nsis package, run as a black box, zlib) on a script with one
            File command per file
and prints the wall times, the time per thousand files (constant when the builder is linear)
and the ratio to makensis. Nothing is asserted.

    python3 bench/cwbuild_bench.py [--sizes 10000,40000,100000] [--runs N] [--cwbuild PATH] [--no-nsis] [--keep]

The work folder is build/native/bench-cwbuild (removed at the end unless --keep).
"""

import argparse
import json
import shutil
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
FOLDERS = 100


def file_names(count: int) -> list:
    return [f"d{i % FOLDERS:03}/f{i:06}.txt" for i in range(count)]


def write_tree(src: Path, names: list):
    for folder in range(FOLDERS):
        (src / f"d{folder:03}").mkdir(parents=True, exist_ok=True)
    for n in names:
        (src / n).write_text(f"line of {n}\n")


def write_descriptions(work: Path, names: list):
    setup = {"ProductName": "Builder Bench", "DefaultInstallDir": "{pf}\\Builder Bench",
             "Options": ["hfCreateProductDir"]}
    entries = {"Setup": setup, "Files": [
        {"Source": f"src/{n}", "TargetName": "{app}\\" + n.replace("/", "\\")} for n in names]}
    wildcard = {"Setup": setup, "Files": [{"Source": "src/*", "DestDir": "{app}", "Recurse": True}]}
    (work / "entries.json").write_text(json.dumps(entries))
    (work / "wildcard.json").write_text(json.dumps(wildcard))


def write_nsis_script(work: Path, names: list):
    lines = ['Name "Builder Bench"', 'OutFile "nsis-setup.exe"', 'InstallDir "$PROGRAMFILES\\BuilderBench"',
             "RequestExecutionLevel user", "SetCompressor zlib", "Section"]
    by_folder = {}
    for n in names:
        by_folder.setdefault(n.split("/")[0], []).append(n)
    for folder, files in sorted(by_folder.items()):
        lines.append(f'SetOutPath "$INSTDIR\\{folder}"')
        lines += [f'File "src/{n}"' for n in files]
    lines.append("SectionEnd")
    (work / "bench.nsi").write_text("\n".join(lines) + "\n")


def timed(command: list, cwd: Path) -> float:
    start = time.perf_counter()
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", default="10000,40000,100000")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--cwbuild", type=Path, default=ROOT / "build" / "native" / "cwbuild")
    parser.add_argument("--no-nsis", action="store_true", help="time cwbuild only")
    parser.add_argument("--keep", action="store_true")
    args = parser.parse_args()
    nsis = None if args.no_nsis else shutil.which("makensis")
    if not nsis and not args.no_nsis:
        print("makensis not found (Debian package nsis): NSIS is left out", file=sys.stderr)
    root = ROOT / "build" / "native" / "bench-cwbuild"
    shutil.rmtree(root, ignore_errors=True)
    results = []
    for size in (int(s) for s in args.sizes.split(",")):
        work = root / str(size)
        names = file_names(size)
        write_tree(work / "src", names)
        write_descriptions(work, names)
        write_nsis_script(work, names)
        programs = {
            "entries": [str(args.cwbuild), "entries.json", "-o", "out-entries"],
            "wildcard": [str(args.cwbuild), "wildcard.json", "-o", "out-wildcard"],
        }
        if nsis:
            programs["nsis"] = [nsis, "-V1", "bench.nsi"]
        best = {name: float("inf") for name in programs}
        for _ in range(args.runs):
            for name, command in programs.items():
                best[name] = min(best[name], timed(command, work))
        results.append((size, best))
        shutil.rmtree(work, ignore_errors=True) if not args.keep else None

    print("\n| files | cwbuild, one entry a file | cwbuild, one wildcard entry | makensis | entries / makensis |")
    print("|---:|---:|---:|---:|---:|")
    for size, best in results:
        per = lambda t: f"{t:.2f} s ({t / size * 1000 * 1000:.0f} ms/1000)"
        n = best.get("nsis")
        print(f"| {size:,} | {per(best['entries'])} | {per(best['wildcard'])} | "
              f"{per(n) if n else '-'} | {best['entries'] / n:.2f} |" if n else
              f"| {size:,} | {per(best['entries'])} | {per(best['wildcard'])} | - | - |")
    if not args.keep:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
