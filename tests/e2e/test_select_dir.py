"""The script's SelectDir shows the shell's folder browser (the new shell, as under Wine); cancelling
it returns False and leaves the directory as it was."""

import cwtest
from cwtest import run_program, winpath

SCRIPT = """
function InitializeSetup(): Boolean;
var
  D: String;
begin
  D := 'C:\\kept';
  if SelectDir('E2E pick a folder', D) then
    MsgBox('E2E chosen ' + D, mbInformation, MB_OK)
  else
    MsgBox('E2E not chosen ' + D, mbInformation, MB_OK);
  Result := False;
end;
"""


def test_cancelling_the_folder_browser_keeps_the_directory():
    work = cwtest.work_dir("select_dir")
    desc = {"Setup": {"ProductName": "Select Dir Test", "ProductIdent": "SelectDirTest",
                      "DefaultInstallDir": winpath(work / "app"), "ScriptText": SCRIPT}}
    out = cwtest.build_setup(desc, work / "setup", base_dir=work)
    exe = cwtest.install_program(out)
    result = run_program(exe, ["/VerySilent"], timeout=60,
                         steps=["box E2E pick a folder=Cancel", "box E2E not chosen=OK"]).check()
    assert [b.text for b in result.boxes][-1] == "E2E not chosen C:\\kept"
