"""Startup on the Windows versions Wine can pretend to be: the platform and version messages,
the running-application check with a real mutex, and no temporary directory left behind."""

import json
import shutil
import subprocess
import time

import pytest

import cwtest
from cwtest import run_program, winpath

MESSAGES = {
    "msgErrorTitle": "E2E Error",
    "msgSetupAppTitle": "E2E Setup",
    "msgNotOnThisPlatform": "E2E not on %1",
    "msgOnlyOnThisPlatform": "E2E only on %1",
    "msgWinVersionTooLowError": "E2E needs %1 %2",
    "msgWinVersionTooHighError": "E2E not for %1 %2 or later",
    "msgSetupAppRunningError": "E2E close %1 first",
}


def set_wine_version(exe_name: str, version: str):
    subprocess.run(["wine", "reg", "add", f"HKCU\\Software\\Wine\\AppDefaults\\{exe_name}",
                    "/v", "Version", "/d", version, "/f"], check=True, capture_output=True,
                   stdin=subprocess.DEVNULL)


def make_setup(name: str, version: str, setup: dict):
    """Setup data for one case, with setup.exe copied under a name of its own so that the Wine
    version setting applies to this case only."""
    work = cwtest.work_dir(f"platform_{name}")
    (work / "readme.txt").write_text("hello\n")
    desc = {
        "Setup": {"ProductName": "Platform Test", "ProductIdent": f"PlatformTest{name}",
                  "DefaultInstallDir": winpath(work / "app"), "Options": ["hfCreateProductDir"],
                  **setup},
        "Files": [{"Source": "readme.txt", "TargetName": "{app}\\readme.txt"}],
        "Messages": MESSAGES,
    }
    out = cwtest.build_setup(desc, work / "setup", base_dir=work)
    exe = out / f"cw{name}.exe"
    shutil.copyfile(cwtest.SETUP_EXE, exe)
    set_wine_version(exe.name, version)
    temp = work / "temp"
    temp.mkdir()
    return exe, temp


def run_case(exe, temp, expect=(), args=(), exit_code=0):
    result = run_program(exe, args, expect, env={"TMP": winpath(temp), "TEMP": winpath(temp)}).check()
    assert result.exit_code == exit_code
    assert list(temp.iterdir()) == [], "temporary directory left behind"
    return result


NT4 = {"WinNTPart": "4.0"}
CASES = [
    # name, Wine version, requirement fields, expected box text (None = starts normally)
    ("nt_only_on_98", "win98", {"MinVersion": {"Win9xPart": 0, "WinNTPart": "4.0"}}, "E2E only on Windows NT"),
    ("nt_excluded_on_xp", "winxp", {"MinVersion": {"Win9xPart": "4.0", "WinNTPart": 0}}, "E2E not on Windows NT"),
    ("too_low_on_nt4", "nt40", {"MinVersion": {"Win9xPart": "4.0", "WinNTPart": "5.0"}}, "E2E needs Windows NT 5.0"),
    ("sp_too_low_on_2k", "win2k", {"MinVersion": {"Win9xPart": "4.0", "WinNTPart": "5.0", "WinNTServicePack": "6.0"}},
     "E2E needs Windows NT 5.0 Service Pack 6"),
    ("too_low_on_98", "win98", {"MinVersion": {"Win9xPart": "4.90", "WinNTPart": "4.0"}}, "E2E needs Windows 4.9"),
    ("too_high_on_98", "win98", {"OnlyBelowVersion": {"Win9xPart": "4.10"}}, "E2E not for Windows 4.1 or later"),
    ("too_high_on_xp", "winxp", {"OnlyBelowVersion": {"WinNTPart": "5.1"}}, "E2E not for Windows NT 5.01 or later"),
    ("runs_on_98", "win98", {}, None),
    ("runs_on_nt4", "nt40", {}, None),
    ("runs_on_win7", "win7", {}, None),
    # The manifest declares Windows 10 and 11, so the system reports 10.0, not the 6.2 a program
    # without that entry is told.
    ("needs_10_runs_on_10", "win10", {"MinVersion": {"Win9xPart": 0, "WinNTPart": "10.0"}}, None),
    ("below_10_on_10", "win10", {"OnlyBelowVersion": {"WinNTPart": "10.0"}}, "E2E not for Windows NT 10.0 or later"),
]


@pytest.mark.parametrize("name,version,setup,text", CASES, ids=[c[0] for c in CASES])
def test_version_requirements(name, version, setup, text):
    exe, temp = make_setup(name, version, setup)
    if text is None:
        result = run_case(exe, temp, args=["/VerySilent"])
        assert result.boxes == []
    else:
        result = run_case(exe, temp, expect=[("*", "OK")], exit_code=1)  # could not start
        assert [(b.caption, b.text) for b in result.boxes] == [("E2E Error", text)]


def test_running_application_asks_until_it_is_closed():
    exe, temp = make_setup("mutex", "winxp", {"ProductMutexes": " , E2EMutexA ,E2EMutexB"})
    holder = subprocess.Popen(["wine", str(cwtest.CWTK_EXE), "mutex", "E2EMutexB", "8"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    try:
        time.sleep(3)
        # OK while the application still runs asks again; Cancel ends the run.
        result = run_case(exe, temp, expect=[("E2E close Platform Test first", "OK"),
                                             ("E2E close Platform Test first", "Cancel")], exit_code=2)
        assert [b.caption for b in result.boxes] == ["E2E Setup", "E2E Setup"]
        assert [b.buttons for b in result.boxes][0] == ["OK", "Cancel"]
    finally:
        holder.wait(timeout=30)
    # Once the application has ended, setup goes on without asking.
    result = run_case(exe, temp, args=["/VerySilent"])
    assert result.boxes == []
