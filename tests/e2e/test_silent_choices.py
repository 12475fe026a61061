"""The choices a silent or very silent installation takes without showing the wizard's pages: the
destination from /DIR= or DefaultInstallDir, the components from the setup type or /Components=,
the tasks that apply to them, and a previous installation's directory and components."""

import configparser
import os
import shutil
import subprocess
from pathlib import Path

import pytest

import cwtest
from cwtest import winpath

UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"


# A very silent run without a script takes its choices from the choice model alone; with one, from
# the (hidden) wizard. Both must give the same.
SCRIPTS = {"no script": "", "script": "function InitializeSetup: Boolean; begin Result := True; end;"}


def make_setup(name: str, options=(), script=""):
    """Types full (main, help), compact (main) and custom; a task bound to main and an unchecked
    one; a file for each of them and one for everybody; an INI file recording {app} and
    {groupname}."""
    work = cwtest.work_dir(f"choices_{name}")
    for f in ("base", "main", "help", "notes", "extras"):
        (work / f"{f}.txt").write_text(f"{f}\n")
    shutil.copyfile(cwtest.WIN32_DIR / "fixtures" / "cwfix_v1.exe", work / "uninst.exe")
    ident = f"CwChoicesE2E{name}{os.getpid()}"
    desc = {
        "Setup": {"ProductName": "Choices Test", "ProductIdent": ident,
                  "DefaultInstallDir": winpath(work / "default"), "DefaultMenuFolder": "Choices {pf}",
                  "Options": ["hfCreateProductDir", *options]},
        "Types": [{"Name": "full", "Description": "Full"}, {"Name": "compact", "Description": "Compact"},
                  {"Name": "custom", "Description": "Custom", "Options": ["tyCustom"]}],
        "Components": [{"Name": "main", "Description": "Main", "Types": ["full", "compact"]},
                       {"Name": "help", "Description": "Help", "Types": ["full"]}],
        "Tasks": [{"Name": "notes", "Description": "&Notes", "Components": "main"},
                  {"Name": "extras", "Description": "&Extras", "Options": ["tsUnchecked"]}],
        "Files": [{"Source": "base.txt", "TargetName": "{app}\\base.txt"},
                  {"Source": "main.txt", "TargetName": "{app}\\main.txt", "Components": "main"},
                  {"Source": "help.txt", "TargetName": "{app}\\help.txt", "Components": "help"},
                  {"Source": "notes.txt", "TargetName": "{app}\\notes.txt", "Tasks": "notes"},
                  {"Source": "extras.txt", "TargetName": "{app}\\extras.txt", "Tasks": "extras"}],
        "Ini": [{"Filename": "{app}\\values.ini", "Section": "Choices", "KeyName": "App", "Value": "{app}"},
                {"Filename": "{app}\\values.ini", "Section": "Choices", "KeyName": "Group", "Value": "{groupname}"}],
    }
    if script:
        desc["Setup"]["ScriptText"] = script
    if "hfUninstallable" in options:
        desc["Files"].append({"Source": "uninst.exe", "TargetName": "{app}\\unins.exe", "FileKind": "uninstallerexe"})
    out = cwtest.build_setup(desc, work / "setup", base_dir=work)
    cwtest.install_program(out)
    return work, out, ident


def install(setup_dir: Path, *args, mode="/VerySilent"):
    result = cwtest.run_setup(setup_dir, mode, *args).check()
    assert not result.boxes, result.boxes
    assert result.exit_code == 0


def installed(app: Path) -> set:
    return {p.stem for p in app.glob("*.txt")}


def ini_values(app: Path) -> dict:
    ini = configparser.ConfigParser()
    ini.optionxform = str
    ini.read(app / "values.ini")
    return dict(ini["Choices"])


@pytest.mark.parametrize("mode", ["/VerySilent", "/Silent"])
def test_dir_switch_normalized_and_first_type_components(mode):
    work, setup, _ = make_setup(f"dir{mode[1:]}")
    # Doubled backslashes and a final one, as a user might type them: removed as the directory
    # page would remove them.
    install(setup, f"/DIR={winpath(work)}\\\\dest\\\\sub\\", "/GROUP=My Tools", mode=mode)
    app = work / "dest" / "sub"
    assert installed(app) == {"base", "main", "help", "notes"}
    assert ini_values(app) == {"App": f"{winpath(work)}\\dest\\sub", "Group": "My Tools"}
    assert not (work / "default").exists()


@pytest.mark.parametrize("script", SCRIPTS.values(), ids=SCRIPTS.keys())
def test_default_dir_and_components_switch(script):
    work, setup, _ = make_setup("default" + ("script" if script else ""), script=script)
    # Only help: main's file and its task's file are left out; the group comes from
    # DefaultMenuFolder with its constant expanded.
    install(setup, "/Components=HELP")
    app = work / "default"
    assert installed(app) == {"base", "help"}
    values = ini_values(app)
    assert values["App"] == winpath(app)
    assert values["Group"].startswith("Choices ") and "{pf}" not in values["Group"]


@pytest.mark.parametrize("script", SCRIPTS.values(), ids=SCRIPTS.keys())
def test_previous_installation_reused(script):
    work, setup, ident = make_setup("reuse" + ("script" if script else ""),
                                    ["hfUninstallable", "hfUninstallRegKey", "hfReusePrevDir",
                                     "hfReusePrevType", "hfReusePrevGroup"], script=script)
    key = f"{UNINSTALL_KEY}\\{ident}_cw1"
    try:
        first = work / "first"
        install(setup, f"/DIR={winpath(first)}", "/Components=help", "/GROUP=Earlier Group")
        assert installed(first) == {"base", "help"}
        # The second run has no switches: the directory, the custom type's ticks and the group
        # come from the uninstall key the first one wrote.
        (first / "help.txt").unlink()
        install(setup)
        assert installed(first) == {"base", "help"}
        assert ini_values(first)["Group"] == "Earlier Group"
        assert not (work / "default").exists()
    finally:
        subprocess.run(["wine", "reg", "delete", key, "/f"], capture_output=True, stdin=subprocess.DEVNULL)


# /Type=, /Tasks= and /Components= as a deployment gives them: the files installed, or, for a name
# the setup does not have, exit code 1 with the name in the box and nothing installed.
CHOICE_SWITCH_CASES = [
    (["/Type=compact"], {"base", "main", "notes"}),
    (["/TYPE=COMPACT", "/Tasks=extras"], {"base", "main", "extras"}),
    (["/Tasks="], {"base", "main", "help"}),
    (["/Type=compact", "/Components=help"], {"base", "help"}),
    (["/Type=huge"], "huge"),
    (["/Tasks=notes,nothing"], "nothing"),
    (["/Components=main,ghost"], "ghost"),
]


def test_type_tasks_and_components_switches():
    work, setup, _ = make_setup("switches")
    for number, (switches, outcome) in enumerate(CHOICE_SWITCH_CASES):
        app = work / f"case{number}"
        if isinstance(outcome, set):
            install(setup, f"/DIR={winpath(app)}", *switches)
            assert installed(app) == outcome, switches
        else:
            result = cwtest.run_setup(setup, "/VerySilent", f"/DIR={winpath(app)}", *switches,
                                      expect=[(f'"{outcome}"', "OK")]).check()
            assert result.exit_code == 1 and len(result.boxes) == 1, switches
            assert not app.exists(), switches
