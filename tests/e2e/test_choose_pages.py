"""The Select Components and Select Tasks pages driven by clicks: the types combo ticks its
components, a tick switches to the custom type, a fixed component stays ticked, the space text
follows, default task ticks can be undone, a component change rebuilds the tasks, an exclusive
group takes one choice, /COMPONENTS= and a previous installation preset the ticks; the
installation then holds exactly what was chosen."""

import json
import os
import shutil
import subprocess

import pytest

import cwtest
from cwtest import winpath

UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
MESSAGES = {
    "msgComponentsDiskSpaceMBLabel": "E2E needs [kb] KB.",
    "msgNoUninstallWarning": "E2E stays installed: %1",
}
COMPONENTS = ["main", "help", "samples", "extras"]
TASKS = ["desktop", "assoc_a", "assoc_b"]


def make_setup(name: str, options=()):
    """Types full (main, help, samples) and custom; main is fixed; extras only by ticking it.
    Task desktop applies to every selection, assoc_a and assoc_b form an exclusive group and
    apply while samples is ticked. One file per component and per task, 1000 bytes each (extras
    20000), so the space text tells which are ticked."""
    work = cwtest.work_dir(f"choose_{name}")
    sizes = {n: 1000 for n in COMPONENTS + TASKS}
    sizes["extras"] = 20000
    for n, size in sizes.items():
        (work / f"{n}.txt").write_bytes(os.urandom(size))
    ident = f"CwChooseE2E{name}{os.getpid()}"
    desc = {
        "Setup": {"ProductName": "Choose Test", "ProductIdent": ident,
                  "DefaultInstallDir": winpath(work / "app"), "Options": ["hfCreateProductDir", "hfHideDirPage", "hfHideGroupPage", *options]},
        "Types": [{"Name": "full", "Description": "Full installation"},
                  {"Name": "custom", "Description": "Custom installation", "Options": ["tyCustom"]}],
        "Components": [{"Name": "main", "Description": "Main program", "Types": ["full", "custom"],
                        "Options": ["cpFixed"]},
                       {"Name": "help", "Description": "Help files", "Types": ["full"]},
                       {"Name": "samples", "Description": "Samples", "Types": ["full"]},
                       {"Name": "extras", "Description": "Extras", "Types": []}],
        "Tasks": [{"Name": "desktop", "Description": "A &desktop file"},
                  {"Name": "assoc_a", "Description": "Open with A", "GroupDescription": "Open samples with:",
                   "Components": "samples", "Options": ["tsExclusive"]},
                  {"Name": "assoc_b", "Description": "Open with B", "GroupDescription": "Open samples with:",
                   "Components": "samples", "Options": ["tsExclusive", "tsUnchecked"]}],
        "Files": [{"Source": f"{n}.txt", "TargetName": "{app}\\" + f"{n}.txt",
                   **({"Components": n} if n in COMPONENTS else {"Tasks": n})} for n in sizes],
        "Messages": MESSAGES,
    }
    if "hfUninstallable" in options:
        shutil.copyfile(cwtest.WIN32_DIR / "fixtures" / "cwfix_v1.exe", work / "uninst.exe")
        desc["Files"].append({"Source": "uninst.exe", "TargetName": "{app}\\unins.exe", "FileKind": "uninstallerexe"})
    out = cwtest.build_setup(desc, work / "setup", base_dir=work)
    cwtest.install_program(out)
    return work, out, ident


def installed(app):
    return {p.stem for p in app.glob("*.txt")}


def run_wizard(out, steps, *args):
    return cwtest.run_setup(out, *args, timeout=120, steps=["window TWizardForm", *steps]).check()


TO_COMPONENTS = ["click NextButton", "wait ComponentsList"]
TO_TASKS = ["click NextButton", "wait TaskButton0"]
INSTALL_AND_FINISH = ["click NextButton", "click NextButton", "wait FinishedLabel", "click NextButton"]
CANCEL = ["click CancelButton", "box *=Yes"]


def ticks(items):
    """name -> (state, enabled) of the components list, in COMPONENTS order."""
    return [(i["state"], i["enabled"]) for i in items]


def states(result):
    return [ticks(items) for _, items in result.items]


def texts_in_order(result, name):
    """Every "text" event of a control, in order (result.texts keeps only the last)."""
    out = []
    for line in result.raw.splitlines():
        if line.startswith("{") and '"event":"text"' in line:
            ev = json.loads(line)
            if ev["name"] == name:
                out.append(ev["control"]["text"])
    return out


def test_types_ticks_custom_switch_fixed_component_and_space_text():
    work, out, _ = make_setup("types", ["hfAlwaysShowComponents"])
    look = ["items ComponentsList", "text TypesCombo", "text ComponentsDiskSpaceLabel"]
    r = run_wizard(out, [*TO_COMPONENTS, *look,
                         "choose TypesCombo=1", *look,          # custom keeps the ticks
                         "choose TypesCombo=0", *look,          # full again
                         "checkitem ComponentsList=3", *look,   # extras: custom
                         "checkitem ComponentsList=3", *look,   # back to full's ticks: full
                         "checkitem ComponentsList=0", *look,   # the fixed main: nothing happens
                         "checkitem ComponentsList=1", *look,   # help off: custom
                         *CANCEL])
    full = [(1, False), (1, True), (1, True), (0, True)]
    full_with_extras = [(1, False), (1, True), (1, True), (1, True)]
    without_help = [(1, False), (0, True), (1, True), (0, True)]
    assert states(r) == [full, full, full, full_with_extras, full, full, without_help]
    assert texts_in_order(r, "TypesCombo") == ["Full installation", "Custom installation", "Full installation",
                                               "Custom installation", "Full installation", "Full installation",
                                               "Custom installation"]
    # The task files count whatever the tasks (3000 bytes); main, help and samples 1000 each;
    # extras 20000.
    space = texts_in_order(r, "ComponentsDiskSpaceLabel")
    kb = lambda n: f"E2E needs {(n + 1023) // 1024} KB."
    assert space == [kb(6000), kb(6000), kb(6000), kb(26000), kb(6000), kb(6000), kb(5000)]


def test_exactly_what_was_ticked_is_installed_by_clicks_alone():
    work, out, _ = make_setup("install")
    r = run_wizard(out, ["click NextButton", "wait TypesCombo", "choose TypesCombo=1", "wait ComponentsList",
                         "checkitem ComponentsList=3", "checkitem ComponentsList=1",  # extras on, help off
                         *TO_TASKS, "controls",
                         "click TaskButton0",   # the desktop task, ticked by default, unticked
                         "click TaskButton2",   # B instead of A in the exclusive group
                         "waitchecked TaskButton0=0", "waitchecked TaskButton2=1",
                         "controls", *INSTALL_AND_FINISH])
    assert r.exit_code == 0
    first, after = ({c["name"]: c.get("checked") for c in cs} for cs in r.controls)
    assert [first[f"TaskButton{i}"] for i in range(3)] == [True, True, False]
    assert [after[f"TaskButton{i}"] for i in range(3)] == [False, False, True], "one choice in the group"
    assert "TaskLabel0" in first, "the exclusive group has its caption"
    assert installed(work / "app") == {"main", "samples", "extras", "assoc_b"}


def test_a_component_change_rebuilds_the_tasks_and_drops_earlier_task_choices():
    work, out, _ = make_setup("rebuild", ["hfAlwaysShowComponents"])
    r = run_wizard(out, [*TO_COMPONENTS, *TO_TASKS, "click TaskButton0", "waitchecked TaskButton0=0", "controls",
                         "click BackButton", "wait ComponentsList", "checkitem ComponentsList=2",  # samples off
                         *TO_TASKS, "controls", *CANCEL])
    before, after = ({c["name"]: c for c in cs} for cs in r.controls)
    assert before["TaskButton0"]["checked"] is False
    assert after["TaskButton0"]["checked"] is True, "the rebuilt list starts from the defaults again"
    assert not any(n.startswith("TaskButton1") and c["visible"] for n, c in after.items()), \
        "the group's tasks need samples"


def test_components_switch_presets_the_ticks_and_the_custom_type():
    work, out, _ = make_setup("switch", ["hfAlwaysShowComponents"])
    r = run_wizard(out, [*TO_COMPONENTS, "items ComponentsList", "text TypesCombo", *CANCEL], "/COMPONENTS=EXTRAS,help")
    assert [s for s, _ in ticks(r.items[0][1])] == [0, 1, 0, 1]
    assert r.texts["TypesCombo"]["text"] == "Custom installation"


def test_a_previous_installation_presets_type_and_ticks_and_warns_of_what_stays():
    work, out, ident = make_setup("previous", ["hfUninstallable", "hfUninstallRegKey", "hfReusePrevType",
                                               "hfAlwaysShowComponents"])
    key = f"{UNINSTALL_KEY}\\{ident}_cw1"
    try:
        first = cwtest.run_setup(out, "/VerySilent", "/COMPONENTS=main,help,extras", timeout=120).check()
        assert first.exit_code == 0
        r = run_wizard(out, [*TO_COMPONENTS, "items ComponentsList", "text TypesCombo",
                             "checkitem ComponentsList=1", "checkitem ComponentsList=3", "click NextButton",
                             "box E2E stays installed=No", "items ComponentsList", *CANCEL])
        assert r.texts["TypesCombo"]["text"] == "Custom installation"
        assert [s for s, _ in ticks(r.items[0][1])] == [1, 1, 0, 1]
        assert r.boxes[0].text == "E2E stays installed: Help files\rExtras"
        assert len(r.items) == 2, "No keeps the page"
    finally:
        subprocess.run(["wine", "reg", "delete", key, "/f"], capture_output=True, stdin=subprocess.DEVNULL)


# Two exclusive groups (the first with its second button checked, the second with none checked)
# and a task whose Check says yes only when first asked (at startup), counted for the Ready memo.
# The script's own screen on the first Next from the tasks page comes back with full restore.
TASK_RULES_SCRIPT = """
var
  Checks: Integer;
  Asked: Boolean;

function FirstCallOnly: Boolean;
begin
  Checks := Checks + 1;
  Result := Checks = 1;
end;

function NextButtonClick(CurPage: Integer): Boolean;
var
  S: String;
begin
  Result := True;
  if (CurPage = wpSelectTasks) and not Asked then begin
    Asked := True;
    InputQuery('E2E anything:', S);
    ScriptDlgPageClose(True);
    Result := False;
  end;
end;

function UpdateReadyMemo(Space: String): String;
begin
  Result := 'E2E checks ' + IntToStr(Checks) + ': ' + WizardSelectedTasks(False);
end;
"""


def test_tasks_page_shows_the_list_it_decided_once_and_focuses_no_unchecked_radio():
    work = cwtest.work_dir("choose_task_rules")
    group = lambda name, g, *options: {"Name": name, "Description": name, "GroupDescription": g,
                                       "Options": ["tsExclusive", *options]}
    desc = {
        "Setup": {"ProductName": "Task Rules", "ProductIdent": "CwChooseE2ETaskRules",
                  "DefaultInstallDir": winpath(work / "app"), "ScriptText": TASK_RULES_SCRIPT,
                  "Options": ["hfCreateProductDir", "hfHideDirPage", "hfHideGroupPage"]},
        "Tasks": [group("a1", "First:", "tsUnchecked"), group("a2", "First:"),
                  group("b1", "Second:", "tsUnchecked"), group("b2", "Second:", "tsUnchecked"),
                  {"Name": "once", "Description": "Asked once", "Check": "FirstCallOnly"}],
    }
    out = cwtest.build_setup(desc, work / "setup", base_dir=work)
    r = run_wizard(out, [
        "click NextButton", "wait TaskButton4", "waitfocus TaskButton1", "controls",
        "click TaskButton3", "waitchecked TaskButton3=1", "controls",
        # Back to Welcome and on again: the page is there again, its Check not asked again.
        "click BackButton", "wait WelcomeLabel1", "click NextButton", "wait TaskButton4",
        # The script's screen, left with Back and closed with full restore: the same focus.
        "click NextButton", "wait ScriptDlgEdit0", "click BackButton", "wait TaskButton4", "waitfocus TaskButton1",
        "click NextButton", "wait ReadyMemo", "text ReadyMemo", *CANCEL])
    first, clicked = ({c["name"]: c for c in cs} for cs in r.controls)
    tab_stops = lambda cs: [cs[f"TaskButton{i}"]["tabstop"] for i in range(5)]
    # The checked radio of a group is its tab stop; a group without one has its first button.
    assert tab_stops(first) == [False, True, True, False, True]
    assert tab_stops(clicked) == [False, True, False, True, True]
    assert r.texts["ReadyMemo"]["text"] == "E2E checks 1: a2,b2,once"
