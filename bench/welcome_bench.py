"""Start-to-Welcome benchmark: the time from starting an installer to its Welcome page being on
the screen, under Wine, in one run and one Wine session, alternating:

- setup.exe with the sample installation (examples/sample: background window, licence,
  information text, directory, components, Start Menu folder and tasks pages);
- an NSIS installer of the same files with its standard pages (MUI2 welcome, licence,
  directory, files, finish; makensis from Debian's nsis package, run as a black box on a script
  written here);
- Wine's floor: a minimal Win32 program that shows one dialog-sized window with a few controls
  (tests/fixtures/WindowFloor.cpp);
- optionally a second setup.exe (--baseline PATH) with the same setup data, to compare two builds.

"Visible" is the moment the test kit's watcher first sees the window (the wizard, or NSIS's
first dialog) visible. Every setup.exe run also writes its start-up figures (CW_STEP_TIMES:
milliseconds since the process was created, at each step of the start-up); their medians are
printed as a table. Each run leaves by Cancel at the Welcome page, so nothing is installed.
Prints the figures; asserts nothing.

    scripts/wine-run --python bench/welcome_bench.py [--runs N] [--baseline PATH]
"""
import argparse
import json
import shutil
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
NATIVE = ROOT / "build" / "native"
WIN32 = ROOT / "build" / "win32"
SETUP_EXE = ROOT / "build" / "win32-ship" / "setup.exe"
FLOOR_EXE = WIN32 / "fixtures" / "cwfix_windowfloor.exe"
WORK = NATIVE / "bench-welcome"
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
import cwtest  # noqa: E402  (the sample's files, those of its wildcard entry too)


def winpath(path: Path) -> str:
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def watch(program: Path, steps=(), expect=(), env=()) -> list:
    """Runs program under the test kit's watcher; its events."""
    cmd = ["wine", str(WIN32 / "cwtk.exe"), "run", "--timeout", "60"]
    for e in env:
        cmd += ["--env", e]
    for e in expect:
        cmd += ["--expect", e]
    for s in steps:
        cmd += ["--step", s]
    cmd += ["--", winpath(program)]
    with tempfile.TemporaryFile() as out:
        subprocess.run(cmd, stdout=out, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, timeout=120)
        out.seek(0)
        lines = out.read().decode("cp1252", errors="replace").splitlines()
    return [json.loads(line) for line in lines if line.startswith("{")]


def first_ms(events: list, accept) -> int:
    shown = [e["ms"] for e in events if accept(e)]
    assert shown, f"the window never showed: {events}"
    return shown[0]


def read_steps(path: Path) -> list:
    """The (name, ms) lines a run wrote; the first of each name."""
    steps, seen = [], set()
    if path.exists():
        for line in path.read_text(errors="replace").splitlines():
            ms, _, name = line.strip().partition(" ")
            if name and name not in seen:
                seen.add(name)
                steps.append((name, float(ms)))
        path.unlink()
    return steps


def setup_welcome(setup: Path) -> tuple:
    """(ms to the wizard visible, the run's start-up steps)."""
    times = WORK / "steps.txt"
    if times.exists():
        times.unlink()
    events = watch(setup, steps=["window TWizardForm", "wait WelcomeLabel1", "click CancelButton", "box *=Yes"],
                   env=[f"CW_STEP_TIMES={winpath(times)}"])
    ms = first_ms(events, lambda e: e["event"] == "window" and e["window"]["class"] == "TWizardForm")
    return ms, read_steps(times)


def nsis_welcome_ms(installer: Path) -> int:
    # Its pages are dialogs: the watcher reports the first as a box and answers Cancel, then Yes
    # to the question whether to quit.
    events = watch(installer, expect=["*=Cancel", "*=Yes"])
    return first_ms(events, lambda e: e["event"] in ("box", "window"))


def floor_ms() -> int:
    events = watch(FLOOR_EXE, steps=["window CwWindowFloor", "syscommand 61536"])  # SC_CLOSE
    return first_ms(events, lambda e: e["event"] == "window")


def nsis_script(sample: dict, src: Path, out: Path) -> str:
    licence = src / sample["Setup"]["LicenseDocFile"]
    lines = [f'Name "{sample["Setup"]["ProductName"]}"', f'OutFile "{out}"', "Unicode true",
             'InstallDir "$PROGRAMFILES\\Sample App"', "RequestExecutionLevel user",
             "SetCompressor zlib", '!include "MUI2.nsh"',
             "!insertmacro MUI_PAGE_WELCOME", f'!insertmacro MUI_PAGE_LICENSE "{licence}"',
             "!insertmacro MUI_PAGE_DIRECTORY", "!insertmacro MUI_PAGE_INSTFILES",
             "!insertmacro MUI_PAGE_FINISH", '!insertmacro MUI_LANGUAGE "English"', "Section"]
    for target_name, source in cwtest.source_files(sample, src):
        target = target_name.replace("{app}", "$INSTDIR")
        folder, name = target.rsplit("\\", 1)
        lines += [f'  SetOutPath "{folder}"', f'  File "/oname={name}" "{source}"']
    lines += ["SectionEnd", ""]
    return "\n".join(lines)


def summary(name: str, values: list) -> str:
    return (f"{name:<30} median {statistics.median(values):6.0f} ms   "
            f"min {min(values):5.0f}   max {max(values):5.0f}   ({len(values)} runs)")


def step_table(runs: list) -> list:
    """Median of each step over the runs, in the order of the first run, with the time since
    the step before."""
    names = [name for name, _ in runs[0]] if runs else []
    lines, before = [], 0.0
    for name in names:
        values = [dict(r)[name] for r in runs if name in dict(r)]
        at = statistics.median(values)
        lines.append(f"  {at:7.1f}  {at - before:+7.1f}  {name}")
        before = at
    return lines


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--baseline", type=Path, help="another setup.exe to time with the same data")
    args = parser.parse_args()
    if WORK.exists():
        shutil.rmtree(WORK)
    WORK.mkdir(parents=True)
    src = ROOT / "examples" / "sample"
    sample = json.loads((src / "sample.json").read_text())
    setup_dir = WORK / "setup"
    subprocess.run([str(NATIVE / "cwbuild"), str(src / "sample.json"), "-o", str(setup_dir)], check=True,
                   capture_output=True, stdin=subprocess.DEVNULL)
    shutil.copyfile(SETUP_EXE, setup_dir / "setup.exe")
    baseline = None
    if args.baseline:
        baseline = setup_dir / "setup-baseline.exe"
        shutil.copyfile(args.baseline, baseline)
    nsis = None
    if shutil.which("makensis"):
        nsis = WORK / "nsis-setup.exe"
        script = WORK / "nsis-setup.nsi"
        script.write_text(nsis_script(sample, src, nsis))
        subprocess.run(["makensis", "-V1", str(script)], check=True, capture_output=True, stdin=subprocess.DEVNULL)

    def one_round(record: bool):
        ms, steps = setup_welcome(setup_dir / "setup.exe")
        if record:
            ours.append(ms)
            our_steps.append(steps)
        if nsis:
            ms = nsis_welcome_ms(nsis)
            if record:
                theirs.append(ms)
        if FLOOR_EXE.exists():
            ms = floor_ms()
            if record:
                floor.append(ms)
        if baseline:
            ms, steps = setup_welcome(baseline)
            if record:
                base.append(ms)
                base_steps.append(steps)

    ours, our_steps, theirs, floor, base, base_steps = [], [], [], [], [], []
    one_round(False)  # so that every program finds Wine's libraries in the cache
    for _ in range(args.runs):
        one_round(True)

    print("Start to Welcome page visible, under Wine")
    print(summary("setup.exe (sample)", ours))
    if baseline:
        print(summary(f"baseline ({args.baseline.name})", base))
    if nsis:
        print(summary("NSIS (same files, MUI2)", theirs))
    else:
        print("NSIS: makensis not installed (scripts/install-deps.sh installs it)")
    if floor:
        print(summary("floor (one plain window)", floor))
    print("\nsetup.exe start-up steps, median ms since the process was created (and since the step before):")
    print("\n".join(step_table(our_steps)))
    if baseline and any(base_steps):
        print(f"\nbaseline ({args.baseline.name}) start-up steps:")
        print("\n".join(step_table(base_steps)))


if __name__ == "__main__":
    main()
