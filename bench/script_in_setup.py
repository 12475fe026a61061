"""Times a long script loop inside setup.exe under Wine, so the cost of the interpreter's line
callback (which lets window messages through while a script runs) is visible.

    scripts/wine-run --python bench/script_in_setup.py [--iterations N]

Three very silent runs of the same tiny setup, each ending in InitializeSetup (which returns
False, so nothing is installed): an empty InitializeSetup (the cost of starting setup.exe), a
counting loop of N iterations, and the same loop calling a registered routine on every
iteration. The loop's time is the difference to the empty run; per iteration it can be compared
with bench/pascal_bench, which runs the same kind of loop natively without a line callback."""

import argparse
import os
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
os.environ.setdefault("CW_SOURCE_DIR", str(ROOT))

import cwtest  # noqa: E402

SCRIPTS = {
    "empty": "function InitializeSetup: Boolean;\nbegin\n  Result := False;\nend;\n",
    "loop": """function InitializeSetup: Boolean;
var I, S: Integer;
begin
  S := 0;
  for I := 1 to {n} do
    S := (S + I) mod 1000003;
  Result := S < 0;
end;
""",
    "loop+call": """function InitializeSetup: Boolean;
var I, S: Integer;
begin
  S := 0;
  for I := 1 to {n} do
    S := (S + Length(IntToStr(I))) mod 1000003;
  Result := S < 0;
end;
""",
}


def best_time(name: str, script: str, runs: int) -> float:
    work = cwtest.work_dir(f"bench_script_{name.replace('+', '_')}")
    desc = {"Setup": {"ProductName": "Script Bench", "ProductIdent": "ScriptBench",
                      "DefaultInstallDir": cwtest.winpath(work / "app"),
                      "Options": ["hfCreateProductDir"], "ScriptText": script}}
    setup = cwtest.build_setup(desc, work / "setup", base_dir=work)
    cwtest.install_program(setup)
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        cwtest.run_setup(setup, "/VerySilent", timeout=600).check()
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--iterations", type=int, default=20_000_000)
    ap.add_argument("--runs", type=int, default=3)
    args = ap.parse_args()
    n = args.iterations
    base = best_time("empty", SCRIPTS["empty"], args.runs)
    print(f"setup.exe with an empty InitializeSetup: {base:.2f} s (start-up and shutdown)")
    for name in ("loop", "loop+call"):
        t = best_time(name, SCRIPTS[name].replace("{n}", str(n)), args.runs) - base
        print(f"{name:10s} {n} iterations: {t:.2f} s  ({t / n * 1e9:.1f} ns per iteration, "
              f"line callback included)")


if __name__ == "__main__":
    main()
