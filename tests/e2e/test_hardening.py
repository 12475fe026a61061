"""What an attacker on the same machine can plant cannot steer setup.exe: the programs that ship
import only DLLs Windows always takes from the system, DLLs left beside setup.exe are not
loaded, a link planted in the run's temporary directory does not redirect a write, no other
program can hold the wizard through a test hook, and a script stuck in a loop ends when the user
cancels, with everything rolled back."""

import configparser
import os
import shutil
import struct
import threading
import time
from pathlib import Path

import pytest

import cwtest
from cwtest import run_program, winpath

FIXTURES = cwtest.WIN32_DIR / "fixtures"
SHIP_DIR = cwtest.SETUP_EXE.parent

# Known DLLs of every supported Windows (the loader takes them from the system directory
# whatever lies beside the program), plus the C runtime every MinGW program imports.
ALLOWED_IMPORTS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll",
                   "ole32.dll", "oleaut32.dll", "comdlg32.dll", "msvcrt.dll"}

# DLLs that setup.exe or the system DLLs it uses load by bare name during a run. Not among them:
# version.dll, imm32.dll and shlwapi.dll, which Wine's own user32 and shell32 import statically,
# so that Wine resolves them with a native-first setting at process start, before any of the
# program's code runs (on Windows they are known DLLs or not imported by known DLLs).
PLANTED = ["mpr", "comctl32", "uxtheme", "dwmapi", "winmm", "riched20", "msftedit"]

MESSAGES = {
    "msgSetupAppTitle": "E2E Hardening",
    "msgExitSetupMessage": "E2E leave setup?",
    "msgSetupAborted": "E2E rolled back",
}


def imported_dlls(path: Path) -> set:
    """The DLL names in a PE file's import and delay-import tables, lower case."""
    data = path.read_bytes()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[pe:pe + 4] == b"PE\0\0", path
    sections, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
    opt = pe + 24
    directories = opt + (96 if struct.unpack_from("<H", data, opt)[0] == 0x10B else 112)
    table = []
    for i in range(sections):
        vsize, va, raw_size, raw = struct.unpack_from("<IIII", data, opt + optional_size + 40 * i + 8)
        table.append((va, max(vsize, raw_size), raw))

    def offset(rva):
        return next(rva - va + raw for va, size, raw in table if va <= rva < va + size)

    def name_at(rva):
        o = offset(rva)
        return data[o:data.index(b"\0", o)].decode().lower()

    names = set()
    imports, delayed = (struct.unpack_from("<I", data, directories + 8 * i)[0] for i in (1, 13))
    o = offset(imports) if imports else None
    while o is not None and any(struct.unpack_from("<5I", data, o)):
        names.add(name_at(struct.unpack_from("<I", data, o + 12)[0]))
        o += 20
    o = offset(delayed) if delayed else None
    while o is not None and struct.unpack_from("<I", data, o + 4)[0]:
        names.add(name_at(struct.unpack_from("<I", data, o + 4)[0]))
        o += 32
    return names


# The window properties through which the test kit follows and holds the wizard (one of them
# makes Install do nothing), the variable that gives the wizard a drive's free space, and those
# that give the token's answer and record an elevation request instead of asking the system:
# only the test build has them.
TEST_HOOKS = [b"CwPage", b"CwNextDone", b"CwHoldInstall", b"CwInstallHeld", b"CwTestFreeSpace", b"CwTestToken",
              b"CwTestRunAsRecord", b"CwTestRunAsDeclined"]


def test_shipped_programs_carry_no_test_hook():
    programs = sorted(SHIP_DIR.glob("*.exe"))
    assert cwtest.SETUP_EXE in programs
    for program in programs:
        data = program.read_bytes()
        assert not [h for h in TEST_HOOKS if h in data], program.name
    # The names are looked for as the test build holds them.
    test_build = cwtest.TEST_SETUP_EXE.read_bytes()
    assert all(h in test_build for h in TEST_HOOKS)


def test_shipped_programs_import_only_known_system_dlls():
    programs = sorted(SHIP_DIR.glob("*.exe"))
    assert cwtest.SETUP_EXE in programs
    for program in programs:
        extra = imported_dlls(program) - ALLOWED_IMPORTS
        assert not extra, f"{program.name} imports {sorted(extra)}"


def one_file_setup(name: str, script: str = "", files=None) -> tuple:
    work = cwtest.work_dir(f"hardening_{name}")
    (work / "first.txt").write_text("first\n")
    (work / "second.txt").write_text("second\n")
    desc = {
        "Setup": {"ProductName": "Hardening Test", "ProductIdent": f"HardeningTest{name}",
                  "DefaultInstallDir": "{pf}\\Hardening Test", "Options": ["hfCreateProductDir"],
                  "ScriptText": script},
        "Files": files if files is not None else [{"Source": "first.txt", "TargetName": "{app}\\first.txt"}],
        "Messages": MESSAGES,
    }
    out = cwtest.build_setup(desc, work / "setup", base_dir=work)
    cwtest.install_program(out)
    temp = work / "temp"
    temp.mkdir()
    return work, out, temp


def test_dlls_planted_beside_setup_are_not_loaded():
    work, setup, temp = one_file_setup("planted")
    for name in PLANTED:
        shutil.copyfile(FIXTURES / "cwfix_planted.dll", setup / f"{name}.dll")
    overrides = {"WINEDLLOVERRIDES": ",".join(PLANTED) + "=n,b"}
    # The control: a program loading VERSION.DLL by bare name with the default search finds it.
    shutil.copyfile(FIXTURES / "cwfix_planted.dll", setup / "version.dll")
    shutil.copyfile(FIXTURES / "cwfix_loadsversion.exe", setup / "control.exe")
    assert run_program(setup / "control.exe", host_env={"WINEDLLOVERRIDES": "version=n,b"}, timeout=20).exit_code == 0
    assert sorted(p.name.lower() for p in setup.glob("*.loaded")) == ["version.dll.loaded"]
    for leftover in [*setup.glob("*.loaded"), setup / "version.dll", setup / "control.exe"]:
        leftover.unlink()

    app = work / "app"
    result = run_program(setup / "setup.exe", ["/SILENT", "/NoRestart", f"/DIR={winpath(app)}"],
                         env={"TMP": winpath(temp), "TEMP": winpath(temp)}, host_env=overrides,
                         timeout=90).check()
    assert result.exit_code == 0
    assert (app / "first.txt").read_text() == "first\n"
    assert list(setup.glob("*.loaded")) == []


def wait_for_run_dir(temp: Path, timeout=20) -> Path:
    end = time.time() + timeout
    while time.time() < end:
        dirs = [d for d in temp.iterdir() if d.is_dir()]
        if dirs:
            return dirs[0]
        time.sleep(0.1)
    raise AssertionError("no temporary directory appeared")


def test_link_planted_in_the_run_directory_does_not_redirect_the_extraction():
    log = Path(cwtest.WORK_ROOT) / "hardening_link.ini"
    log.unlink(missing_ok=True)
    script = f"""
function InitializeSetup: Boolean;
begin
  MsgBox('E2E plant now', mbInformation, MB_OK);
  SetIniBool('Run', 'Extracted', ExtractTemporaryFiles('first.txt'), '{winpath(log)}');
  SetIniBool('Run', 'Found', FileExists(ChangeDirConst('{{tmp}}\\first.txt')), '{winpath(log)}');
  Result := False;
end;
"""
    work, setup, temp = one_file_setup("link", script, files=[
        {"Source": "first.txt", "TargetName": "{app}\\first.txt"}])
    victim = work / "victim.txt"
    victim.write_text("keep me\n")
    planted = {}

    def plant():
        run_dir = wait_for_run_dir(temp)
        planted["mode"] = run_dir.stat().st_mode & 0o777
        os.symlink(victim, run_dir / "first.txt")
        planted["done"] = True

    planter = threading.Thread(target=plant)
    planter.start()
    # The box stays up while the link is planted.
    result = run_program(setup / "setup.exe", ["/VerySilent"], env={"TMP": winpath(temp), "TEMP": winpath(temp)},
                         steps=["sleep 3000", "box E2E plant now=OK"], timeout=60).check()
    planter.join()
    assert planted.get("done")
    assert result.exit_code == 2  # InitializeSetup ended the run before installing
    ini = configparser.ConfigParser()
    ini.read(log)
    assert ini.get("Run", "Extracted") == "1" and ini.get("Run", "Found") == "1"
    assert victim.read_text() == "keep me\n", "the write went through the link"
    assert list(temp.iterdir()) == []
    # Wine turns the access list into the directory's mode: nothing for others.
    assert planted["mode"] & 0o007 == 0, oct(planted["mode"])


LOOP_IN_STEP = """
procedure CurStepChanged(CurStep: Integer);
begin
  if CurStep = csCopy then
    while True do ;
end;
"""

# The second file's Check loops once the first file is installed, so there is something to undo.
LOOP_IN_CHECK = """
function Hang: Boolean;
begin
  if FileExists(ChangeDirConst('{app}\\first.txt')) then
    while True do ;
  Result := True;
end;
"""


@pytest.mark.parametrize("name,script", [("step", LOOP_IN_STEP), ("check", LOOP_IN_CHECK)])
def test_endless_script_loop_ends_after_cancel_with_a_rollback(name, script):
    work, setup, temp = one_file_setup(f"loop_{name}", script, files=[
        {"Source": "first.txt", "TargetName": "{app}\\first.txt"},
        {"Source": "second.txt", "TargetName": "{app}\\second.txt", "Check": "Hang"},
    ] if name == "check" else None)
    app = work / "app"
    before = cwtest.snapshot(dirs=[work / "app", temp])
    result = run_program(setup / "setup.exe", ["/SILENT", "/NoRestart", f"/DIR={winpath(app)}"],
                         env={"TMP": winpath(temp), "TEMP": winpath(temp)}, timeout=60,
                         steps=["window TWizardForm", "sleep 1500", "click CancelButton",
                                "box E2E leave setup?=Yes"]).check()
    assert result.exit_code is not None and not result.timed_out
    assert [b.text for b in result.boxes] == ["E2E leave setup?"]
    assert cwtest.snapshot(dirs=[work / "app", temp]) == before
