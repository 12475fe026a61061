"""The installation script under Wine: InitializeSetup ending the run, the events in step order,
Check functions choosing files, {code:} constants supplying paths, the script's own DLLs, and the
boxes for compile errors and missing functions."""

import configparser
import shutil

import cwtest
from cwtest import run_program, winpath

MESSAGES = {
    "msgSetupAppTitle": "E2E Script Setup",
    "msgErrorTitle": "E2E Error",
    "msgSetupAborted": "E2E installation rolled back",
}


def make_setup(name: str, script: str, files=(), components=()):
    work = cwtest.work_dir(f"script_{name}")
    (work / "payload.txt").write_text("payload\n")
    desc = {
        "Setup": {"ProductName": "Script Test", "ProductIdent": f"ScriptTest{name}",
                  "DefaultInstallDir": "{pf}\\Script Test", "ScriptText": script,
                  "Options": ["hfCreateProductDir"]},
        "Components": list(components),
        "Files": [{"Source": "payload.txt", **f} for f in files],
        "Messages": MESSAGES,
    }
    # The tests of faulty scripts need setup data that cwbuild's own checks would refuse.
    out = cwtest.build_setup(desc, work / "setup", "--no-script-checks", base_dir=work)
    exe = cwtest.install_program(out)
    temp = work / "temp"
    temp.mkdir()
    return work, exe, temp


def run(exe, temp, app, expect=(), exit_code=0):
    env = {"TMP": winpath(temp), "TEMP": winpath(temp)}
    result = run_program(exe, ["/VerySilent", "/NoRestart", f"/DIR={winpath(app)}"],
                         list(expect), env=env, timeout=120).check()
    assert result.exit_code == exit_code
    assert list(temp.iterdir()) == [], "temporary directory left behind"
    return result


def script_boxes(result) -> list:
    return [(b.caption, b.text) for b in result.boxes]


def logger(log) -> str:
    """Script text of a procedure Note(S) that appends S and a slash to [Log] Events of the file log."""
    path = winpath(log)
    return f"""
procedure Note(const S: String);
begin
  SetIniString('Log', 'Events', GetIniString('Log', 'Events', '', '{path}') + S + '/', '{path}');
end;
"""


def events(log) -> list:
    ini = configparser.ConfigParser()
    ini.read(log)
    return [e for e in ini.get("Log", "Events", fallback="").split("/") if e]


def test_initialize_setup_false_ends_the_run_silently(tmp_path):
    log = tmp_path / "log.ini"
    work, exe, temp = make_setup("init_false", logger(log) + """
function InitializeSetup: Boolean;
begin
  Note('init');
  Result := False;
end;
procedure DeInitializeSetup; begin Note('deinit'); end;
procedure CurStepChanged(CurStep: Integer); begin Note('step' + IntToStr(CurStep)); end;
""", files=[{"TargetName": "{app}\\payload.txt"}])
    app = work / "app"
    result = run(exe, temp, app, exit_code=2)  # stopped before installing
    assert result.boxes == []
    assert events(log) == ["init", "deinit"]
    assert not (app / "payload.txt").exists()


def test_events_in_step_order(tmp_path):
    log = tmp_path / "log.ini"
    work, exe, temp = make_setup("steps", logger(log) + """
function InitializeSetup: Boolean; begin Note('init'); Result := True; end;
procedure CurStepChanged(CurStep: Integer); begin Note('step' + IntToStr(CurStep)); end;
function NeedRestart: Boolean; begin Note('restart?'); Result := False; end;
procedure DeInitializeSetup; begin Note('deinit:' + WizardDirValue); end;
""", files=[{"TargetName": "{app}\\payload.txt"}])
    app = work / "app"
    result = run(exe, temp, app)
    assert script_boxes(result) == []
    assert events(log)[:4] == ["init", "step0", "step1", "step2"]
    assert events(log) == ["init", "step0", "step1", "step2", "restart?", "step3", "step4",
                           "deinit:" + winpath(app)]
    assert (app / "payload.txt").read_text() == "payload\n"


def test_check_functions_and_code_constants(tmp_path):
    log = tmp_path / "log.ini"
    work, exe, temp = make_setup("checks", logger(log) + """
function Yes: Boolean; begin Note('yes'); Result := True; end;
function No: Boolean; begin Note('no'); Result := False; end;
function CompYes: Boolean; begin Note('comp yes'); Result := True; end;
function CompNo: Boolean; begin Note('comp no'); Result := False; end;
function SubDir(Default: String): String; begin Note('code:' + Default); Result := Default + '_sub'; end;
function InitializeSetup: Boolean;
begin
  Note(ChangeDirConst('{code:SubDir|early}'));
  Result := True;
end;
""", components=[{"Name": "kept", "Check": "CompYes"}, {"Name": "dropped", "Check": "CompNo"}],
        files=[
        {"TargetName": "{app}\\checked_yes.txt", "Check": "Yes"},
        {"TargetName": "{app}\\checked_no.txt", "Check": "No"},
        {"TargetName": "{app}\\{code:SubDir|dir}\\by_code.txt"},
    ])
    app = work / "app"
    result = run(exe, temp, app)
    assert script_boxes(result) == []
    # {code:} from the script itself, then the startup filter asks the components' checks.
    assert events(log)[:4] == ["code:early", "early_sub", "comp yes", "comp no"]
    assert (app / "checked_yes.txt").exists()
    assert not (app / "checked_no.txt").exists()
    assert (app / "dir_sub" / "by_code.txt").exists()
    assert {"yes", "no", "code:dir"} <= set(events(log))


def test_missing_check_and_code_functions_are_script_errors(tmp_path):
    work, exe, temp = make_setup("missing", """
function InitializeSetup: Boolean;
begin
  Result := ChangeDirConst('{code:NoSuchCode|fallback}') = 'fallback';
end;
""", files=[{"TargetName": "{app}\\guarded.txt", "Check": "NoSuchCheck"}])
    app = work / "app"
    error = "Script error on line 1, position 1: Unknown identifier."
    # The later boxes are the Check function's errors (one each time the entry is looked at), or
    # the internal error while installing does not work yet.
    result = run(exe, temp, app, expect=[(error, "OK")] + [("*", "OK")] * 4)
    # The missing {code:} function gave its default, so InitializeSetup went on.
    assert script_boxes(result)[:1] == [("E2E Script Setup", error)]
    # The missing Check function is a script error too, and counts as passed.
    boxes = script_boxes(result)
    assert len(boxes) >= 2 and set(boxes) == {("E2E Script Setup", error)}
    assert (app / "guarded.txt").exists()


def test_compile_error_shows_one_box_and_the_run_goes_on(tmp_path):
    script = "function InitializeSetup: Boolean;\r\nbegin\r\n  Result := Nonsense;\r\nend;\r\n"
    work, exe, temp = make_setup("compile_error", script, files=[{"TargetName": "{app}\\payload.txt"}])
    app = work / "app"
    text = "Script error on line 3, position 13: Unknown identifier."
    result = run(exe, temp, app, expect=[(text, "OK")])
    assert script_boxes(result) == [("E2E Script Setup", text)]
    assert (app / "payload.txt").exists()


def test_load_dll_finds_an_extracted_dll_by_bare_and_full_name_and_nothing_beside_setup(tmp_path):
    log = tmp_path / "log.ini"
    script = logger(log) + """
procedure TryLoad(const Name: String);
var
  Code: Integer;
  H: Longint;
begin
  H := LoadDLL(Name, Code);
  if H <> 0 then begin
    Note(Name + '=loaded');
    FreeDLL(H);
  end else
    Note(Name + '=' + IntToStr(Code));
end;

function InitializeSetup: Boolean;
begin
  TryLoad('helper.dll');
  if ExtractTemporaryFiles('helper.dll') then Note('extracted');
  TryLoad('helper.dll');
  TryLoad('helper');
  TryLoad(ChangeDirConst('{tmp}\\helper.dll'));
  TryLoad('beside.dll');
  Result := False;
end;
"""
    work = cwtest.work_dir("script_load_dll")
    fixtures = cwtest.WIN32_DIR / "fixtures"
    shutil.copyfile(fixtures / "cwfix_noexport.dll", work / "helper.dll")
    desc = {
        "Setup": {"ProductName": "Script Test", "ProductIdent": "ScriptTestLoadDll",
                  "DefaultInstallDir": winpath(work / "app"), "ScriptText": script,
                  "Options": ["hfCreateProductDir"]},
        "Files": [{"Source": "helper.dll", "TargetName": "{app}\\helper.dll"}],
        "Messages": MESSAGES,
    }
    out = cwtest.build_setup(desc, work / "setup", base_dir=work)
    exe = cwtest.install_program(out)
    # A DLL beside setup.exe is not the script's: the bare name does not reach it.
    shutil.copyfile(fixtures / "cwfix_noexport.dll", out / "beside.dll")
    temp = work / "temp"
    temp.mkdir()
    run(exe, temp, work / "app", exit_code=2)
    not_found = "126"  # ERROR_MOD_NOT_FOUND
    notes = events(log)
    assert notes[:4] == [f"helper.dll={not_found}", "extracted", "helper.dll=loaded", "helper=loaded"]
    assert notes[4].endswith("\\helper.dll=loaded"), notes[4]  # the full name in {tmp}
    assert notes[5:] == [f"beside.dll={not_found}"]
