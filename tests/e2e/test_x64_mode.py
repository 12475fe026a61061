"""An x64 setup on 64-bit Windows installs in 64-bit mode, run in the 64-bit Wine prefix: {pf} and
{sys} are the native folders and their paths are stored as 64-bit programs use them, registry
values and the uninstall key go to the registry's 64-bit view (nothing under Wow6432Node), a run
entry starts the native program, a 64-bit server (a DLL the test builds with MinGW's x86-64
compiler) is registered and unregistered by the native regsvr32, a file given {pf32} still lands
in Program Files (x86), entries marked 32bit go to SysWOW64 and Wow6432Node, and the script sees
Is64BitInstallMode. An x86 setup's 64bit entries reach the native places the same way. The
uninstaller (a 32-bit program too) removes everything from the views it was made in, and a late
failure rolls everything back: both end at a snapshot of both registry views and the folders
identical to the one taken before."""
# Resource lock: wine64

import subprocess
import time
from pathlib import Path

import pytest

import cwtest

NAME = "CwTest X64 App"
IDENT = "CwTestX64App"
VALUES_KEY = "HKLM\\Software\\CwTest X64"
UNINSTALL_KEY = f"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{IDENT}_cw1"
SERVER_KEY = "HKLM\\Software\\CwTest X64 Server"
SYS_FILE = "cwtest-x64-mode.txt"
SYS32_FILE = "cwtest-x64-mode-32.txt"
GROUP = "CwTest X64 Group"
SCRIPT = "function In64BitMode: Boolean; begin Result := Is64BitInstallMode; end;"
# A key name longer than the registry allows: a late failure, answered Abort.
FAILING_ENTRY = {"RootKey": "HKCU", "Subkey": "Software\\CwTest\\" + "z" * 300, "ValueName": "v", "Typ": "string",
                 "ValueData": "1"}


@pytest.fixture
def drive():
    with cwtest.win64_prefix() as prefix:
        yield prefix / "drive_c"


def build_server64(work: Path):
    source = cwtest.SOURCE_DIR / "tests" / "fixtures" / "Server64.c"
    subprocess.run(["x86_64-w64-mingw32-gcc", "-shared", "-O2", "-s", "-o", str(work / "server64.dll"), str(source)],
                   check=True, stdin=subprocess.DEVNULL)


def x64_setup(name: str, extra_registry=()):
    work = cwtest.work_dir(f"x64_{name}")
    (work / "payload.txt").write_text("payload\n")
    build_server64(work)
    desc = {
        "Setup": {"ProductName": NAME, "ProductIdent": IDENT, "Architecture": "x64", "DefaultInstallDir": "{pf}\\" + NAME,
                  "DefaultMenuFolder": GROUP, "ScriptText": SCRIPT,
                  "Options": ["hfUninstallable", "hfCreateProductDir", "hfUninstallRegKey"]},
        "Files": [{"Source": "payload.txt", "TargetName": "{app}\\tool.txt"},
                  {"Source": "payload.txt", "TargetName": "{sys}\\" + SYS_FILE},
                  {"Source": "payload.txt", "TargetName": "{pf32}\\" + NAME + " 32\\old.txt"},
                  {"Source": "payload.txt", "TargetName": "{sys}\\" + SYS32_FILE, "32bit": True},
                  {"Source": "server64.dll", "TargetName": "{app}\\server64.dll", "Options": ["ffRegisterServer"]}],
        "Shortcuts": [{"ShortcutName": "{group}\\X64 Tool", "Filename": "{app}\\tool.txt"}],
        "Ini": [{"Filename": "{sys}\\cwtest-x64-mode-64.ini", "Section": "S", "KeyName": "K", "Value": "{sys}",
                 "Options": ["ieUninstallDeleteSection"]},
                {"Filename": "{sys}\\cwtest-x64-mode-32.ini", "Section": "S", "KeyName": "K", "Value": "{sys}",
                 "Options": ["ieUninstallDeleteSection"], "32bit": True}],
        "Registry": [{"RootKey": "HKLM", "Subkey": "Software\\CwTest X64", "ValueName": "Folder", "Typ": "string",
                      "ValueData": "{app}", "Options": ["rgUninstallDeleteKey"]},
                     {"RootKey": "HKLM", "Subkey": "Software\\CwTest X64", "ValueName": "System", "Typ": "string",
                      "ValueData": "{sys}"},
                     {"RootKey": "HKLM", "Subkey": "Software\\CwTest X64", "ValueName": "Mode", "Typ": "string",
                      "ValueData": "64-bit", "Check": "In64BitMode"},
                     {"RootKey": "HKLM", "Subkey": "Software\\CwTest X64", "ValueName": "Old", "Typ": "string",
                      "ValueData": "{sys}", "Options": ["rgUninstallDeleteKey"], "32bit": True},
                     *extra_registry],
        # The native command processor says which processor it was made for.
        "Run": [{"Name": "{sys}\\cmd.exe", "Parameters": "/c echo %PROCESSOR_ARCHITECTURE%> \"{app}\\arch.txt\"",
                 "ShowCmd": "hidden"},
                # The shell keeps redirection on: it is given the native folder's Sysnative name.
                {"Name": "{sys}\\cmd.exe", "Parameters": "/c echo %PROCESSOR_ARCHITECTURE%> \"{app}\\arch-shell.txt\"",
                 "ShowCmd": "hidden", "Options": ["rnShellExec"]}],
        "UninstallDelete": [{"Name": "{app}\\arch*.txt", "DeleteKind": "files"}],
    }
    return cwtest.build_setup(desc, work / "setup", base_dir=work)


def places(drive: Path):
    app, app32 = drive / "Program Files" / NAME, drive / "Program Files (x86)" / NAME
    return app, app32, drive / "ProgramData" / "Microsoft" / "Windows" / "Start Menu" / "Programs" / GROUP


def clean(drive: Path):
    for key in (VALUES_KEY, UNINSTALL_KEY, SERVER_KEY):
        for view in ("32", "64"):
            subprocess.run(["wine", "reg", "delete", key, "/f", f"/reg:{view}"], capture_output=True,
                           stdin=subprocess.DEVNULL)
    for folder in ("system32", "syswow64"):
        for name in (drive / "windows" / folder).glob("cwtest-x64-mode*"):
            name.unlink()


def machine(drive: Path) -> dict:
    app, app32, group = places(drive)
    windows = drive / "windows"
    return {**cwtest.snapshot(dirs=[app, drive / "Program Files (x86)" / (NAME + " 32"), app32, group],
                              keys=[VALUES_KEY, UNINSTALL_KEY, SERVER_KEY], views=("32", "64")),
            "system files": sorted(str(p.relative_to(windows)) for p in windows.glob("*/cwtest-x64-mode*"))}


def wait_gone(path: Path):
    """The uninstaller's copy in the temporary folder deletes the folder last, after it ended."""
    for _ in range(100):
        if not path.exists():
            return
        time.sleep(0.1)


def values(key: str, view: str) -> set:
    return cwtest.registry_export(key, view).get("HKEY_LOCAL_MACHINE" + key[4:], set())


def test_an_x64_setup_installs_natively_and_uninstalls_to_an_identical_snapshot(drive):
    setup = x64_setup("install")
    clean(drive)
    before = machine(drive)
    app, app32, group = places(drive)

    result = cwtest.run_setup(setup, "/VerySilent", timeout=180).check()
    assert result.exit_code == 0 and result.boxes == []
    assert (app / "tool.txt").is_file() and (app / "unins000.exe").is_file()
    assert not app32.exists()
    assert (drive / "Program Files (x86)" / (NAME + " 32") / "old.txt").is_file()
    assert sorted(p.relative_to(drive / "windows").as_posix().lower() for p in
                  (drive / "windows").glob("*/cwtest-x64-mode*")) == [
        "system32/cwtest-x64-mode-64.ini", f"system32/{SYS_FILE}", "syswow64/cwtest-x64-mode-32.ini",
        f"syswow64/{SYS32_FILE}"]
    assert (group / "X64 Tool.lnk").is_file()
    assert (app / "arch.txt").read_text().strip() == "AMD64"
    shell_arch = app / "arch-shell.txt"  # the shell does not wait for the program
    for _ in range(100):
        if shell_arch.is_file() and shell_arch.read_text().strip():
            break
        time.sleep(0.1)
    assert shell_arch.read_text().strip() == "AMD64"

    assert values(VALUES_KEY, "64") == {'"Folder"="C:\\\\Program Files\\\\CwTest X64 App"',
                                        '"System"="C:\\\\windows\\\\system32"', '"Mode"="64-bit"'}
    # Only the 32bit entry is in the 32-bit view, with the path a 32-bit program uses.
    assert values(VALUES_KEY, "32") == {'"Old"="C:\\\\windows\\\\system32"'}
    assert values(SERVER_KEY, "64") == {'"Server"="C:\\\\Program Files\\\\CwTest X64 App\\\\server64.dll"'}
    uninstall64 = cwtest.registry_export(UNINSTALL_KEY, "64")
    assert any('"DisplayName"="CwTest X64 App"' in v for v in uninstall64.values())
    assert cwtest.registry_export(UNINSTALL_KEY, "32") == {}, "the uninstall key is in the 32-bit view"

    removed = cwtest.run_program(app / "unins000.exe", ["/VERYSILENT"], timeout=120).check()
    assert removed.exit_code == 0 and removed.boxes == []
    wait_gone(app)
    assert machine(drive) == before


def test_a_late_failure_of_an_x64_setup_is_rolled_back_in_both_views(drive):
    setup = x64_setup("rollback", [FAILING_ENTRY])
    clean(drive)
    before = machine(drive)
    result = cwtest.run_setup(setup, "/VerySilent", expect=[("*", "Abort"), ("*", "OK")], timeout=180).check()
    assert result.exit_code == 3
    assert machine(drive) == before


X86_IDENT = "CwTestX86With64"
X86_KEY = "HKLM\\Software\\CwTest X86 With 64"


def test_the_64bit_entries_of_an_x86_setup_reach_the_native_places_and_go_at_uninstall(drive):
    work = cwtest.work_dir("x64_x86_setup")
    (work / "payload.txt").write_text("payload\n")
    app = drive / "Program Files (x86)" / "CwTest X86 With 64"
    desc = {"Setup": {"ProductName": "CwTest X86 With 64", "ProductIdent": X86_IDENT, "DefaultInstallDir": "{pf}\\CwTest X86 With 64",
                      "ScriptText": "function On64: Boolean; begin Result := IsWin64; end;",
                      "Options": ["hfUninstallable", "hfCreateProductDir", "hfUninstallRegKey"]},
            "Files": [{"Source": "payload.txt", "TargetName": "{sys}\\" + SYS_FILE, "64bit": True, "Check": "On64"},
                      {"Source": "payload.txt", "TargetName": "{sys}\\" + SYS32_FILE}],
            "Registry": [{"RootKey": "HKLM", "Subkey": "Software\\CwTest X86 With 64", "ValueName": "Native",
                          "Typ": "string", "ValueData": "{sys}", "Options": ["rgUninstallDeleteKey"], "64bit": True,
                          "Check": "On64"}]}
    setup = cwtest.build_setup(desc, work / "setup", base_dir=work)
    clean(drive)
    keys = [X86_KEY, f"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{X86_IDENT}_cw1"]
    before = {**cwtest.snapshot(dirs=[app], keys=keys, views=("32", "64")), "system files": machine(drive)["system files"]}

    result = cwtest.run_setup(setup, "/VerySilent", timeout=180).check()
    assert result.exit_code == 0 and result.boxes == []
    assert sorted(p.relative_to(drive / "windows").as_posix().lower() for p in
                  (drive / "windows").glob("*/cwtest-x64-mode*")) == [f"system32/{SYS_FILE}", f"syswow64/{SYS32_FILE}"]
    assert values(X86_KEY, "64") == {'"Native"="C:\\\\windows\\\\system32"'}
    assert values(X86_KEY, "32") == set()

    removed = cwtest.run_program(app / "unins000.exe", ["/VERYSILENT"], timeout=120).check()
    assert removed.exit_code == 0 and removed.boxes == []
    wait_gone(app)
    assert {**cwtest.snapshot(dirs=[app], keys=keys, views=("32", "64")),
            "system files": machine(drive)["system files"]} == before
