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
        "click ScriptDlgOption1", "waitchecked ScriptDlgOption1=1",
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
    t = {name: c["text"] for name, c in result.texts.items()}
    assert t["PageDescriptionLabel"] == "E2E A few questions"
    assert t["ScriptDlgSubCaptionLabel"] == "E2E Answer, then click Next."
    assert t["ScriptDlgPromptLabel0"] == "E2E Your name:"
    values = cwtest.registry_export("HKCU\\" + KEY)
    assert values, "the registry entry was not written"
    assert '"Answers"="Alice|001"' in next(iter(values.values()))
    forget_key()


def forget_key():
    """Removes the test's registry key (from an earlier run, and after this one)."""
    subprocess.run(["wine", "reg", "delete", "HKCU\\" + KEY, "/f"], capture_output=True,
                   stdin=subprocess.DEVNULL)
