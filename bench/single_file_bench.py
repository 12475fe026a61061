#!/usr/bin/env python3
"""Single-file benchmark: what shipping one program costs.

1. Size: the sample installation (examples/sample) as one file from cwbuild --single-file,
   broken down into the loader program, setup.exe and the data, next to an NSIS installer of
   the same files (makensis from Debian's nsis package, run as a black box on a script written
   here), once with zlib (the compression the setup data uses) and once with NSIS's default
   compression (LZMA).
2. Start-up: the time the loader adds around setup.exe. setup.exe is replaced by a stand-in
   that ends at once (tests/fixtures/SetupStandIn.cpp), padded with random bytes to the size of
   the real setup.exe so that writing it out costs what it costs for real. The single file and
   the stand-in on its own are each run warm, many times; the difference of the medians is the
   loader's whole cost: its own process, reading its trailer, the directory, writing and
   checking setup.exe, starting it, and removing the directory afterwards (an upper bound of
   the time before setup.exe starts; the aim is under 100 ms).

Nothing is asserted; the figures are printed.

Run inside the project's Wine environment:
    scripts/wine-run --python bench/single_file_bench.py [--runs N] [--keep]
"""

import argparse
import json
import os
import random
import shutil
import statistics
import struct
import subprocess
import time
from pathlib import Path

SOURCE_DIR = Path(__file__).resolve().parents[1]
NATIVE = SOURCE_DIR / "build" / "native"
WIN32 = SOURCE_DIR / "build" / "win32"
SHIP = SOURCE_DIR / "build" / "win32-ship"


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
    for entry in sample["Files"]:
        target = entry["TargetName"].replace("{app}", "$INSTDIR")
        folder = target.rsplit("\\", 1)[0]
        lines += [f'  SetOutPath "{folder}"', f'  File "/oname={target.rsplit(chr(92), 1)[1]}" "{src / entry["Source"]}"']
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


def trailer(program: Path) -> dict:
    fields = struct.unpack("<8s8I", program.read_bytes()[-40:])
    return dict(zip(["ProgramOffset", "ProgramSize", "ProgramCRC", "MessagesOffset", "SetupDataOffset",
                     "FileDataOffset", "FileSize", "TrailerCRC"], fields[1:]))


def timed_runs(program: Path, runs: int, env: dict) -> list:
    """Wall time of each run of the program under the warm Wine server, in ms."""
    times = []
    for _ in range(runs + 2):  # two to warm up
        start = time.perf_counter()
        subprocess.run(["wine", str(program)], env=env, capture_output=True, stdin=subprocess.DEVNULL, check=False)
        times.append((time.perf_counter() - start) * 1000)
    return times[2:]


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
    payload = sum((src / e["Source"]).stat().st_size for e in sample["Files"])
    print(f"Sample: {len(sample['Files'])} files, {payload:,} bytes uncompressed")
    print(f"  single file                 {total:>10,} bytes")
    print(f"    loader program            {t['ProgramOffset']:>10,}")
    print(f"    setup.exe                 {t['ProgramSize']:>10,}")
    print(f"    messages, setup data, file data, trailer {total - t['ProgramOffset'] - t['ProgramSize']:>10,}")
    for compressor, label in (("zlib", "NSIS, zlib"), ("", "NSIS, default (LZMA)")):
        size = nsis_installer(sample, src, work, compressor)
        print(f"  {label:<27} {size:>10,} bytes" if size else f"  {label:<27} (makensis not installed)")

    # ---- start-up ----
    rng = random.Random(14)
    real_size = (SHIP / "setup.exe").stat().st_size
    stand_in = work / "standin" / "setup.exe"
    stand_in.parent.mkdir()
    base = (WIN32 / "fixtures" / "cwfix_setupstandin.exe").read_bytes()
    stand_in.write_bytes(base + rng.randbytes(max(0, real_size - len(base))))
    timed = single_file(src / "sample.json", work / "timed" / "setup-timed.exe", "--setup-program", str(stand_in))
    temp = work / "temp"
    temp.mkdir()
    env = {**os.environ, "TEMP": winpath(temp), "TMP": winpath(temp)}
    env.pop("CWFIX_REPORT", None)
    loader_ms = timed_runs(timed, args.runs, env)
    direct_ms = timed_runs(stand_in, args.runs, env)
    left = list(temp.iterdir())
    m_loader, m_direct = statistics.median(loader_ms), statistics.median(direct_ms)
    print(f"Start-up, {args.runs} warm runs each (setup.exe stand-in of {stand_in.stat().st_size:,} bytes):")
    print(f"  stand-in alone              median {m_direct:7.1f} ms  (min {min(direct_ms):.1f})")
    print(f"  single file                 median {m_loader:7.1f} ms  (min {min(loader_ms):.1f})")
    print(f"  added by the loader         median {m_loader - m_direct:7.1f} ms  (aim: under 100 ms)")
    if left:
        print(f"  left in the temporary folder: {[p.name for p in left]}")
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
