"""Start-to-Welcome benchmark: the time from starting an installer to its Welcome page being on
the screen, for setup.exe with the sample installation and for an NSIS installer of the same
files with its standard pages (Welcome, directory, files, finish; makensis from Debian's nsis
package, run as a black box on a script written here), in the same Wine session. Each run leaves
by Cancel at the Welcome page, so nothing is installed. Prints the figures; asserts nothing.

    scripts/wine-run --python bench/welcome_bench.py [RUNS]
"""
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
WORK = NATIVE / "bench-welcome"


def winpath(path: Path) -> str:
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def watch(program: Path, steps=(), expect=()) -> list:
    """Runs program under the test kit's watcher; its events."""
    cmd = ["wine", str(WIN32 / "cwtk.exe"), "run", "--timeout", "60"]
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


def setup_welcome_ms(setup: Path) -> int:
    events = watch(setup, steps=["window TWizardForm", "wait WelcomeLabel1", "click CancelButton", "box *=Yes"])
    shown = [e["ms"] for e in events if e["event"] == "window" and e["window"]["class"] == "TWizardForm"]
    assert shown, f"the wizard never showed: {events}"
    return shown[0]


def nsis_welcome_ms(installer: Path) -> int:
    # Its pages are dialogs: the watcher reports the first as a box and answers Cancel, then Yes
    # to the question whether to quit.
    events = watch(installer, expect=["*=Cancel", "*=Yes"])
    shown = [e["ms"] for e in events if e["event"] in ("box", "window")]
    assert shown, f"the installer never showed: {events}"
    return shown[0]


def nsis_script(sample: dict, src: Path, out: Path) -> str:
    lines = [f'Name "{sample["Setup"]["ProductName"]}"', f'OutFile "{out}"', "Unicode true",
             'InstallDir "$PROGRAMFILES\\Sample App"', "RequestExecutionLevel user",
             "SetCompressor zlib", '!include "MUI2.nsh"',
             "!insertmacro MUI_PAGE_WELCOME", "!insertmacro MUI_PAGE_DIRECTORY",
             "!insertmacro MUI_PAGE_INSTFILES", "!insertmacro MUI_PAGE_FINISH",
             '!insertmacro MUI_LANGUAGE "English"', "Section"]
    for entry in sample["Files"]:
        target = entry["TargetName"].replace("{app}", "$INSTDIR")
        folder, name = target.rsplit("\\", 1)
        lines += [f'  SetOutPath "{folder}"', f'  File "/oname={name}" "{src / entry["Source"]}"']
    lines += ["SectionEnd", ""]
    return "\n".join(lines)


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 7
    if WORK.exists():
        shutil.rmtree(WORK)
    WORK.mkdir(parents=True)
    src = ROOT / "examples" / "sample"
    sample = json.loads((src / "sample.json").read_text())
    setup_dir = WORK / "setup"
    subprocess.run([str(NATIVE / "cwbuild"), str(src / "sample.json"), "-o", str(setup_dir)], check=True,
                   capture_output=True, stdin=subprocess.DEVNULL)
    shutil.copyfile(SETUP_EXE, setup_dir / "setup.exe")
    nsis = None
    if shutil.which("makensis"):
        nsis = WORK / "nsis-setup.exe"
        script = WORK / "nsis-setup.nsi"
        script.write_text(nsis_script(sample, src, nsis))
        subprocess.run(["makensis", "-V1", str(script)], check=True, capture_output=True, stdin=subprocess.DEVNULL)

    # One run each first, so both find Wine's libraries in the cache; then alternate.
    setup_welcome_ms(setup_dir / "setup.exe")
    if nsis:
        nsis_welcome_ms(nsis)
    ours, theirs = [], []
    for _ in range(runs):
        ours.append(setup_welcome_ms(setup_dir / "setup.exe"))
        if nsis:
            theirs.append(nsis_welcome_ms(nsis))

    def line(name, values):
        return (f"{name:<28} median {statistics.median(values):6.0f} ms   "
                f"min {min(values):5d}   max {max(values):5d}   ({len(values)} runs)")

    print("Start to Welcome page visible, under Wine")
    print(line("setup.exe (sample)", ours))
    if nsis:
        print(line("NSIS (same files, MUI2)", theirs))
    else:
        print("NSIS: makensis not installed (scripts/install-deps.sh installs it)")


if __name__ == "__main__":
    main()
