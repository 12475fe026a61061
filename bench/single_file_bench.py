#!/usr/bin/env python3
"""Single-file benchmark: what shipping one program costs.

1. Size: the sample installation (examples/sample) as one file from cwbuild --single-file,
   broken down into the loader program, setup.exe (stored compressed; it is also the
   uninstaller, so nothing more is stored for that), the messages, the setup data and the file
   data, next to an NSIS installer of the same files (makensis from Debian's nsis package, run
   as a black box on a script written here), once with zlib (the compression the setup data
   uses) and once with NSIS's default compression (LZMA). For comparison it also builds the
   file with a stand-alone uninstaller stored in the file data (cwbuild --uninstaller, here a
   copy of setup.exe) and prints what that would add. The aim: the single file <= 400 KB.
2. Start-up: the time the loader adds before setup.exe starts. setup.exe is replaced by a
   stand-in that notes the system time it started at and ends at once
   (tests/fixtures/SetupStandIn.cpp), padded with the real setup.exe's bytes to its size, so that
   inflating and writing it out costs what it costs for real. The single file and the stand-in on its
   own are each run warm, many times; the difference of the median times from the launch to the
   stand-in's start is what the loader adds before setup starts (its own process, its trailer,
   the directory, writing and checking setup.exe, its window, starting setup; the aim is under
   100 ms). The difference of the whole runs adds the loader's end: removing the directory and
   its own exit. The least loader (tests/fixtures/StartFloor.cpp: a process with a window that
   starts the stand-in, already unpacked) shows how much of that any loader pays under Wine.

Nothing is asserted; the figures are printed.

Run inside the project's Wine environment:
    scripts/wine-run --python bench/single_file_bench.py [--runs N] [--keep]
"""

import argparse
import json
import os
import shutil
import statistics
import struct
import subprocess
import sys
import time
from pathlib import Path

SOURCE_DIR = Path(__file__).resolve().parents[1]
NATIVE = SOURCE_DIR / "build" / "native"
WIN32 = SOURCE_DIR / "build" / "win32"
SHIP = SOURCE_DIR / "build" / "win32-ship"
sys.path.insert(0, str(SOURCE_DIR / "tests" / "e2e"))
import cwtest  # noqa: E402  (the sample's files, those of its wildcard entry too)


def winpath(path: Path) -> str:
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def single_file(desc: Path, out: Path, *args) -> Path:
    subprocess.run([str(NATIVE / "cwbuild"), str(desc), "--single-file", str(out), *args], check=True,
                   capture_output=True, stdin=subprocess.DEVNULL)
    return out


def nsis_script(sample: dict, src: Path, out: Path, compressor: str) -> str:
    """An installer of the sample's user files into their folders, with a directory page."""
    lines = [f'Name "{sample["Setup"]["ProductName"]}"', f'OutFile "{out}"', "Unicode true",
             'InstallDir "$PROGRAMFILES\\Sample App"', "RequestExecutionLevel user"]
    if compressor:
        lines.append(f"SetCompressor /SOLID {compressor}")
    lines += ["Page directory", "Page instfiles", "Section"]
    for target_name, source in cwtest.source_files(sample, src):
        target = target_name.replace("{app}", "$INSTDIR")
        folder = target.rsplit("\\", 1)[0]
        lines += [f'  SetOutPath "{folder}"', f'  File "/oname={target.rsplit(chr(92), 1)[1]}" "{source}"']
    lines += ["SectionEnd", ""]
    return "\n".join(lines)


def nsis_installer(sample: dict, src: Path, work: Path, compressor: str) -> int | None:
    if not shutil.which("makensis"):
        return None
    out = work / f"nsis-{compressor or 'default'}.exe"
    script = work / f"nsis-{compressor or 'default'}.nsi"
    script.write_text(nsis_script(sample, src, out, compressor))
    subprocess.run(["makensis", "-V1", str(script)], check=True, capture_output=True, stdin=subprocess.DEVNULL)
    return out.stat().st_size


TRAILER_SIZE = 44


def trailer(program: Path) -> dict:
    fields = struct.unpack("<8s9I", program.read_bytes()[-TRAILER_SIZE:])
    return dict(zip(["ProgramOffset", "ProgramStoredSize", "ProgramSize", "ProgramCRC", "MessagesOffset",
                     "SetupDataOffset", "FileDataOffset", "FileSize", "TrailerCRC"], fields[1:]))


def timed_runs(program: Path, runs: int, env: dict, start_file: Path) -> tuple:
    """Per run under the warm Wine server, in ms: the time from the launch until the setup
    stand-in started, and the whole run."""
    to_start, whole = [], []
    env = {**env, "CWFIX_START_TIME": winpath(start_file)}
    for i in range(runs + 2):  # two to warm up
        launched_ns, start = time.time_ns(), time.perf_counter()
        subprocess.run(["wine", str(program)], env=env, capture_output=True, stdin=subprocess.DEVNULL, check=False)
        elapsed = (time.perf_counter() - start) * 1000
        started_ns = (int(start_file.read_text()) - 116444736000000000) * 100  # FILETIME to Unix
        if i >= 2:
            to_start.append((started_ns - launched_ns) / 1e6)
            whole.append(elapsed)
    return to_start, whole


def main() -> int:
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=15)
    ap.add_argument("--keep", action="store_true")
    args = ap.parse_args()
    work = NATIVE / "bench-single-file"
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    src = SOURCE_DIR / "examples" / "sample"
    sample = json.loads((src / "sample.json").read_text())

    # ---- size ----
    sample_exe = single_file(src / "sample.json", work / "sample-setup.exe")
    t = trailer(sample_exe)
    total = sample_exe.stat().st_size
    payload = sum(source.stat().st_size for _, source in cwtest.source_files(sample, src))
    print(f"Sample: {len(sample['Files'])} files, {payload:,} bytes uncompressed")
    print(f"  single file                 {total:>10,} bytes  (aim: <= 400 KB = {400 * 1024:,})")
    print(f"    loader program            {t['ProgramOffset']:>10,}")
    print(f"    setup.exe, compressed     {t['ProgramStoredSize']:>10,}  (of {t['ProgramSize']:,}; also the uninstaller)")
    print(f"    messages                  {t['SetupDataOffset'] - t['MessagesOffset']:>10,}")
    print(f"    setup data                {t['FileDataOffset'] - t['SetupDataOffset']:>10,}")
    print(f"    file data                 {total - TRAILER_SIZE - t['FileDataOffset']:>10,}  (of {payload:,})")
    print(f"    trailer                   {TRAILER_SIZE:>10,}")
    stand_alone = single_file(src / "sample.json", work / "sample-standalone.exe", "--uninstaller", str(SHIP / "setup.exe"))
    print(f"  with a stand-alone uninstaller stored in the file data: {stand_alone.stat().st_size:,} bytes "
          f"(+{stand_alone.stat().st_size - total:,})")
    for compressor, label in (("zlib", "NSIS, zlib"), ("", "NSIS, default (LZMA)")):
        size = nsis_installer(sample, src, work, compressor)
        print(f"  {label:<27} {size:>10,} bytes" if size else f"  {label:<27} (makensis not installed)")

    # ---- start-up ----
    real = (SHIP / "setup.exe").read_bytes()
    stand_in = work / "standin" / "setup.exe"
    stand_in.parent.mkdir()
    base = (WIN32 / "fixtures" / "cwfix_setupstandin.exe").read_bytes()
    stand_in.write_bytes(base + real[len(base):])
    timed = single_file(src / "sample.json", work / "timed" / "setup-timed.exe", "--setup-program", str(stand_in))
    temp = work / "temp"
    temp.mkdir()
    env = {**os.environ, "TEMP": winpath(temp), "TMP": winpath(temp)}
    env.pop("CWFIX_REPORT", None)
    start_file = work / "started.txt"
    loader_start, loader_whole = timed_runs(timed, args.runs, env, start_file)
    direct_start, direct_whole = timed_runs(stand_in, args.runs, env, start_file)
    floor_env = {**env, "CWFIX_FLOOR_PROGRAM": winpath(stand_in)}
    floor_start, floor_whole = timed_runs(WIN32 / "fixtures" / "cwfix_startfloor.exe", args.runs, floor_env, start_file)
    left = list(temp.iterdir())
    med = statistics.median
    print(f"Start-up, {args.runs} warm runs each (setup.exe stand-in of {stand_in.stat().st_size:,} bytes), "
          "medians in ms:")
    print(f"  {'':28} {'launch to setup start':>22} {'whole run':>10}")
    print(f"  {'stand-in alone':28} {med(direct_start):22.1f} {med(direct_whole):10.1f}")
    print(f"  {'least loader (window, start)':28} {med(floor_start):22.1f} {med(floor_whole):10.1f}")
    print(f"  {'single file':28} {med(loader_start):22.1f} {med(loader_whole):10.1f}")
    print(f"  {'added by the loader':28} {med(loader_start) - med(direct_start):22.1f} "
          f"{med(loader_whole) - med(direct_whole):10.1f}   (aim: under 100 ms before the start)")
    print(f"  {'added beyond the least loader':28} {med(loader_start) - med(floor_start):22.1f} "
          f"{med(loader_whole) - med(floor_whole):10.1f}")
    if left:
        print(f"  left in the temporary folder: {[p.name for p in left]}")
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
