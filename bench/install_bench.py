#!/usr/bin/env python3
"""Install benchmark: setup.exe installing real setup data under Wine, against the least a Win32
program must do for the same payload (tests/fixtures/InflateWrite.cpp: read each compressed
record, inflate it, write the file).

Payloads: 20 files of 10 MiB; 5,000 small files in 50 folders; and, to show that the time per
file does not grow with the number of files, 1,000 small files in 10 folders.

Prints per payload the wall time, throughput and peak memory of both programs and their ratio
(the aim is setup.exe within 1.3x of the limit). With --compare SETUP_EXE another build of
setup.exe (for example main's before a change) installs the same data too, and its time is
printed beside ours: this is how the rollback journal's cost is measured (aim: within 5%).

Run inside the project's Wine environment:
    scripts/wine-run --python bench/install_bench.py [--native DIR] [--win32 DIR] [--keep]
                                                     [--compare SETUP_EXE] [--only many]
"""

import argparse
import hashlib
import json
import os
import random
import shutil
import subprocess
import sys
import time
import zlib
from pathlib import Path

SOURCE_DIR = Path(__file__).resolve().parents[1]


def winpath(path: Path) -> str:
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def content(rng: random.Random, size: int) -> bytes:
    """Compressible about 2:1: each 4 KiB holds 2 KiB of noise and 2 KiB of a repeated phrase."""
    out = bytearray()
    phrase = b"the quick brown fox installs the lazy dog " * 50
    while len(out) < size:
        out += rng.randbytes(2048) + phrase[:2048]
    return bytes(out[:size])


def make_payload(folder: Path, files: dict) -> None:
    for name, data in files.items():
        path = folder / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)


def large_files(rng):
    return {f"big/file{i:02}.bin": content(rng, 10 << 20) for i in range(20)}


def small_files(rng, count, folders):
    return {f"dir{i % folders:02}/file{i:05}.dat": content(rng, rng.randint(512, 8192)) for i in range(count)}


def build(work: Path, files: dict, cwbuild: Path) -> Path:
    src = work / "src"
    make_payload(src, files)
    desc = {
        "Setup": {"ProductName": "Bench", "ProductIdent": "Bench", "DefaultInstallDir": "{pf}\\Bench",
                  "Options": ["hfCreateProductDir"]},
        "Files": [{"Source": f"src/{n}", "TargetName": "{app}\\" + n.replace("/", "\\")} for n in files],
    }
    (work / "bench.json").write_text(json.dumps(desc))
    out = work / "setup"
    subprocess.run([str(cwbuild), str(work / "bench.json"), "-o", str(out)], check=True,
                   stdout=subprocess.DEVNULL)
    return out


def record_list(setup: Path, files: dict, dest: Path) -> Path:
    """The limit program's input: where each file's record is and where it goes. Records are
    matched to files by their contents."""
    by_digest = {hashlib.sha1(data).digest(): name for name, data in files.items()}
    lines = []
    for slice_file in sorted(setup.glob("*-*.bin")):
        blob = slice_file.read_bytes()
        pos = 12
        while pos + 4 <= len(blob) and blob[pos:pos + 4] == b"zlb\x1a":
            d = zlib.decompressobj()
            data = d.decompress(blob[pos + 4:])
            size = len(blob) - (pos + 4) - len(d.unused_data)
            name = by_digest[hashlib.sha1(data).digest()]
            lines.append(f"{winpath(slice_file)}|{pos}|{size}|{winpath(dest / name)}")
            pos += 4 + size
    assert len(lines) == len(files), "records and files do not match"
    path = setup.parent / "records.txt"
    path.write_text("\r\n".join(lines) + "\r\n")
    return path


# Runs programs and reports their wall time and peak memory. It is a small process of its own,
# started before any payload exists: a child's peak memory counts from the process it was forked
# from, and this script holds the payloads in memory.
TIMER = """
import json, os, subprocess, sys, time
for line in sys.stdin:
    cmd = json.loads(line)
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    print(json.dumps({"seconds": time.perf_counter() - start, "peak_kib": usage.ru_maxrss,
                      "code": os.waitstatus_to_exitcode(status)}), flush=True)
"""


class Timer:
    def __init__(self):
        self.proc = subprocess.Popen([sys.executable, "-c", TIMER], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def run(self, cmd) -> tuple:
        """Wall time (s) and peak resident memory (KiB) of one program run."""
        self.proc.stdin.write(json.dumps([str(c) for c in cmd]) + "\n")
        self.proc.stdin.flush()
        result = json.loads(self.proc.stdout.readline())
        if result["code"] != 0:
            raise RuntimeError(f"{cmd[1]} failed with exit code {result['code']}")
        return result["seconds"], result["peak_kib"]


def verify(dest: Path, files: dict) -> None:
    for name, data in files.items():
        if (dest / name).read_bytes() != data:
            raise RuntimeError(f"{dest / name} differs from its source")


def run_payload(label, files, work, args):
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    setup = build(work, files, args.native / "cwbuild")
    shutil.copyfile(args.win32 / "setup.exe", setup / "setup.exe")
    limit_dest, setup_dest = work / "limit", work / "installed"
    records = record_list(setup, files, limit_dest)
    total = sum(len(d) for d in files.values())

    programs = [
        ("limit", ["wine", str(args.win32 / "fixtures" / "cwfix_inflate.exe"), winpath(records)], limit_dest),
        ("setup", ["wine", str(setup / "setup.exe"), "/VerySilent", "/NoRestart", f"/DIR={winpath(setup_dest)}"], setup_dest),
    ]
    if args.compare:
        shutil.copyfile(args.compare, setup / "setup-compare.exe")
        programs.append(("other", ["wine", str(setup / "setup-compare.exe"), "/VerySilent", "/NoRestart",
                                   f"/DIR={winpath(setup_dest)}"], setup_dest))
    results = {}
    for name, cmd, dest in programs:
        shutil.rmtree(dest, ignore_errors=True)
        best = None
        for _ in range(args.runs):
            shutil.rmtree(dest, ignore_errors=True)
            seconds, peak = args.timer.run(cmd)
            if best is None or seconds < best[0]:
                best = (seconds, peak)
        verify(dest, files)
        results[name] = best

    print(f"\n{label}: {len(files)} files, {total / (1 << 20):.1f} MiB")
    for name in results:
        seconds, peak = results[name]
        print(f"  {name:6} {seconds:8.2f} s  {total / (1 << 20) / seconds:8.1f} MiB/s  peak {peak / 1024:7.1f} MiB"
              f"  {seconds / len(files) * 1000:8.3f} ms/file")
    print(f"  ratio setup/limit: {results['setup'][0] / results['limit'][0]:.2f}", end="")
    if args.startup:
        net = [(results[n][0] - args.startup[n]) for n in ("setup", "limit")]
        print(f"   without the start-up of each program: {net[0] / net[1]:.2f}", end="")
    print()
    if "other" in results:
        print(f"  setup against the compared build: {(results['setup'][0] / results['other'][0] - 1) * 100:+.1f} %")
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    return results


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--native", type=Path, default=Path(os.environ.get("CW_NATIVE_BUILD_DIR", SOURCE_DIR / "build" / "native")))
    p.add_argument("--win32", type=Path, default=Path(os.environ.get("CW_WIN32_BUILD_DIR", SOURCE_DIR / "build" / "win32")))
    p.add_argument("--work", type=Path, default=None)
    p.add_argument("--runs", type=int, default=5, help="runs per program; the fastest counts")
    p.add_argument("--keep", action="store_true", help="keep the payloads and installed files")
    p.add_argument("--compare", type=Path, default=None, help="another setup.exe to time on the same data")
    p.add_argument("--only", choices=["many"], default=None, help="only the many-small-files payload")
    args = p.parse_args()
    args.timer = Timer()
    work = args.work or args.native / "install-bench"
    rng = random.Random(20240611)

    # The cost of starting each program: setup.exe loads its data and creates its windows
    # whatever the payload.
    args.startup = None
    if args.only == "many":
        run_payload("Many small files", small_files(rng, 5000, 50), work / "many", args)
        return
    start = run_payload("Start-up (one file of 1 byte)", {"one.txt": b"x"}, work / "startup", args)
    args.startup = {n: start[n][0] for n in start}

    run_payload("Large files", large_files(rng), work / "large", args)
    many = run_payload("Many small files", small_files(rng, 5000, 50), work / "many", args)
    fewer = run_payload("Fewer small files", small_files(rng, 1000, 10), work / "fewer", args)
    per_many = many["setup"][0] / 5000
    per_fewer = fewer["setup"][0] / 1000
    print(f"\nsetup.exe time per small file: {per_fewer * 1000:.3f} ms at 1,000 files, "
          f"{per_many * 1000:.3f} ms at 5,000 files (ratio {per_many / per_fewer:.2f}; 1.00 is linear)")


if __name__ == "__main__":
    sys.exit(main())
