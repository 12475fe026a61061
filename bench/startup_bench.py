#!/usr/bin/env python3
"""Start-up benchmark: an empty setup (nothing to install) run very silently, against NSIS's
empty installer run with /S (makensis from Debian's nsis package, run as a black box on a script
written here) and against Wine's floor: a program that returns at once (cwfix_noop.exe), and one
that imports setup.exe's system DLLs and then does one start-up step more (cwfix_startprobe.exe:
nothing, CoInitialize, a message-only window, a hidden window, a screen device context).

All programs run alternately in the same Wine session; each figure is the median (and the
fastest) of RUNS runs, after one warm-up run each. Then setup.exe runs RUNS times more with
CW_STEP_TIMES set, and the median time of each of its steps is printed (the step notes say how
long after the process's creation a step ended; a step's cost is the difference to the note
before it). With --compare SETUP_EXE another build of setup.exe (main's before a change, say)
runs on the same data in the same rotation. Prints the figures; asserts nothing.

    scripts/wine-run --python bench/startup_bench.py [--runs N] [--compare SETUP_EXE]
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
NATIVE = Path(os.environ.get("CW_NATIVE_BUILD_DIR", ROOT / "build" / "native"))
WIN32 = Path(os.environ.get("CW_WIN32_BUILD_DIR", ROOT / "build" / "win32"))
SHIP = ROOT / "build" / "win32-ship"
WORK = NATIVE / "bench-startup"

NSIS_SCRIPT = """Name "Empty"
OutFile "{out}"
Unicode true
RequestExecutionLevel user
InstallDir "$PROGRAMFILES\\Empty"
Section
SectionEnd
"""


def winpath(path: Path) -> str:
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def run(cmd, env=None) -> float:
    """Wall time of one run, in milliseconds."""
    start = time.perf_counter()
    done = subprocess.run(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    ms = (time.perf_counter() - start) * 1000
    if done.returncode != 0:
        raise RuntimeError(f"{cmd} ended with exit code {done.returncode}")
    return ms


def build_empty_setup(setup_exe: Path) -> Path:
    desc = {"Setup": {"ProductName": "Empty", "ProductIdent": "CwStartupBench", "DefaultInstallDir": "{pf}\\Empty"}}
    (WORK / "empty.json").write_text(json.dumps(desc))
    out = WORK / "setup"
    subprocess.run([str(NATIVE / "cwbuild"), str(WORK / "empty.json"), "-o", str(out)], check=True,
                   capture_output=True, stdin=subprocess.DEVNULL)
    shutil.copyfile(setup_exe, out / "setup.exe")
    return out


def build_nsis() -> Path | None:
    if not shutil.which("makensis"):
        return None
    out = WORK / "nsis-empty.exe"
    script = WORK / "nsis-empty.nsi"
    script.write_text(NSIS_SCRIPT.format(out=out))
    subprocess.run(["makensis", "-V1", str(script)], check=True, capture_output=True, stdin=subprocess.DEVNULL)
    return out


def step_costs(cmd, runs: int) -> list:
    """(step, median ms after the process's creation, median ms since the step before) per step
    note of setup.exe, and the median wall time of those runs as the last row."""
    notes, walls = [], []
    for _ in range(runs):
        with tempfile.NamedTemporaryFile(dir=WORK, suffix=".txt", delete=False) as f:
            path = Path(f.name)
        walls.append(run(cmd, env={**os.environ, "CW_STEP_TIMES": winpath(path)}))
        lines = [line.split(" ", 1) for line in path.read_text().splitlines() if line.strip()]
        path.unlink()
        notes.append([(name, float(ms)) for ms, name in lines])
    names = [name for name, _ in notes[0]]
    rows, before = [], [0.0] * runs
    for i, name in enumerate(names):
        at = [n[i][1] if i < len(n) and n[i][0] == name else None for n in notes]
        at = [a for a in at if a is not None]
        own = [a - b for a, b in zip(at, before)]
        before = at
        rows.append((name, statistics.median(at), statistics.median(own)))
    rows.append(("process exit (wall time of the run)", statistics.median(walls),
                 statistics.median(walls) - rows[-1][1] if rows else statistics.median(walls)))
    return rows


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--runs", type=int, default=11)
    p.add_argument("--setup", type=Path, default=SHIP / "setup.exe", help="the setup.exe to time")
    p.add_argument("--compare", type=Path, default=None, help="another setup.exe to time on the same data")
    args = p.parse_args()
    if WORK.exists():
        shutil.rmtree(WORK)
    WORK.mkdir(parents=True)
    setup_dir = build_empty_setup(args.setup)
    setup_cmd = ["wine", str(setup_dir / "setup.exe"), "/VERYSILENT", "/NORESTART"]
    probe = WIN32 / "fixtures" / "cwfix_startprobe.exe"
    programs = {
        "no-op program": ["wine", str(WIN32 / "fixtures" / "cwfix_noop.exe")],
        "setup's imports": ["wine", str(probe)],
        "  + CoInitialize": ["wine", str(probe), "com"],
        "  + message-only window": ["wine", str(probe), "message"],
        "  + hidden window": ["wine", str(probe), "window"],
        "  + screen DC and a font": ["wine", str(probe), "dc"],
        "setup.exe /VERYSILENT": setup_cmd,
    }
    if args.compare:
        shutil.copyfile(args.compare, setup_dir / "setup-compare.exe")
        programs["compared setup.exe"] = ["wine", str(setup_dir / "setup-compare.exe"), "/VERYSILENT", "/NORESTART"]
    nsis = build_nsis()
    if nsis:
        programs["NSIS /S"] = ["wine", str(nsis), "/S"]

    for cmd in programs.values():  # warm-up: Wine's files in the cache, its desktop started
        run(cmd)
    times = {name: [] for name in programs}
    for _ in range(args.runs):
        for name, cmd in programs.items():
            times[name].append(run(cmd))

    print(f"Empty setup under Wine, wall time per run (median and fastest of {args.runs}, alternating)")
    for name, values in times.items():
        print(f"  {name:26} median {statistics.median(values):7.1f} ms   fastest {min(values):7.1f} ms")
    ours = statistics.median(times["setup.exe /VERYSILENT"])
    if nsis:
        print(f"  setup.exe / NSIS: {ours / statistics.median(times['NSIS /S']):.2f}")
    floor = statistics.median(times["setup's imports"])
    print(f"  setup.exe beyond setup's imports: {ours - floor:.1f} ms")

    print(f"\nsetup.exe's steps (CW_STEP_TIMES, median of {args.runs} runs)")
    print(f"  {'step':62} {'ends at':>9} {'costs':>9}")
    for name, at, own in step_costs(setup_cmd, args.runs):
        print(f"  {name:62} {at:7.1f} ms {own:7.1f} ms")


if __name__ == "__main__":
    sys.exit(main())
