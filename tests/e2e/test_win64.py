"""Setups on 64-bit Windows, run in the 64-bit Wine prefix: the sample in 32-bit mode installs into
Program Files (x86), its HKLM value lands in Wow6432Node and its uninstall key in the registry's
32-bit view, nothing reaches the 64-bit places, and the uninstaller leaves both views and the
folders exactly as they were. The folder constants of both worlds ({pf32} ... {sys64}) name the
right folders on 64-bit and on 32-bit Windows, files reach both system folders, and on 32-bit
Windows an entry that needs a 64-bit folder stops setup at its start, and so does an x64 setup."""
# Resource lock: wine64

import os
import subprocess
import time
from pathlib import Path

import pytest

import cwtest
import test_sample as sample

UNINSTALL_SUBKEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sample App_cw1"
VALUE_NAME = "CwTest Win64 Sample"
HKLM_VALUE = {"RootKey": "HKLM", "Subkey": f"Software\\{VALUE_NAME}", "ValueName": "Folder", "Typ": "string",
              "ValueData": "{app}", "Options": ["rgUninstallDeleteKey"]}


@pytest.fixture
def prefix():
    with cwtest.win64_prefix() as drive:
        yield drive / "drive_c"


def wait_gone(path: Path):
    """The uninstaller's copy in the temporary folder deletes the folder last, after it ended."""
    for _ in range(100):
        if not path.exists():
            return
        time.sleep(0.1)


def test_a_32_bit_setup_uses_the_32_bit_places_and_uninstalls_to_an_identical_snapshot(prefix):
    work, setup, _ = sample.sample_work("win64", extra_registry=[HKLM_VALUE])
    app = prefix / "Program Files (x86)" / "Sample App"
    native_app = prefix / "Program Files" / "Sample App"
    keys = [f"HKLM\\Software\\{VALUE_NAME}", f"HKLM\\Software\\Wow6432Node\\{VALUE_NAME}", f"HKLM\\{UNINSTALL_SUBKEY}",
            sample.APP_KEY]
    sample.remove_traces(app)
    subprocess.run(["wine", "reg", "delete", f"HKLM\\Software\\{VALUE_NAME}", "/f"], capture_output=True,
                   stdin=subprocess.DEVNULL)
    before = cwtest.snapshot(dirs=[app, native_app], keys=keys, views=("32", "64"))

    # No /DIR: the default folder {pf}\Sample App is the 32-bit Program Files.
    result = cwtest.run_setup(setup, "/VerySilent", f"/GROUP={sample.GROUP}", timeout=180).check()
    assert result.exit_code == 0 and result.boxes == []
    assert (app / "ReadMe.txt").is_file() and (app / "unins000.exe").is_file()
    assert not native_app.exists()

    folder = f'"Folder"="C:\\\\Program Files (x86)\\\\Sample App"'
    wow_key = f"HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\{VALUE_NAME}"
    assert folder in cwtest.registry_export(f"HKLM\\Software\\Wow6432Node\\{VALUE_NAME}", "64")[wow_key]
    assert cwtest.registry_export(f"HKLM\\Software\\{VALUE_NAME}", "64") == {}, "the value reached the 64-bit view"
    uninstall32 = cwtest.registry_export(f"HKLM\\{UNINSTALL_SUBKEY}", "32")
    assert any('"DisplayName"="Sample App 1.2"' in v for v in uninstall32.get(f"HKEY_LOCAL_MACHINE\\{UNINSTALL_SUBKEY}", ()))
    assert cwtest.registry_export(f"HKLM\\{UNINSTALL_SUBKEY}", "64") == {}, "the uninstall key is in the 64-bit view"

    removed = cwtest.run_program(app / "unins000.exe", ["/VERYSILENT"], timeout=120).check()
    assert removed.exit_code == 0
    wait_gone(app)
    assert cwtest.snapshot(dirs=[app, native_app], keys=keys, views=("32", "64")) == before
    assert not list(prefix.glob(f"**/Start Menu/Programs/{sample.GROUP}"))


FOLDERS_KEY = "HKCU\\Software\\CwTest Win64 Folders"
SCRIPT = "function On64: Boolean; begin Result := IsWin64; end;"


def folders_setup(name: str, extra_files=()):
    """Writes each folder constant into a value (the 64-bit ones only where IsWin64 says so) and a
    file into each system folder."""
    work = cwtest.work_dir(f"win64_{name}")
    (work / "payload.txt").write_text("payload\n")
    values = [{"RootKey": "HKCU", "Subkey": "Software\\CwTest Win64 Folders", "ValueName": c, "Typ": "string",
               "ValueData": "{" + c + "}", **({"Check": "On64"} if c.endswith("64") else {})}
              for c in ("pf32", "cf32", "sys32", "pf64", "cf64", "sys64")]
    files = [{"Source": "payload.txt", "TargetName": "{sys32}\\cwtest-win64-32.txt"},
             {"Source": "payload.txt", "TargetName": "{sys64}\\cwtest-win64-64.txt", "Check": "On64"},
             *extra_files]
    desc = {"Setup": {"ProductName": "Win64 Folders", "ProductIdent": f"Win64Folders{name}",
                      "DefaultInstallDir": cwtest.winpath(work / "app"), "ScriptText": SCRIPT,
                      "Options": ["hfCreateProductDir"]},
            "Files": files, "Registry": values}
    return cwtest.build_setup(desc, work / "setup", base_dir=work)


def folder_values() -> dict:
    found = cwtest.registry_export(FOLDERS_KEY).get("HKEY_CURRENT_USER" + FOLDERS_KEY[4:], set())
    return dict(line.replace("\\\\", "\\").replace('"', "").split("=", 1) for line in found)


def remove_folder_traces(windows: Path):
    subprocess.run(["wine", "reg", "delete", FOLDERS_KEY, "/f"], capture_output=True, stdin=subprocess.DEVNULL)
    for folder in ("system32", "syswow64"):
        for name in ("cwtest-win64-32.txt", "cwtest-win64-64.txt"):
            (windows / folder / name).unlink(missing_ok=True)


def test_the_folders_of_both_worlds_on_64_bit_windows(prefix):
    setup = folders_setup("on64")
    remove_folder_traces(prefix / "windows")
    try:
        result = cwtest.run_setup(setup, "/VerySilent", timeout=120).check()
        assert result.exit_code == 0 and result.boxes == []
        assert folder_values() == {
            "pf32": "C:\\Program Files (x86)", "cf32": "C:\\Program Files (x86)\\Common Files",
            "sys32": "C:\\windows\\syswow64", "pf64": "C:\\Program Files",
            "cf64": "C:\\Program Files\\Common Files", "sys64": "C:\\windows\\Sysnative"}
        # The 32-bit file in SysWOW64, the 64-bit one in the native system folder.
        assert (prefix / "windows" / "syswow64" / "cwtest-win64-32.txt").is_file()
        assert (prefix / "windows" / "system32" / "cwtest-win64-64.txt").is_file()
        assert not (prefix / "windows" / "syswow64" / "cwtest-win64-64.txt").exists()
    finally:
        remove_folder_traces(prefix / "windows")


def test_the_folders_on_32_bit_windows_and_a_64_bit_folder_refused_at_the_start():
    # Run in the 32-bit prefix: the fixture of the 64-bit one is not asked for.
    windows = Path(os.environ["WINEPREFIX"]) / "drive_c" / "windows"
    remove_folder_traces(windows)
    try:
        result = cwtest.run_setup(folders_setup("on32"), "/VerySilent", timeout=120).check()
        assert result.exit_code == 0 and result.boxes == []
        assert folder_values() == {"pf32": "C:\\Program Files", "cf32": "C:\\Program Files\\Common Files",
                                   "sys32": "C:\\windows\\system32"}
        assert (windows / "system32" / "cwtest-win64-32.txt").is_file()
    finally:
        remove_folder_traces(windows)

    # An entry without a check that needs the 64-bit Program Files: nothing is installed.
    refused = folders_setup("refused", [{"Source": "payload.txt", "TargetName": "{pf64}\\Tool\\tool.txt"}])
    result = cwtest.run_setup(refused, "/VerySilent", expect=[("*", "OK")], timeout=120).check()
    assert result.exit_code == 1
    assert [b.text for b in result.boxes] == ["This program does not work on 32-bit Windows."]
    assert folder_values() == {} and not (windows / "system32" / "cwtest-win64-32.txt").exists()


def test_an_x64_setup_refuses_32_bit_windows_before_any_page():
    work = cwtest.work_dir("win64_x64_on32")
    (work / "payload.txt").write_text("payload\n")
    desc = {"Setup": {"ProductName": "X64 Refused", "Architecture": "x64", "DefaultInstallDir": cwtest.winpath(work / "app"),
                      "Options": ["hfCreateProductDir"]},
            "Files": [{"Source": "payload.txt", "TargetName": "{app}\\payload.txt"}]}
    setup = cwtest.build_setup(desc, work / "setup", base_dir=work)
    # Without /VerySilent: the box comes before the wizard would.
    result = cwtest.run_setup(setup, expect=[("*", "OK")], timeout=120).check()
    assert result.exit_code == 1
    assert [b.text for b in result.boxes] == ["This program works only on 64-bit Windows."]
    assert not (work / "app").exists()
