"""The script's own input screens inside the wizard, driven through the real windows: a query
and a set of exclusive options between the directory page and the Ready page. What the user
typed and ticked survives Back, comes back when the page is shown again, can be cancelled out of
with the exit question, and reaches a registry value through {code:}."""

import subprocess

import cwtest
from cwtest import run_setup, winpath

KEY = "Software\\CwTest\\ScriptPages"

SCRIPT = """
var
  UserName: String;
  Choice: TArrayOfString;

function NextButtonClick(CurPage: Integer): Boolean;
var
  Prompts: TArrayOfString;
begin
  Result := True;
  if CurPage = wpSelectDir then begin
    ScriptDlgPageSetCaption('E2E Your details');
    ScriptDlgPageSetSubCaption1('E2E A few questions');
    ScriptDlgPageSetSubCaption2('E2E Answer, then click Next.');
    Result := False;
    if InputQuery('E2E Your name:', UserName) then begin
      SetArrayLength(Prompts, 3);
      Prompts[0] := 'E2E Small';
      Prompts[1] := 'E2E Medium';
      Prompts[2] := 'E2E Large';
      Result := InputOptionArray(Prompts, Choice, True);
    end;
    ScriptDlgPageClose(not Result);
  end;
end;

function Answers(Default: String): String;
begin
  Result := UserName + '|' + Choice[0] + Choice[1] + Choice[2];
end;
"""

MESSAGES = {
    "msgWizardSelectDir": "T-SelectDir",
    "msgWizardReady": "T-Ready",
    "msgWizardFinished": "T-Finished",
    "msgExitSetupMessage": "E2E really quit?",
    "msgButtonYes": "&Yes",
    "msgButtonNo": "&No",
}


def test_query_and_options_page_between_directory_and_ready():
    work = cwtest.work_dir("script_pages")
    desc = {
        "Setup": {"ProductName": "Script Pages", "ProductIdent": "E2E Script Pages",
                  "DefaultInstallDir": winpath(work / "app"), "ExistingDirWarning": 1,
                  "Options": ["hfCreateProductDir", "hfHideGroupPage"], "ScriptText": SCRIPT},
        "Messages": MESSAGES,
        "Registry": [{"RootKey": "HKCU", "Subkey": KEY, "ValueName": "Answers", "Typ": "string",
                      "ValueData": "{code:Answers}"}],
    }
    setup = cwtest.build_setup(desc, work / "setup", base_dir=work)
    forget_key()
    steps = [
        "window TWizardForm",
        "click NextButton", "waittext PageNameLabel=T-SelectDir",
        # First visit: the query screen with the script's texts; Back leaves for the directory page.
        "click NextButton", "waittext PageNameLabel=E2E Your details", "wait ScriptDlgEdit0",
        "text PageDescriptionLabel", "text ScriptDlgSubCaptionLabel", "text ScriptDlgPromptLabel0",
        "waitfocus ScriptDlgEdit0",
        "type ScriptDlgEdit0=Alice", "click BackButton", "waittext PageNameLabel=T-SelectDir",
        # Second visit: the name was kept; Next shows the options, none ticked yet.
        "click NextButton", "waittext ScriptDlgEdit0=Alice", "click NextButton", "wait ScriptDlgOption2",
        "waitchecked ScriptDlgOption0=0", "waitchecked ScriptDlgOption1=0", "waitchecked ScriptDlgOption2=0",
        "controls", "click ScriptDlgOption1", "waitchecked ScriptDlgOption1=1",
        # Cancel asks to exit; No stays on the script page.
        "click CancelButton", "box E2E really quit?=No",
        "click BackButton", "waittext PageNameLabel=T-SelectDir",
        # Third visit: both screens come back with the answers kept.
        "click NextButton", "waittext ScriptDlgEdit0=Alice", "click NextButton", "wait ScriptDlgOption2",
        "waitchecked ScriptDlgOption1=1", "click ScriptDlgOption2", "waitchecked ScriptDlgOption1=0",
        "click NextButton", "waittext PageNameLabel=T-Ready",
        "click NextButton", "waittext PageNameLabel=T-Finished", "click NextButton",
    ]
    result = run_setup(setup, timeout=120, steps=steps).check()
    assert result.exit_code == 0
    options = {c["name"]: c for c in result.controls[0]}
    assert [options[f"ScriptDlgOption{i}"]["tabstop"] for i in range(3)] == [True, False, False], \
        "with none checked, the keyboard reaches the options at the first one"
    t = {name: c["text"] for name, c in result.texts.items()}
    assert t["PageDescriptionLabel"] == "E2E A few questions"
    assert t["ScriptDlgSubCaptionLabel"] == "E2E Answer, then click Next."
    assert t["ScriptDlgPromptLabel0"] == "E2E Your name:"
    values = cwtest.registry_export("HKCU\\" + KEY)
    assert values, "the registry entry was not written"
    assert '"Answers"="Alice|001"' in next(iter(values.values()))
    forget_key()


EDGE_SCRIPT = """
var
  Visits: Integer;
  Agree, Dir: String;
  Pair: TArrayOfString;

function NextButtonClick(CurPage: Integer): Boolean;
var
  Prompts: TArrayOfString;
begin
  Result := True;
  if CurPage = wpSelectDir then begin
    Visits := Visits + 1;
    if Visits = 1 then begin
      ScriptDlgPageClose(True);
      ScriptDlgPageOpen;
      ScriptDlgPageSetCaption('E2E Edge');
      ScriptDlgPageOpen;
      Agree := '1';
      InputOption('E2E I agree', Agree);
      Dir := 'C:\\windows';
      InputDir('Sub', Dir);
      SetArrayLength(Prompts, 2);
      Prompts[0] := 'E2E One';
      Prompts[1] := 'E2E Two';
      SetArrayLength(Pair, 2);
      Pair[0] := '1';
      Pair[1] := '1';
      InputOptionArray(Prompts, Pair, True);
      MsgBox('E2E got ' + Agree + ' ' + Dir + ' ' + Pair[0] + Pair[1], mbInformation, MB_OK);
      Pair[2] := 'x';
    end;
  end;
end;
"""


def test_option_folder_and_radio_screens_and_a_script_error_restoring_the_wizard():
    work = cwtest.work_dir("script_pages_edge")
    desc = {
        "Setup": {"ProductName": "Script Pages", "ProductIdent": "E2E Script Pages Edge",
                  "DefaultInstallDir": winpath(work / "app"), "ExistingDirWarning": 1,
                  "Options": ["hfCreateProductDir", "hfHideGroupPage"], "ScriptText": EDGE_SCRIPT},
        "Messages": {**MESSAGES, "msgButtonNext": "&Next >"},
    }
    setup = cwtest.build_setup(desc, work / "setup", "--no-script-checks", base_dir=work)
    steps = [
        "window TWizardForm",
        "click NextButton", "waittext PageNameLabel=T-SelectDir",
        # A check box that starts ticked from "1"; the user unticks it.
        "click NextButton", "waittext PageNameLabel=E2E Edge", "wait ScriptDlgOption0",
        "waitchecked ScriptDlgOption0=1", "click ScriptDlgOption0", "waitchecked ScriptDlgOption0=0",
        # The folder chooser: the field keeps the given value until the list moves.
        "click NextButton", "wait ScriptDlgDirEdit", "waittext ScriptDlgDirEdit=C:\\windows",
        "select ScriptDlgDirList=0", "key tab", "waitfocus ScriptDlgDirList", "key enter", "waittext ScriptDlgDirEdit=\\Sub", "text ScriptDlgDirEdit",
        # Two radio buttons given "1" both start checked and stay so without a click.
        "click NextButton", "wait ScriptDlgOption1",
        "waitchecked ScriptDlgOption0=1", "waitchecked ScriptDlgOption1=1",
        "click NextButton", "box E2E got=OK",
        # The script then fails: the error box; the event's default lets the wizard go on, with
        # its own look and buttons back (Back and Next navigate again).
        "box *=OK", "waittext PageNameLabel=T-Ready", "click BackButton", "waittext PageNameLabel=T-SelectDir",
        "text NextButton", "text BackButton", "text PageDescriptionLabel",
        "click NextButton", "waittext PageNameLabel=T-Ready",
        "click CancelButton", "box E2E really quit?=Yes",
    ]
    result = run_setup(setup, timeout=120, steps=steps).check()
    dir_text = result.texts["ScriptDlgDirEdit"]["text"]
    assert dir_text.upper() == "C:\\SUB", dir_text
    got = [b.text for b in result.boxes if b.text.startswith("E2E got")]
    assert got == [f"E2E got 0 {dir_text} 11"]
    assert result.texts["NextButton"]["text"] == "&Next >"
    assert result.texts["BackButton"]["visible"]
    assert result.texts["PageDescriptionLabel"]["text"] != "*"


def forget_key():
    """Removes the test's registry key (from an earlier run, and after this one)."""
    subprocess.run(["wine", "reg", "delete", "HKCU\\" + KEY, "/f"], capture_output=True,
                   stdin=subprocess.DEVNULL)


def test_cancel_during_a_script_screens_wait_ends_the_run_and_the_input_call():
    work = cwtest.work_dir("script_pages_cancel")
    mark = work / "left-the-wait"
    script = f"""
function NextButtonClick(CurPage: Integer): Boolean;
var
  S: String;
begin
  Result := True;
  if CurPage = wpSelectDir then begin
    Result := InputQuery('E2E wait here', S);
    if Terminated and not Result then CreateDir('{winpath(mark)}');
  end;
end;
"""
    desc = {
        "Setup": {"ProductName": "Script Pages", "ProductIdent": "E2E Script Pages Cancel",
                  "DefaultInstallDir": winpath(work / "app"), "ExistingDirWarning": 1,
                  "Options": ["hfCreateProductDir", "hfHideGroupPage"], "ScriptText": script},
        "Messages": MESSAGES,
    }
    setup = cwtest.build_setup(desc, work / "setup", base_dir=work)
    result = run_setup(setup, timeout=90, steps=[
        "window TWizardForm", "click NextButton", "waittext PageNameLabel=T-SelectDir",
        "click NextButton", "wait ScriptDlgEdit0", "type ScriptDlgEdit0=half typed",
        "click CancelButton", "box E2E really quit?=Yes"]).check()
    assert result.exit_code == 2
    assert mark.is_dir(), "the input call returned False with Terminated set"
    assert not (work / "app").exists()
