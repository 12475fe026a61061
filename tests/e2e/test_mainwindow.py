"""The main window and the run's steps as a user meets them: the wizard in its three modes, the
exit question and the About box. The setups install nothing, so the runs change nothing on the
machine."""

import pytest

import cwtest
from cwtest import run_setup

MESSAGES = {
    "msgSetupWindowTitle": "E2E %1 window",
    "msgSetupAppTitle": "E2E app",
    "msgWizardInstalling": "E2E installing",
    "msgButtonCancel": "E2E Cancel",
    "msgExitSetupTitle": "E2E Exit",
    "msgExitSetupMessage": "E2E really quit?",
    "msgSetupAborted": "E2E rolled back",
    "msgStatusExtractFiles": "E2E extracting files",
    "msgAboutSetupTitle": "E2E About",
    "msgAboutSetupMessage": "%1 %2 without the rest",
    "msgAboutSetupNote": "E2E note",
}


# Shows a box when the installation starts, so the test can look at the wizard meanwhile.
PAUSE_SCRIPT = """
procedure CurStepChanged(CurStep: Integer);
begin
  if CurStep = csCopy then MsgBox('E2E pause', mbInformation, MB_OK);
end;
"""

def description(*options, script=""):
    setup = {
        "ProductName": "Window Test",
        "ProductIdent": "E2E Main Window",
        "ProductCopyright": "E2E copyright line",
        "DefaultInstallDir": "{pf}\\E2E Main Window",
        "Options": list(options),
    }
    if script:
        setup["ScriptText"] = script
    return {"Setup": setup, "Messages": MESSAGES}


@pytest.fixture(scope="module")
def work():
    return cwtest.work_dir("mainwindow")


def built(work, name, *options, script=""):
    return cwtest.build_setup(description(*options, script=script), work / name)


def test_silent_run_shows_the_wizard_from_its_installing_page_on(work):
    # The background is asked for, but silent runs never show it.
    setup = built(work, "silent", "hfBackgroundVisible", script=PAUSE_SCRIPT)
    result = run_setup(setup, "/SILENT", steps=[
        "window TWizardForm",
        "text PageNameLabel",
        "text StatusLabel",
        "text ProgressGauge",
        "text BackButton",
        "text NextButton",
        "text CancelButton",
        "box E2E pause=OK",
    ]).check()
    assert result.exit_code == 0
    assert result.boxes[0].text == "E2E pause"
    t = result.texts
    assert t["PageNameLabel"]["text"] == "E2E installing" and t["PageNameLabel"]["visible"]
    assert t["StatusLabel"]["visible"] and t["ProgressGauge"]["visible"]
    assert not t["NextButton"]["visible"] and not t["BackButton"]["visible"]
    assert t["CancelButton"]["visible"] and t["CancelButton"]["text"] == "E2E Cancel"
    classes = [c for c, _ in result.windows]
    assert "TMainForm" not in classes
    assert ("TWizardForm", "E2E Window Test window") in result.windows


def test_closing_the_wizard_asks_first_and_no_goes_on(work):
    setup = built(work, "normal", "hfBackgroundVisible", "hfBackgroundCaption")
    result = run_setup(setup, steps=[
        "window TWizardForm",
        "click CancelButton",
        "box really quit=No",
        "text NextButton",
        "click CancelButton",
        "box really quit=Yes",
    ]).check()
    assert result.exit_code == 2  # cancelled before installing
    assert [b.clicked for b in result.boxes] == ["No", "Yes"]
    for box in result.boxes:
        assert box.caption == "E2E Exit"
        assert box.buttons == ["Yes", "No"]
        assert box.default == "No"
    assert result.texts["NextButton"]["visible"], "the wizard is still there after No"
    assert ("TMainForm", "E2E Window Test window") in result.windows
    assert ("TWizardForm", "E2E app") in result.windows


def test_about_box_from_the_system_menu(work):
    setup = built(work, "about", "hfBackgroundVisible")
    result = run_setup(setup, steps=[
        "window TWizardForm",
        "syscommand 9999",
        "box Cobaltwise=OK",
        "click CancelButton",
        "box really quit=Yes",
    ]).check()
    about = result.boxes[0]
    assert about.caption == "E2E About"
    # The message lacks %3 and %4, so the built-in layout is used; the note follows it.
    assert about.text.startswith("Cobaltwise version 2.0.9 with Zub 2.0.9\r\n")
    assert "Cobaltwise home page:" in about.text
    assert about.text.endswith("\r\n\r\nE2E note")


def test_very_silent_run_shows_no_window(work):
    setup = built(work, "verysilent", "hfBackgroundVisible")
    result = run_setup(setup, "/VERYSILENT").check()
    assert result.exit_code == 0
    assert result.windows == []


@pytest.mark.parametrize("script", ["", "function InitializeSetup: Boolean; begin Result := True; end;"])
def test_window_constants_of_a_very_silent_run_name_windows(work, script):
    # Without a script a very silent run makes no window until a constant asks for one; with a
    # script both exist from their steps on. Either way the constants name windows, not 0.
    app = work / ("hwnd-app" + ("-script" if script else ""))
    desc = description(script=script)
    desc["Setup"]["DefaultInstallDir"] = cwtest.winpath(app)
    desc["Setup"]["Options"] = ["hfCreateProductDir"]
    desc["Ini"] = [{"Filename": "{app}\\hwnd.ini", "Section": "W", "KeyName": key, "Value": "{" + key + "}"}
                   for key in ("hwnd", "wizardhwnd")]
    setup = cwtest.build_setup(desc, work / ("hwnd" + ("-script" if script else "")))
    result = run_setup(setup, "/VERYSILENT").check()
    assert result.exit_code == 0 and result.windows == []
    lines = dict(line.split("=", 1) for line in (app / "hwnd.ini").read_text().splitlines() if "=" in line)
    assert int(lines["hwnd"]) != 0 and int(lines["wizardhwnd"]) != 0
    assert lines["hwnd"] != lines["wizardhwnd"]


# The Check function of the second file shows a box each time it is asked: once while the gauge
# is prepared, once in the middle of the copy, after the first file was written.
MID_COPY_SCRIPT = """
var Calls: Integer;
function PauseHere: Boolean;
begin
  Calls := Calls + 1;
  MsgBox('E2E check ' + IntToStr(Calls), mbInformation, MB_OK);
  Result := True;
end;
"""


def test_silent_run_shows_live_status_file_and_progress(work):
    src = work / "live-src"
    src.mkdir(exist_ok=True)
    (src / "first.bin").write_bytes(bytes(range(256)) * 4096)  # 1 MiB
    (src / "second.txt").write_text("second\n")
    app = work / "live-app"
    desc = description("hfCreateProductDir", script=MID_COPY_SCRIPT)
    desc["Setup"]["DefaultInstallDir"] = cwtest.winpath(app)
    desc["Files"] = [{"Source": "first.bin", "TargetName": "{app}\\first.bin"},
                     {"Source": "second.txt", "TargetName": "{app}\\second.txt", "Check": "PauseHere"}]
    setup = cwtest.build_setup(desc, work / "live", base_dir=src)
    result = run_setup(setup, "/SILENT", steps=[
        "window TWizardForm",
        "box E2E check 1=OK",
        "waittext FilenameLabel=first.bin",
        "text StatusLabel",
        "text FilenameLabel",
        "text ProgressGauge",
        "box E2E check 2=OK",
    ]).check()
    assert result.exit_code == 0
    t = result.texts
    assert t["StatusLabel"]["text"] == "E2E extracting files" and t["StatusLabel"]["visible"]
    assert t["FilenameLabel"]["text"] == cwtest.winpath(app / "first.bin")
    assert t["ProgressGauge"]["visible"]
    assert (app / "first.bin").exists() and (app / "second.txt").exists()
