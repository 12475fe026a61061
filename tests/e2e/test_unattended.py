"""Unattended runs (/UNATTENDED, or a setup whose Setup.Unattended is set): no box or dialog
waits for an answer. Each case of the table runs setup.exe (or the uninstaller) under
/VERYSILENT /UNATTENDED, must end within 60 s without showing a single window, with its
documented exit code and a trace line for the box it answered; a failed case leaves the machine
exactly as it was before."""

# Resource lock: pending_renames

import os
import subprocess
import time

import pytest

import cwtest
from cwtest import HeldFile, run_program, winpath
from test_disk_prompt import make_split_setup
from test_rollback import FAILING_ENTRY, Case
from test_single_file import single_file

FIXTURES = cwtest.WIN32_DIR / "fixtures"
MUTEX = f"E2EUnattendedApp{os.getpid()}"


def plain_file(case, name="a.txt", data=b"new", **entry):
    return {"Source": case.source(name, data), "TargetName": "{app}\\" + name, **entry}


def existing(case, name, data=b"the earlier file", read_only=False):
    case.app.mkdir(exist_ok=True)
    (case.app / name).write_bytes(data)
    if read_only:
        subprocess.run(["wine", "cmd", "/c", "attrib", "+r", winpath(case.app / name)], capture_output=True,
                       stdin=subprocess.DEVNULL)


# Each case: builds its setup into the Case and returns setup.exe and a context to run in (or None).

def damaged_data(case):
    exe = case.build(files=[plain_file(case)])
    data = bytearray((exe.parent / "SETUP.0").read_bytes())
    data[len(data) // 2] ^= 0xFF
    (exe.parent / "SETUP.0").write_bytes(bytes(data))
    return exe, None


def file_in_use(case):
    existing(case, "busy.dll", b"old library")
    return case.build(files=[plain_file(case, "busy.dll", b"new library")]), HeldFile(case.app / "busy.dll")


def read_only_file(case):
    existing(case, "ro.txt", read_only=True)
    return case.build(files=[plain_file(case, "ro.txt")]), None


def newer_existing_file(case):
    case.app.mkdir()
    (case.app / "tool.exe").write_bytes((FIXTURES / "cwfix_v2.exe").read_bytes())
    return case.build(files=[{"Source": str(FIXTURES / "cwfix_v1.exe"), "TargetName": "{app}\\tool.exe"}]), None


def confirm_overwrite(case):
    existing(case, "a.txt")
    return case.build(files=[plain_file(case, Options=["ffConfirmOverwrite"])]), None


def registry_fails(case):
    return case.build(files=[plain_file(case)], Registry=[FAILING_ENTRY]), None


def application_running(case):
    return case.build(files=[plain_file(case)], setup={"ProductMutexes": MUTEX}), MutexHeld(MUTEX, 45)


def run_entry_fails(case):
    return case.build(files=[plain_file(case)], Run=[{"Name": "{app}\\missing.exe"}]), None


def restart_question(case):
    return case.build(files=[plain_file(case)], options=["hfAlwaysRestart"]), None


SCRIPT = """
function InitializeSetup: Boolean;
begin
  Result := (MsgBox('E2E first?', mbConfirmation, MB_YESNO or MB_DEFBUTTON2) = IDNO) and
            (MsgBox('E2E second?', mbConfirmation, MB_YESNO) = IDYES);
end;
"""


def script_boxes(case):
    return case.build(files=[plain_file(case)], script=SCRIPT), None


def password_missing(case):
    return case.build(files=[plain_file(case)], setup={"Password": "not given"}), None


def setting_without_switch(case):
    return case.build(files=[plain_file(case)], Registry=[FAILING_ENTRY], setup={"Unattended": True}), None


def language_dialog(case):
    return case.build(files=[plain_file(case)], Languages=[{"Name": "en"}, {"Name": "de"}],
                      setup={"ShowLanguageDialog": "yes"}), None


UNATTENDED = ["/VerySilent", "/Unattended", "/NoRestart"]
# /SILENT asks whether to restart; without /UNATTENDED the setup's own setting makes the run unattended.
SILENT = ["/Silent", "/Unattended"]
BY_SETTING = ["/VerySilent", "/NoRestart"]

# name: (prepare, switches, exit code, a text the trace's box line holds, installed?)
CASES = {
    "damaged-data": (damaged_data, UNATTENDED, 1, "answered unattended: OK", False),
    "file-in-use": (file_in_use, UNATTENDED, 3, "answered unattended: Abort", False),
    "read-only-file": (read_only_file, UNATTENDED, 3, "answered unattended: Abort", False),
    "newer-existing-file": (newer_existing_file, UNATTENDED, 0, "answered unattended: Yes", True),
    "confirm-overwrite": (confirm_overwrite, UNATTENDED, 0, "answered unattended: No", True),
    "registry-fails": (registry_fails, UNATTENDED, 3, "answered unattended: Abort", False),
    "application-running": (application_running, UNATTENDED, 2, "answered unattended: Cancel", False),
    "run-entry-fails": (run_entry_fails, UNATTENDED, 5, "answered unattended: OK", True),
    "restart-question": (restart_question, SILENT, 0, "answered unattended: No", True),
    "script-boxes": (script_boxes, UNATTENDED, 0, "E2E second? -> answered unattended: Yes", True),
    "password-missing": (password_missing, UNATTENDED, 6, "answered unattended: OK", False),
    "setting-without-switch": (setting_without_switch, BY_SETTING, 3, "answered unattended: Abort", False),
    # /UNATTENDED alone runs as /SILENT: the language dialog and the wizard's pages are not shown.
    "language-dialog": (language_dialog, ["/Unattended", "/NoRestart"], 0, "Language  en", True),
}


class MutexHeld:
    """The application of the setup runs: a named mutex held by another process."""

    def __init__(self, name, seconds):
        self.args = ["wine", str(cwtest.CWTK_EXE), "mutex", name, str(seconds)]

    def __enter__(self):
        self.process = subprocess.Popen(self.args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        time.sleep(3)  # the holder has made its mutex
        return self

    def __exit__(self, *exc):
        self.process.kill()
        self.process.wait(timeout=60)


class UnattendedCase(Case):
    """A rollback case whose setup may carry more of the setup's own fields."""

    def build(self, files=(), options=(), tag="setup", script="", setup=None, **lists):
        fields = {"ProductName": "Unattended Test", "ProductIdent": self.ident, "DefaultInstallDir": winpath(self.app),
                  "Options": ["hfCreateProductDir", *options], **(setup or {})}
        if script:
            fields["ScriptText"] = script
        out = cwtest.build_setup({"Setup": fields, "Files": list(files), **lists}, self.work / tag, base_dir=self.src)
        return cwtest.install_program(out)


def unattended_run(exe, args, trace):
    return run_program(exe, [*args, f"/LOG={winpath(trace)}"], timeout=60)


def assert_nothing_waited(result, very_silent=True):
    assert not result.timed_out, f"still running after 60 s: {result.open_boxes} {result.foreground}"
    assert result.unexpected is None and result.boxes == [], result.boxes or result.unexpected
    if very_silent:
        assert result.windows == [], result.windows


@pytest.mark.parametrize("name", CASES)
def test_an_unattended_question_ends_the_run_with_its_documented_code(name):
    prepare, args, code, answer, installed = CASES[name]
    case = UnattendedCase(f"unattended_{name.replace('-', '_')}")
    exe, context = prepare(case)
    prepared = case.snapshot()
    trace = case.work / "trace.log"
    started = time.monotonic()
    if context:
        with context:
            result = unattended_run(exe, args, trace)
    else:
        result = unattended_run(exe, args, trace)
    elapsed = time.monotonic() - started
    assert_nothing_waited(result, very_silent="/VerySilent" in args)
    assert result.exit_code == code
    text = trace.read_text(errors="replace") if trace.exists() else ""
    assert answer in text, text
    if not installed:
        assert case.snapshot() == prepared
    if name == "application-running":
        assert elapsed >= 20, "the application is waited for before the run gives up"
    if name in ("newer-existing-file", "confirm-overwrite"):
        kept = {"newer-existing-file": ("tool.exe", (FIXTURES / "cwfix_v2.exe").read_bytes()),
                "confirm-overwrite": ("a.txt", b"the earlier file")}[name]
        assert (case.app / kept[0]).read_bytes() == kept[1]


def test_a_missing_slice_fails_and_rolls_back_instead_of_asking_for_the_disk():
    work, out, moved, contents, key, slice2 = make_split_setup("unattended")
    app = work / "app"
    before = cwtest.snapshot(dirs=[app], keys=[f"HKCU\\{key}"])
    trace = work / "trace.log"
    result = unattended_run(out / "setup.exe", ["/VerySilent", "/Unattended", "/NoRestart", f"/DIR={winpath(app)}"],
                            trace)
    assert_nothing_waited(result)
    assert result.exit_code == 3
    assert cwtest.snapshot(dirs=[app], keys=[f"HKCU\\{key}"]) == before
    text = trace.read_text(errors="replace")
    assert slice2 in text and "answered unattended: Abort" in text, text


def installed_for_uninstall(name, mutex=""):
    case = UnattendedCase(f"unattended_{name}")
    before = case.snapshot()
    exe = case.build(files=[plain_file(case)], options=["hfUninstallable", "hfUninstallRegKey"],
                     setup={"ProductMutexes": mutex} if mutex else None)
    assert run_program(exe, ["/VerySilent", "/NoRestart"], timeout=60).check().exit_code == 0
    return case, before


def test_the_uninstaller_waits_for_the_application_and_asks_nothing():
    case, before = installed_for_uninstall("uninstall", MUTEX + "U")
    trace = case.work / "uninstall.log"
    with MutexHeld(MUTEX + "U", 8):
        result = unattended_run(case.app / "unins000.exe", ["/Unattended"], trace)
    assert_nothing_waited(result, very_silent=False)  # /UNATTENDED alone shows the progress window
    assert result.exit_code == 0
    assert "waiting for it to end" in trace.read_text(errors="replace")
    time.sleep(2)  # the finishing copy removes the uninstaller and its folder
    assert case.snapshot() == before


def test_the_uninstaller_of_damaged_data_ends_with_1_without_a_box():
    case, _ = installed_for_uninstall("uninstall_damaged")
    with open(case.app / "unins000.dat", "ab") as f:
        f.write(b"x")
    prepared = case.snapshot()
    trace = case.work / "uninstall.log"
    result = unattended_run(case.app / "unins000.exe", ["/VerySilent", "/Unattended"], trace)
    assert_nothing_waited(result)
    assert result.exit_code == 1
    assert case.snapshot() == prepared
    assert "answered unattended: OK" in trace.read_text(errors="replace")


def test_a_damaged_single_file_ends_with_1_without_the_loaders_box():
    work = cwtest.work_dir("unattended_single_damaged")
    (work / "a.txt").write_text("a" * 1000)
    desc = {"Setup": {"ProductName": "Damaged", "ProductIdent": "UnattendedSingle", "DefaultInstallDir": "{pf}\\D"},
            "Files": [{"Source": "a.txt", "TargetName": "{app}\\a.txt"}]}
    program = single_file(work, desc)
    program.write_bytes(program.read_bytes()[:-1000])  # a download cut short
    temp = work / "temp"
    temp.mkdir()
    result = run_program(program, ["/VerySilent", "/unattended"], timeout=60,
                         env={"TEMP": winpath(temp), "TMP": winpath(temp)})
    assert_nothing_waited(result)
    assert result.exit_code == 1
    assert list(temp.iterdir()) == []
