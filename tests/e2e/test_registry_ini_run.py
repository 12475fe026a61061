"""setup.exe writes registry values and INI entries and runs the [Run] entries under Wine: every
value type read back through the registry, an old value extended, failing writes answered Abort
(rolled back), Retry and Ignore, and run entries in the silent modes: filtered by the silent-mode
options, run after the copy and from the Finished page's boxes (by their initial state), with the
error box of a missing program."""

import shutil
import subprocess
import time

import pytest

import cwtest
from cwtest import run_program, winpath

FIXTURES = cwtest.WIN32_DIR / "fixtures"
MESSAGES = {
    "msgErrorRegCreateKey": "E2E no key %1\\%2",
    "msgErrorIniEntry": "E2E no ini %1",
    "msgEntryAbortRetryIgnore": "E2E choose",
    "msgErrorExecutingProgram": "E2E cannot run %1",
    "msgErrorFunctionFailedWithMessage": "E2E %1 failed with %2: %3",
}


def key_name(case: str) -> str:
    return f"Software\\CwTest\\E2ERegIni_{case}"


def reg(*args):
    return subprocess.run(["wine", "reg", *args], capture_output=True, stdin=subprocess.DEVNULL)


def values(case: str) -> set:
    """The value lines of the test's key as the registry export shows them."""
    return cwtest.registry_export(f"HKEY_CURRENT_USER\\{key_name(case)}").get(
        f"HKEY_CURRENT_USER\\{key_name(case)}", set())


def utf16_hex(text: str) -> str:
    return ",".join(f"{b:02x}" for b in text.encode("utf-16-le"))


def make_setup(case: str, setup=None, **lists):
    """Setup data with the probe program as its one file, and the given entry lists."""
    work = cwtest.work_dir(f"regini_{case}")
    shutil.copyfile(FIXTURES / "cwfix_runprobe.exe", work / "probe.exe")
    desc = {
        "Setup": {"ProductName": "RegIni Test", "ProductIdent": f"RegIniTest{case}",
                  "DefaultInstallDir": "{pf}\\RegIni Test", "Options": ["hfCreateProductDir"], **(setup or {})},
        "Files": [{"Source": "probe.exe", "TargetName": "{app}\\probe.exe"}],
        "Messages": MESSAGES,
        **lists,
    }
    out = cwtest.build_setup(desc, work / "setup", base_dir=work)
    exe = out / "setup.exe"
    shutil.copyfile(cwtest.SETUP_EXE, exe)
    reg("delete", f"HKCU\\{key_name(case)}", "/f")
    return work, exe


def install(exe, app, *args, expect=(), mode="/VerySilent"):
    return run_program(exe, [mode, f"/DIR={winpath(app)}", *args], expect, timeout=90).check()


def test_values_and_ini_entries_are_written():
    key = key_name("values")
    work, exe = make_setup("values", Registry=[
        {"RootKey": "HKCU", "Subkey": key, "ValueName": "Text", "Typ": "string", "ValueData": "{app}\\bin",
         "Options": ["rgUninstallDeleteKey"]},
        {"RootKey": "HKCU", "Subkey": key, "ValueName": "Expand", "Typ": "expandsz", "ValueData": "%TEMP%\\x"},
        {"RootKey": "HKCU", "Subkey": key, "ValueName": "Number", "Typ": "dword", "ValueData": "0x1234abcd"},
        {"RootKey": "HKCU", "Subkey": key, "ValueName": "Bytes", "Typ": "binary", "ValueData": "01 ff 7a"},
        {"RootKey": "HKCU", "Subkey": key, "ValueName": "List", "Typ": "multisz", "ValueData": "one{break}two"},
        {"RootKey": "HKCU", "Subkey": key, "ValueName": "Path", "Typ": "string", "ValueData": "{olddata};C:\\New"},
        {"RootKey": "HKCU", "Subkey": key, "ValueName": "Kept", "Typ": "string", "ValueData": "new",
         "Options": ["rgCreateValueIfMissing"]},
        {"RootKey": "HKCU", "Subkey": key + "\\Absent", "ValueName": "V", "Typ": "string", "ValueData": "x",
         "Options": ["rgNoCreateKey"]},
    ], Ini=[
        {"Filename": "{app}\\app.ini", "Section": "Paths", "KeyName": "Home", "Value": "{app}"},
        {"Filename": "{app}\\app.ini", "Section": "Paths", "KeyName": "Empty", "Value": ""},
        {"Filename": "{app}\\app.ini", "Section": "Paths", "KeyName": "Kept", "Value": "new",
         "Options": ["ieCreateKeyIfMissing"]},
    ])
    app = work / "app"
    app.mkdir()
    (app / "app.ini").write_text("[Paths]\r\nKept=old\r\n")
    reg("add", f"HKCU\\{key}", "/v", "Path", "/d", "C:\\Old", "/f")
    reg("add", f"HKCU\\{key}", "/v", "Kept", "/d", "old", "/f")
    try:
        result = install(exe, app)
        assert result.boxes == []
        lines = values("values")
        app_text = winpath(app).replace("\\", "\\\\")
        assert f'"Text"="{app_text}\\\\bin"' in lines
        assert '"Number"=dword:1234abcd' in lines
        assert '"Bytes"=hex:01,ff,7a' in lines
        assert '"Path"="C:\\\\Old;C:\\\\New"' in lines
        assert '"Kept"="old"' in lines
        # expandsz and multisz are exported as the UTF-16 bytes of their type.
        assert '"Expand"=hex(2):' + utf16_hex("%TEMP%\\x\0") in lines
        assert '"List"=hex(7):' + utf16_hex("one\0two\0\0") in lines
        assert f"HKEY_CURRENT_USER\\{key}\\Absent" not in cwtest.registry_export(f"HKEY_CURRENT_USER\\{key}")
        ini = (app / "app.ini").read_text()
        assert f"Home={winpath(app)}" in ini and "Empty=" in ini and "Kept=old" in ini
        assert "Kept=new" not in ini
    finally:
        reg("delete", f"HKCU\\{key}", "/f")


def test_failing_registry_write_answered_abort_rolls_back():
    key = key_name("abort")
    bad = "Software\\CwTest\\" + "k" * 300
    work, exe = make_setup("abort", Registry=[
        {"RootKey": "HKCU", "Subkey": key, "ValueName": "First", "Typ": "string", "ValueData": "1",
         "Options": ["rgUninstallDeleteKey"]},
        {"RootKey": "HKLM", "Subkey": bad, "ValueName": "V", "Typ": "string", "ValueData": "x"},
    ])
    app = work / "app"
    before = cwtest.snapshot(dirs=[work], keys=[f"HKEY_CURRENT_USER\\{key}"])
    result = install(exe, app, expect=[(f"E2E no key HKEY_LOCAL_MACHINE\\{bad}.\r\n\r\nE2E choose", "Abort")])
    assert result.exit_code == 3 and result.unused_expectations == 0  # failed, rolled back
    assert len(result.boxes) == 1  # the silent abort shows nothing more
    assert cwtest.snapshot(dirs=[work], keys=[f"HKEY_CURRENT_USER\\{key}"]) == before


def test_failing_writes_answered_retry_and_ignore_go_on():
    key = key_name("ignore")
    bad = "Software\\CwTest\\" + "k" * 300
    work, exe = make_setup("ignore", Registry=[
        {"RootKey": "HKLM", "Subkey": bad, "ValueName": "V", "Typ": "string", "ValueData": "x"},
        {"RootKey": "HKCU", "Subkey": key, "ValueName": "After", "Typ": "string", "ValueData": "1"},
    ], Ini=[
        {"Filename": "{app}\\missing\\app.ini", "Section": "S", "KeyName": "K", "Value": "v"},
    ])
    app = work / "app"
    try:
        result = install(exe, app, expect=[("E2E no ini", "Retry"), ("E2E no ini", "Ignore"),
                                           ("E2E no key HKEY_LOCAL_MACHINE", "Retry"),
                                           ("E2E no key HKEY_LOCAL_MACHINE", "Ignore")])
        assert result.unused_expectations == 0
        assert f"E2E no ini {winpath(app)}\\missing\\app.ini" in result.boxes[0].text
        assert '"After"="1"' in values("ignore")
        assert (app / "probe.exe").exists()
    finally:
        reg("delete", f"HKCU\\{key}", "/f")


def run_entry(name: str, options=(), **fields) -> dict:
    return {"Name": "{app}\\probe.exe", "Parameters": f'"{{app}}\\{name}.txt"', "Options": list(options), **fields}


def wait_for(path, seconds=10):
    end = time.time() + seconds
    while not path.exists() and time.time() < end:
        time.sleep(0.1)
    return path.exists()


@pytest.mark.parametrize("mode", ["/VerySilent", "/Silent"])
def test_run_entries_in_the_silent_modes(mode):
    work, exe = make_setup("run" + mode[1:], Run=[
        run_entry("always"),
        run_entry("skipifsilent", ["rnSkipIfSilent"]),
        run_entry("skipifnotsilent", ["rnSkipIfNotSilent"]),
        run_entry("nowait", WaitMode="nowait"),
        {"Name": "{app}\\missing.exe", "Options": []},
        {"Name": "{app}\\missing2.exe", "Options": ["rnSkipIfMissing"]},
        run_entry("post", ["rnPostInstall"]),
        run_entry("postunchecked", ["rnPostInstall", "rnUnchecked"]),
    ])
    app = work / "my app"  # a blank, so that the program's name is quoted
    result = install(exe, app, expect=[("E2E cannot run", "OK")], mode=mode)
    assert result.unused_expectations == 0 and len(result.boxes) == 1
    assert result.exit_code == 5, "installed, but a program to run afterwards did not start"
    missing = winpath(app) + "\\missing.exe"
    assert result.boxes[0].text.startswith(f"E2E cannot run {missing}\r\n\r\nE2E CreateProcess failed with 2: ")
    for name in ["always", "skipifnotsilent", "post", "nowait"]:
        assert wait_for(app / f"{name}.txt"), name
    for name in ["skipifsilent", "postunchecked"]:
        assert not (app / f"{name}.txt").exists(), name
    report = (app / "always.txt").read_text().splitlines()
    assert report[0] == f'"{winpath(app)}\\probe.exe" "{winpath(app)}\\always.txt"'
    assert report[1] == winpath(app)
