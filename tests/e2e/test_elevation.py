"""Elevation on Windows Vista and later, under Wine, whose token is always elevated and which has
no elevation prompt: the test build of setup.exe (also the uninstaller it places) takes the
token's answer from "CwTestToken" and writes its "runas" request into the file named by
"CwTestRunAsRecord", then starts the same program plainly as the elevated run. A setup that
needs administrator rights, started by a filtered administrator or a standard user, asks once
for elevation with its own switches and ends with the elevated run's exit code; the uninstaller
of an administrator's installation does the same; a setup that needs no rights asks nothing and
installs for the user. A machine-wide setup (InstallScope "machine") asks the same way, also
inside a single file while the loader waits; a declined prompt installs nothing; a per-user one
never asks and keeps to the user's places."""

import json
import os
import re
import subprocess
import time

from pathlib import Path

import pytest

import cwtest
from cwtest import run_program, winpath

UNINSTALL_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"


def make_setup(name: str, options=(), script="", app_dir=None, scope=None, **lists):
    work = cwtest.work_dir(f"elevation_{name}")
    (work / "readme.txt").write_text("hello\n")
    desc = {
        "Setup": {"ProductName": "Elevation Test", "ProductIdent": f"ElevationTest{name}",
                  "DefaultInstallDir": app_dir or winpath(work / "app"),
                  "Options": ["hfCreateProductDir", "hfUninstallable", "hfUninstallRegKey", *options],
                  "ScriptText": script},
        "Files": [{"Source": "readme.txt", "TargetName": "{app}\\readme.txt"}],
        **lists,
    }
    if scope:
        desc["Setup"]["InstallScope"] = scope
    if app_dir == "":
        del desc["Setup"]["DefaultInstallDir"]
    out = cwtest.build_setup(desc, work / "setup", base_dir=work)
    exe = cwtest.install_program(out, cwtest.TEST_SETUP_EXE)
    return work, exe


def run_as(exe, token: str, record, *args, expect=()):
    record.unlink(missing_ok=True)
    return run_program(exe, list(args), expect, env={"CwTestToken": token, "CwTestRunAsRecord": winpath(record)}).check()


def wait_until_gone(path, seconds: float = 30):
    """The uninstaller's finishing copy deletes the folder after the uninstaller ended."""
    deadline = time.monotonic() + seconds
    while path.exists():
        assert time.monotonic() < deadline, f"{path} was not deleted"
        time.sleep(0.2)


def key_exists(root: str, ident: str) -> bool:
    return bool(cwtest.registry_export(f"{root}\\{UNINSTALL_KEY}\\{ident}_cw1"))


@pytest.mark.parametrize("token", ["filtered", "standard"])
def test_a_setup_for_administrators_asks_for_elevation_with_its_switches(token):
    work, exe = make_setup(f"admin_{token}", ["hfAdminRequired"])
    record = work / "runas.txt"
    result = run_as(exe, token, record, "/VerySilent", "/NoRestart")
    assert result.exit_code == 0 and result.boxes == []
    assert record.read_text().splitlines() == [winpath(exe), "/VerySilent /NoRestart"]
    assert (work / "app" / "readme.txt").is_file()
    assert key_exists("HKLM", f"ElevationTestadmin_{token}")

    # The uninstaller of an administrator's installation asks too, and removes it elevated.
    uninstaller = work / "app" / "unins000.exe"
    result = run_as(uninstaller, token, record, "/VERYSILENT")
    assert result.exit_code == 0
    assert record.read_text().splitlines() == [winpath(uninstaller), "/VERYSILENT"]
    wait_until_gone(work / "app")
    assert not key_exists("HKLM", f"ElevationTestadmin_{token}")


def test_the_elevated_runs_exit_code_is_the_setups():
    script = "function InitializeSetup: Boolean; begin Result := False; end;"
    work, exe = make_setup("exit_code", ["hfAdminRequired"], script)
    record = work / "runas.txt"
    assert run_as(exe, "filtered", record, "/VerySilent").exit_code == 2  # stopped before installing
    assert record.exists()


def test_an_elevated_administrator_and_a_setup_without_that_need_ask_nothing():
    work, exe = make_setup("elevated", ["hfAdminRequired"])
    record = work / "runas.txt"
    assert run_as(exe, "elevated", record, "/VerySilent").exit_code == 0
    assert not record.exists() and (work / "app" / "readme.txt").is_file()



def test_a_setup_that_needs_no_rights_installs_for_the_user_into_the_users_programs_folder():
    """A filtered administrator's run of a setup that needs no rights asks nothing: the files go
    into {userpf}, the key under HKCU, where Wine's own list of installed programs (as Settings
    on Windows) shows it; its uninstall string, run as that list runs it, asks and removes
    everything: the folder and the keys are as before."""
    ident = "ElevationTestuser_rights"
    prefix = Path(os.environ["WINEPREFIX"])
    user_programs = next(prefix.glob("drive_c/users/*/AppData/Local")) / "Programs"
    key = f"HKCU\\{UNINSTALL_KEY}\\{ident}_cw1"
    before = cwtest.snapshot(dirs=[user_programs], keys=[key])
    work, exe = make_setup("user_rights", app_dir="{userpf}\\Elevation Test User")
    record = work / "runas.txt"
    assert run_as(exe, "filtered", record, "/VerySilent").exit_code == 0
    assert not record.exists()
    app = user_programs / "Elevation Test User"
    assert (app / "readme.txt").is_file()
    assert key_exists("HKCU", ident) and not key_exists("HKLM", ident)
    listed = subprocess.run(["wine", "uninstaller", "--list"], capture_output=True, text=True,
                            stdin=subprocess.DEVNULL, timeout=60).stdout
    assert f"{ident}_cw1|||Elevation Test" in listed, listed

    exported = next(v for lines in cwtest.registry_export(key).values() for v in lines
                    if v.startswith('"UninstallString"='))
    command = re.sub(r'\\(.)', r'\1', exported.split("=", 1)[1][1:-1])  # the .reg file's escapes undone
    result = run_program(None, cmdline=command, env={"CwTestToken": "filtered"},
                         expect=[("*", "Yes"), ("*", "OK")], timeout=90).check()
    assert result.exit_code == 0
    assert not record.exists()
    wait_until_gone(app)
    assert cwtest.snapshot(dirs=[user_programs], keys=[key]) == before


# Scope x token x the prompt's answer, end to end: whether setup asks (the runas request is
# recorded), its exit code and where the installation landed. A declined prompt installs
# nothing and says that administrators only may install.
@pytest.mark.parametrize("scope, token, declined, asked, exit_code, root", [
    ("machine", "filtered", False, True, 0, "HKLM"),
    ("machine", "standard", True, True, 1, None),
    ("machine", "elevated", False, False, 0, "HKLM"),
    ("user", "filtered", False, False, 0, "HKCU"),
    ("user", "elevated", False, False, 0, "HKCU"),
])
def test_the_scope_the_token_and_the_prompt_decide_elevation_and_places(scope, token, declined, asked, exit_code, root):
    name = f"{scope}_{token}"
    ident = f"ElevationTest{name}"
    keys = [f"{r}\\{UNINSTALL_KEY}\\{ident}_cw1" for r in ("HKLM", "HKCU")]
    work, exe = make_setup(name, scope=scope)
    before = cwtest.snapshot(dirs=[work / "app"], keys=keys)
    record = work / "runas.txt"
    record.unlink(missing_ok=True)
    env = {"CwTestToken": token, "CwTestRunAsRecord": winpath(record)}
    if declined:
        env["CwTestRunAsDeclined"] = "1"
    result = run_program(exe, ["/VerySilent"], [("*", "OK")] if declined else [], env=env).check()
    assert result.exit_code == exit_code
    assert record.exists() == asked
    if root is None:
        assert [b.text for b in result.boxes] == [
            "Only a user with administrator rights can install this program. Please log on as an "
            "administrator and start Setup again."]
        assert cwtest.snapshot(dirs=[work / "app"], keys=keys) == before
        return
    assert (work / "app" / "readme.txt").is_file()
    assert key_exists(root, ident) and not key_exists("HKCU" if root == "HKLM" else "HKLM", ident)
    uninstaller = work / "app" / "unins000.exe"
    assert run_as(uninstaller, "elevated", record, "/VERYSILENT").exit_code == 0
    wait_until_gone(work / "app")


def test_a_user_scope_setup_installs_for_its_user_and_a_standard_user_removes_it():
    """Run even by an elevated administrator, a per-user setup puts its folder under {userpf} (the
    default of DefaultInstallDir), its program group into the user's Start Menu, its file
    association under HKCU\\Software\\Classes and its key under HKCU; the same user without
    administrator rights removes it, asking for nothing, to an identical snapshot."""
    ident = "ElevationTestuser_scope"
    prefix = Path(os.environ["WINEPREFIX"])
    user_programs = next(prefix.glob("drive_c/users/*/AppData/Local")) / "Programs"
    user_menu = next(prefix.glob("drive_c/users/*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"))
    common_menu = prefix / "drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
    dirs = [user_programs / "Elevation Test", user_menu / "Elevation Test Group", common_menu / "Elevation Test Group"]
    keys = [f"HKCU\\{UNINSTALL_KEY}\\{ident}_cw1", f"HKLM\\{UNINSTALL_KEY}\\{ident}_cw1",
            "HKCU\\Software\\Classes\\.cwscopetest", "HKLM\\Software\\Classes\\.cwscopetest"]
    before = cwtest.snapshot(dirs=dirs, keys=keys)
    work, exe = make_setup(
        "user_scope", app_dir="", scope="user",
        Shortcuts=[{"ShortcutName": "{group}\\Read Me", "Filename": "{app}\\readme.txt"}],
        Registry=[{"RootKey": "HKCR", "Subkey": ".cwscopetest", "ValueData": "CwScopeTest.Document",
                   "Typ": "string", "Options": ["rgUninstallDeleteKey"]}])
    record = work / "runas.txt"
    assert run_as(exe, "elevated", record, "/VerySilent", "/Group=Elevation Test Group").exit_code == 0
    assert not record.exists()
    assert (user_programs / "Elevation Test" / "readme.txt").is_file()
    assert (user_menu / "Elevation Test Group" / "Read Me.lnk").is_file()
    assert not (common_menu / "Elevation Test Group").exists()
    assert key_exists("HKCU", ident) and not key_exists("HKLM", ident)
    classes = cwtest.registry_export("HKCU\\Software\\Classes\\.cwscopetest")
    assert '@="CwScopeTest.Document"' in [v for lines in classes.values() for v in lines], classes
    assert not cwtest.registry_export("HKLM\\Software\\Classes\\.cwscopetest")

    uninstaller = user_programs / "Elevation Test" / "unins000.exe"
    assert run_as(uninstaller, "standard", record, "/VERYSILENT").exit_code == 0
    assert not record.exists()
    wait_until_gone(user_programs / "Elevation Test")
    assert cwtest.snapshot(dirs=dirs, keys=keys) == before


# A machine-wide single file started without the rights (Windows elevates it by its manifest; here
# the token says filtered, as when that was bypassed): setup.exe, written out by the loader, starts
# itself again elevated with the loader's /SL3 parameters while the loader waits, and the single
# file ends with the elevated run's exit code. Declined, nothing is installed and it ends with 1.
@pytest.mark.parametrize("case, declined, script, exit_code", [
    ("installs", False, "", 0),
    ("script_stops", False, "function InitializeSetup: Boolean; begin Result := False; end;", 2),
    ("declined", True, "", 1),
])
def test_a_machine_wide_single_file_elevates_setup_while_the_loader_waits(case, declined, script, exit_code):
    ident = f"ElevationTestsingle_{case}"
    work = cwtest.work_dir(f"elevation_single_{case}")
    (work / "readme.txt").write_text("hello\n")
    desc = work / "desc.json"
    desc.write_text(json.dumps({
        "Setup": {"ProductName": "Elevation Test", "ProductIdent": ident, "InstallScope": "machine",
                  "DefaultInstallDir": winpath(work / "app"), "ScriptText": script,
                  "Options": ["hfCreateProductDir", "hfUninstallable", "hfUninstallRegKey"]},
        "Files": [{"Source": "readme.txt", "TargetName": "{app}\\readme.txt"}]}))
    single = work / "single.exe"
    r = subprocess.run([str(cwtest.CWBUILD), str(desc), "--single-file", str(single),
                        "--setup-program", str(cwtest.TEST_SETUP_EXE)],
                       capture_output=True, text=True, stdin=subprocess.DEVNULL)
    assert r.returncode == 0, r.stderr
    temp, record = work / "temp", work / "runas.txt"
    temp.mkdir(exist_ok=True)
    record.unlink(missing_ok=True)
    env = {"CwTestToken": "filtered", "CwTestRunAsRecord": winpath(record), "TEMP": winpath(temp), "TMP": winpath(temp)}
    if declined:
        env["CwTestRunAsDeclined"] = "1"
    result = run_program(single, ["/VerySilent"], [("*", "OK")] if declined else [], env=env, timeout=120,
                         descendants=True).check()
    assert result.exit_code == exit_code
    program, parameters = record.read_text().splitlines()
    assert program.lower().startswith(winpath(temp).lower()) and program.lower().endswith(".exe"), program
    assert parameters.startswith("/SL3 ") and parameters.endswith(" /VerySilent"), parameters
    assert (work / "app" / "readme.txt").is_file() == (case == "installs")
    assert key_exists("HKLM", ident) == (case == "installs")
    if declined:
        assert [b.text for b in result.boxes] == [
            "Only a user with administrator rights can install this program. Please log on as an "
            "administrator and start Setup again."]
    if case == "installs":
        assert run_as(work / "app" / "unins000.exe", "elevated", record, "/VERYSILENT").exit_code == 0
        wait_until_gone(work / "app")
