"""A second run of a setup shows what the first run chose through the wizard's pages: the first
run picks a folder, a group, no icons, custom component ticks and task ticks, all by clicks, and
installs; the second run's pages are read back. With the setup's reuse options the folder,
group, type, ticks and task ticks come back (a task that keeps no inherited tick starts
unticked, a task the first run never offered keeps its default); the no-icons box always starts
unticked; without the options the defaults show despite the earlier installation."""

import os
import shutil
import subprocess

import pytest

import cwtest
from cwtest import winpath

UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
REUSE = ["hfReusePrevDir", "hfReusePrevGroup", "hfReusePrevType", "hfReusePrevTasks"]
FILES = ["main", "help", "extras", "desktop", "quick", "keep", "helpnotes"]
MESSAGES = {"msgNoUninstallWarning": "E2E stays installed: %1", "msgNoIconsCheck": "E2E no icons"}


def make_setup(name: str, options):
    """Types full (main, help), compact (main), custom; main is fixed, extras in no type. Tasks
    desktop (ticked by default), quick (unticked by default), keep (inherits no tick), helpnotes
    (offered only with help). A file for each component and task."""
    work = cwtest.work_dir(f"second_run_{name}")
    for f in FILES:
        (work / f"{f}.txt").write_text(f + "\n")
    shutil.copyfile(cwtest.WIN32_DIR / "fixtures" / "cwfix_v1.exe", work / "uninst.exe")
    ident = f"CwSecondRunE2E{name}{os.getpid()}"
    desc = {
        "Setup": {"ProductName": "Second Run", "ProductIdent": ident,
                  "DefaultInstallDir": winpath(work / "default"), "DefaultMenuFolder": "E2E Default Group",
                  "ExistingDirWarning": 1,
                  "Options": ["hfCreateProductDir", "hfUninstallable", "hfUninstallRegKey", "hfAllowNoShortcuts",
                              *options]},
        "Types": [{"Name": "full", "Description": "Full"}, {"Name": "compact", "Description": "Compact"},
                  {"Name": "custom", "Description": "Custom", "Options": ["tyCustom"]}],
        "Components": [{"Name": "main", "Description": "Main", "Types": ["full", "compact", "custom"],
                        "Options": ["cpFixed"]},
                       {"Name": "help", "Description": "Help", "Types": ["full"]},
                       {"Name": "extras", "Description": "Extras", "Types": []}],
        "Tasks": [{"Name": "desktop", "Description": "&Desktop"},
                  {"Name": "quick", "Description": "&Quick", "Options": ["tsUnchecked"]},
                  {"Name": "keep", "Description": "&Keep", "Options": ["tsNoInheritCheck"]},
                  {"Name": "helpnotes", "Description": "&Help notes", "Components": "help"}],
        "Files": [{"Source": f"{f}.txt", "TargetName": "{app}\\" + f"{f}.txt",
                   **({"Components": f} if f in ("main", "help", "extras") else {"Tasks": f})} for f in FILES]
                 + [{"Source": "uninst.exe", "TargetName": "{app}\\unins.exe", "FileKind": "uninstallerexe"}],
        "Shortcuts": [{"ShortcutName": "{group}\\Main", "Filename": "{app}\\main.txt"}],
        "Messages": MESSAGES,
    }
    out = cwtest.build_setup(desc, work / "setup", base_dir=work)
    cwtest.install_program(out)
    return work, out, ident


def run_wizard(out, steps):
    return cwtest.run_setup(out, timeout=60, steps=["window TWizardForm", "click NextButton", *steps]).check()


def first_run(out, app):
    """Every choice made by clicks, none the default; installs and finishes."""
    return run_wizard(out, [
        "wait DirEdit", f"type DirEdit={winpath(app)}", "click NextButton",
        "wait TypesCombo", "choose TypesCombo=2", "wait ComponentsList",  # the list shows for custom
        "checkitem ComponentsList=1", "checkitem ComponentsList=2", "click NextButton",  # help off, extras on
        "wait GroupEdit", "type GroupEdit=E2E Chosen Group", "click NoIconsCheck", "waitchecked NoIconsCheck=1",
        "click NextButton",
        "wait TaskButton2", "click TaskButton0", "click TaskButton1",  # desktop off, quick on
        "waitchecked TaskButton0=0", "waitchecked TaskButton1=1", "click NextButton",
        "waittext NextButton=Install", "click NextButton", "wait FinishedLabel", "click NextButton",
    ])


def second_run(out):
    """Reads every page back; on the components page it picks the full type, so that the task
    bound to help is offered too, and leaves from the tasks page."""
    return run_wizard(out, [
        "wait DirEdit", "text DirEdit", "click NextButton",
        "wait TypesCombo", "text TypesCombo", "items ComponentsList",
        "choose TypesCombo=0", "click NextButton", "box E2E stays installed=Yes",
        "wait GroupEdit", "text GroupEdit", "text NoIconsCheck", "click NextButton",
        "wait TaskButton3", "controls", "click CancelButton", "box *=Yes",
    ])


CASES = {
    # options: (folder shown, group shown, type shown, component ticks, task ticks in entry order)
    "reused": (REUSE, "chosen", "E2E Chosen Group", "Custom", [1, 0, 1], [False, True, False, True]),
    "defaults": ([], "default", "E2E Default Group", "Full", [1, 1, 0], [True, False, True, True]),
}


@pytest.mark.parametrize("case", CASES)
def test_second_run_shows_the_first_runs_choices(case):
    options, folder, group, type_text, ticks, task_ticks = CASES[case]
    work, out, ident = make_setup(case, options)
    app = work / "chosen"
    try:
        first = first_run(out, app)
        assert first.exit_code == 0
        assert {p.stem for p in app.glob("*.txt")} == {"main", "extras", "quick", "keep"}

        r = second_run(out)
        assert r.exit_code == 2
        assert r.texts["DirEdit"]["text"] == winpath(work / folder)
        assert r.texts["TypesCombo"]["text"] == type_text
        assert [i["state"] for i in r.items[0][1]] == ticks
        assert r.boxes[0].text == "E2E stays installed: Extras"
        assert r.texts["GroupEdit"]["text"] == group
        assert r.texts["NoIconsCheck"]["checked"] is False, "no icons is never carried over"
        tasks = {c["name"]: c for c in r.controls[0]}
        assert [tasks[f"TaskButton{i}"]["text"] for i in range(4)] == ["&Desktop", "&Quick", "&Keep", "&Help notes"]
        assert [tasks[f"TaskButton{i}"]["checked"] for i in range(4)] == task_ticks
        assert not (work / "default").exists(), "a run that was cancelled made no folder"
    finally:
        subprocess.run(["wine", "reg", "delete", f"{UNINSTALL_KEY}\\{ident}_cw1", "/f"], capture_output=True,
                       stdin=subprocess.DEVNULL)
