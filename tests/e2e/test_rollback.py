"""A failed or cancelled installation leaves the machine exactly as it was: each case prepares
what an earlier state of the machine holds, snapshots the files, the registry keys (HKCU and
HKLM) and INI files it touches, runs setup.exe to a failure late in the installation (or a
cancel in the middle of the copy), and compares the snapshot afterwards. The exit code says what
happened."""

# Resource lock: pending_renames

import os
import random
import subprocess
from pathlib import Path

import pytest

import cwtest
from cwtest import HeldFile, run_program, winpath

FIXTURES = cwtest.WIN32_DIR / "fixtures"
UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
SHARED_DLLS = r"HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs"
RUN_ONCE = r"HKLM\Software\Microsoft\Windows\CurrentVersion\RunOnce"
SESSION_MANAGER = cwtest.SESSION_MANAGER
WINDOWS = Path(os.environ.get("WINEPREFIX", "/nonexistent")) / "drive_c" / "windows"
MESSAGES = {
    "msgErrorRegCreateKey": "E2E no key %1\\%2",
    "msgEntryAbortRetryIgnore": "E2E choose",
    "msgSetupAborted": "E2E rolled back",
    "msgExitSetupMessage": "E2E really quit?",
}
# A key name longer than the registry allows: the late failure, answered Abort.
FAILING_ENTRY = {"RootKey": "HKCU", "Subkey": "Software\\CwTest\\" + "z" * 300, "ValueName": "v", "Typ": "string",
                 "ValueData": "1"}
LATE_FAILURE = [("E2E choose", "Abort")]


def reg(*args):
    return subprocess.run(["wine", "reg", *args], capture_output=True, stdin=subprocess.DEVNULL)


class Case:
    """One installation's directories, keys and setup data, named after the case."""

    def __init__(self, name: str):
        self.name = name
        self.work = cwtest.work_dir(f"rollback_{name}")
        self.app = self.work / "app"
        self.ini = self.work / "ini"
        self.src = self.work / "src"
        self.src.mkdir()
        self.key = f"Software\\CwTest\\E2ERollback_{name}"
        self.ident = f"E2ERollback{name}"
        for root in ("HKCU", "HKLM"):
            reg("delete", f"{root}\\{self.key}", "/f")
        reg("delete", self.uninstall_key, "/f")

    @property
    def uninstall_key(self) -> str:
        return f"{UNINSTALL}\\{self.ident}_cw1"

    def source(self, name: str, data: bytes) -> str:
        (self.src / name).write_bytes(data)
        return name

    def build(self, files=(), options=(), tag="setup", script="", **lists) -> Path:
        desc = {"Setup": {"ProductName": "Rollback Test", "ProductIdent": self.ident,
                          "DefaultInstallDir": winpath(self.app),
                          "Options": ["hfCreateProductDir", *options]},
                "Files": list(files), "Messages": MESSAGES, **lists}
        if script:
            desc["Setup"]["ScriptText"] = script
        out = cwtest.build_setup(desc, self.work / tag, base_dir=self.src)
        return cwtest.install_program(out)

    def snapshot(self) -> dict:
        """Everything the case may touch; machine-wide keys only as far as they name this case."""
        mine = f"rollback_{self.name}"
        shared = {k: {v for v in vals if mine in v} for k, vals in cwtest.registry_export(SHARED_DLLS).items()}
        run_once = {k: {v for v in vals if "CobaltwiseRegFile" in v} for k, vals in cwtest.registry_export(RUN_ONCE).items()}
        session = reg("query", SESSION_MANAGER, "/v", "PendingFileRenameOperations").stdout.decode("cp1252", "replace")
        snap = cwtest.snapshot(dirs=[self.work / "app", self.ini, self.work / "extra"],
                               keys=[f"HKCU\\{self.key}", f"HKLM\\{self.key}", self.uninstall_key])
        snap["machine"] = {"shared": shared, "runonce": run_once, "renames": mine in session,
                           "windows": sorted(p.name for p in WINDOWS.glob("cw-*"))}
        return snap

    def run(self, exe: Path, *args, expect=(), steps=(), env=None, mode="/VerySilent"):
        return run_program(exe, [mode, "/NoRestart", *args], expect, timeout=120, steps=steps, env=env).check()


def registry_before(case: Case):
    """An existing key with a value that the installation overwrites, and subkeys."""
    reg("add", f"HKCU\\{case.key}", "/v", "Old", "/d", "before", "/f")
    reg("add", f"HKCU\\{case.key}\\Kept\\Deeper", "/v", "Inner", "/t", "REG_DWORD", "/d", "7", "/f")


def value(case, subkey, name, data, *options, root="HKCU"):
    return {"RootKey": root, "Subkey": case.key + subkey, "ValueName": name, "Typ": "string", "ValueData": data,
            "Options": list(options)}


def setup_without_uninstall_flags(case: Case) -> Path:
    registry_before(case)
    return case.build(
        files=[{"Source": case.source("a.txt", b"new file"), "TargetName": "{app}\\a.txt"},
               {"Source": case.source("keep.txt", b"kept"), "TargetName": "{app}\\never\\keep.txt",
                "Options": ["ffNeverUninstall"]},
               {"Source": case.source("shared.dll", b"shared"), "TargetName": "{app}\\shared.dll",
                "Options": ["ffShared"]}],
        Dirs=[{"Name": "{app}\\never", "Options": ["drNeverUninstall"]},
              {"Name": winpath(case.work / "extra" / "never"), "Options": ["drNeverUninstall"]}],
        Registry=[value(case, "", "Old", "after"), value(case, "\\New\\Deep", "Fresh", "1"),
                  value(case, "", "Machine", "1", root="HKLM"), FAILING_ENTRY])


def setup_deleting_a_key_first(case: Case) -> Path:
    registry_before(case)
    return case.build(Registry=[value(case, "", "Written", "new", "rgDeleteKeyFirst"),
                                value(case, "\\Kept", "Other", "x", "rgDeleteKeyFirst", "rgUninstallDeleteKey"),
                                FAILING_ENTRY])


def setup_replacing_files(case: Case) -> Path:
    case.app.mkdir()
    (case.app / "existing.txt").write_bytes(b"the earlier file")
    ro = case.app / "readonly.txt"
    ro.write_bytes(b"an earlier read-only file")
    reg("add", "HKCU\\Software\\CwTest", "/f")  # nothing in it: only makes the parent key exist
    subprocess.run(["wine", "cmd", "/c", "attrib", "+r", winpath(ro)], capture_output=True, stdin=subprocess.DEVNULL)
    return case.build(
        files=[{"Source": case.source("existing.txt", b"the new file"), "TargetName": "{app}\\existing.txt"},
               {"Source": case.source("readonly.txt", b"new read-only"), "TargetName": "{app}\\readonly.txt",
                "Options": ["ffOverwriteReadOnly"]}],
        Registry=[FAILING_ENTRY])


def setup_writing_ini_entries(case: Case) -> Path:
    case.ini.mkdir()
    (case.ini / "existing.ini").write_bytes(b"[Main]\r\nKey=old\r\nOther=keep\r\n\r\n[Empty]\r\n")
    existing, fresh = winpath(case.ini / "existing.ini"), winpath(case.ini / "new.ini")
    return case.build(
        Ini=[{"Filename": existing, "Section": "Main", "KeyName": "Key", "Value": "new"},
             {"Filename": existing, "Section": "Main", "KeyName": "Added", "Value": "1"},
             {"Filename": existing, "Section": "Empty", "KeyName": "NowFull", "Value": "1"},
             {"Filename": existing, "Section": "Fresh", "KeyName": "x", "Value": "1"},
             {"Filename": fresh, "Section": "S", "KeyName": "a", "Value": "b"}],
        Registry=[FAILING_ENTRY])


CASES = [
    ("no_uninstall_flags", setup_without_uninstall_flags),
    ("delete_key_first", setup_deleting_a_key_first),
    ("replaced_files", setup_replacing_files),
    ("ini_over_existing", setup_writing_ini_entries),
]


@pytest.mark.parametrize("name,prepare", CASES, ids=[c[0] for c in CASES])
def test_late_failure_leaves_the_machine_as_it_was(name, prepare):
    case = Case(name)
    exe = prepare(case)
    before = case.snapshot()
    result = case.run(exe, expect=LATE_FAILURE)
    assert result.exit_code == 3, "a failed installation must not end with success"
    assert [b.clicked for b in result.boxes] == ["Abort"]
    assert case.snapshot() == before
    for root in ("HKCU", "HKLM"):
        reg("delete", f"{root}\\{case.key}", "/f")


def test_late_failure_cancels_a_replacement_queued_for_the_restart():
    case = Case("in_use")
    cwtest.forget_pending_renames(case.app)  # left by an interrupted earlier run
    case.app.mkdir()
    (case.app / "busy.dll").write_bytes(b"old library")
    exe = case.build(files=[{"Source": case.source("busy.dll", b"new library"), "TargetName": "{app}\\busy.dll",
                             "Options": ["ffRestartReplace"]}],
                     Registry=[FAILING_ENTRY])
    before = case.snapshot()
    with HeldFile(case.app / "busy.dll"):
        result = case.run(exe, expect=LATE_FAILURE)
    assert result.exit_code == 3
    assert [p for p in cwtest.pending_renames() if winpath(case.app) in p[0]] == []
    assert case.snapshot() == before


def earlier_installation(case: Case) -> Path:
    """Installs version 1 with its uninstaller, data file and key; returns the data file."""
    v1 = case.build(tag="v1", options=["hfUninstallable", "hfUninstallRegKey"], files=[
        {"Source": case.source("app1.txt", b"version 1"), "TargetName": "{app}\\app.txt"},
        {"Source": str(FIXTURES / "cwfix_noversion.exe"), "TargetName": "", "FileKind": "uninstallerexe"}])
    assert case.run(v1).exit_code == 0
    data = case.app / "unins000.dat"
    assert data.exists() and (case.app / "unins000.exe").exists()
    return data


def version_two(case: Case, files=(), options=()) -> Path:
    return case.build(tag="v2", options=["hfUninstallable", "hfUninstallRegKey", *options], files=[
        {"Source": case.source("app2.txt", b"version 2, longer"), "TargetName": "{app}\\app.txt"},
        *files,
        {"Source": str(FIXTURES / "cwfix_v1.exe"), "TargetName": "", "FileKind": "uninstallerexe"}])


def fail_while_saving_the_uninstall_data(case: Case, exe: Path, data: Path, env=None):
    """The earlier data file is readable but locked against writing: the installation fails at
    its very end, after the uninstaller, its messages and the uninstall key were replaced."""
    with HeldFile(data, share_read=True):
        result = case.run(exe, expect=[("*", "OK"), ("E2E rolled back", "OK")], env=env)
    assert result.exit_code == 3
    assert len(result.boxes) == 2


def test_failing_reinstallation_keeps_the_earlier_installation_working():
    case = Case("reinstall")
    data = earlier_installation(case)
    v2 = version_two(case)
    before = case.snapshot()
    assert any("UninstallString" in v for vals in before["keys"][(case.uninstall_key, "")].values() for v in vals)
    fail_while_saving_the_uninstall_data(case, v2, data)
    assert case.snapshot() == before
    # The earlier uninstall data is still whole: the next installation appends to it.
    assert case.run(v2).exit_code == 0
    assert (case.app / "app.txt").read_bytes() == b"version 2, longer"
    assert not (case.app / "unins001.dat").exists() and data.stat().st_size > before["dirs"][str(case.app)]["unins000.dat"][1]
    reg("delete", case.uninstall_key, "/f")


def test_failure_after_a_restart_time_registration_removes_its_traces():
    case = Case("restart_registration")
    data = earlier_installation(case)
    v2 = version_two(case, options=["hfAlwaysRestart"], files=[
        {"Source": str(FIXTURES / "cwfix_server.dll"), "TargetName": "{app}\\server.dll", "Options": ["ffRegisterServer"]},
        {"Source": str(FIXTURES / "cwfix_noversion.exe"), "TargetName": "", "FileKind": "registrarexe"}])
    before = case.snapshot()
    log = case.work / "calls.log"
    fail_while_saving_the_uninstall_data(case, v2, data, env={"CW_FIXTURE_LOG": winpath(log)})
    # Nothing was registered; the rollback unregisters the server file it removes.
    assert not log.exists() or not any(line.startswith("register ") for line in log.read_text().splitlines())
    assert case.snapshot() == before
    reg("delete", case.uninstall_key, "/f")


def test_faulting_com_server_fails_its_registration_and_rolls_back():
    case = Case("faulting_server")
    exe = case.build(files=[{"Source": str(FIXTURES / "cwfix_fault.dll"), "TargetName": "{app}\\fault.dll",
                             "Options": ["ffRegisterServer"]}])
    before = case.snapshot()
    result = case.run(exe, expect=[("DllRegisterServer", "Abort")])
    assert result.exit_code == 3
    assert "0xc0000005" in result.boxes[0].text.lower(), result.boxes[0].text
    assert case.snapshot() == before


# The Check function of the second file shows a box in the middle of the copy; the test answers
# it and cancels at once, while the big third file is being written.
PAUSE_SCRIPT = """
var Calls: Integer;
function PauseHere: Boolean;
begin
  Calls := Calls + 1;
  MsgBox('E2E pause ' + IntToStr(Calls), mbInformation, MB_OK);
  Result := True;
end;
"""


def test_cancel_in_the_middle_of_the_copy_leaves_the_machine_as_it_was():
    case = Case("cancel")
    registry_before(case)
    big = random.Random(7).randbytes(24 << 20)
    files = [{"Source": case.source("first.txt", b"first"), "TargetName": "{app}\\first.txt"},
                  {"Source": case.source("second.txt", b"second"), "TargetName": "{app}\\second.txt",
                   "Check": "PauseHere"},
                  {"Source": case.source("big.bin", big), "TargetName": "{app}\\big.bin"},
                  {"Source": case.source("big2.bin", big[::-1]), "TargetName": "{app}\\big2.bin"}]
    exe = case.build(files=files, script=PAUSE_SCRIPT, Registry=[value(case, "", "Old", "after")])
    before = case.snapshot()
    result = case.run(exe, mode="/Silent", steps=[
        "window TWizardForm",
        "box E2E pause 1=OK",
        "box E2E pause 2=OK",
        "click CancelButton",
        "box really quit=Yes",
    ])
    assert result.exit_code == 4, "a cancelled installation must say so"
    assert case.snapshot() == before
