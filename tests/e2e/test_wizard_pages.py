"""The wizard's pages as a user meets them under Wine: what each page says, which pages the
setup's options skip going forward and back, the checks of the directory, group and password
pages with every message they give, the licence buttons, the Ready page's summary and the script's
page events (the layout has a test of its own, test_wizard_layout). The setups install nothing,
and the runs leave by Cancel (or install nothing at all)."""

import subprocess

import pytest

import cwtest
from cwtest import run_setup

# Every page title is distinct, so a step can wait for the page it expects.
TITLES = {
    "msgWizardWelcome": "T-Welcome",
    "msgWizardLicense": "T-License",
    "msgWizardPassword": "T-Password",
    "msgWizardInfoBefore": "T-InfoBefore",
    "msgWizardSelectDir": "T-SelectDir",
    "msgWizardSelectComponents": "T-Components",
    "msgWizardSelectProgramGroup": "T-Group",
    "msgWizardSelectTasks": "T-Tasks",
    "msgWizardReady": "T-Ready",
    "msgWizardInstalling": "T-Installing",
    "msgWizardInfoAfter": "T-InfoAfter",
    "msgWizardFinished": "T-Finished",
}
MESSAGES = {
    **TITLES,
    "msgWelcomeLabel1": "Welcome to [name]",
    "msgWelcomeLabel2": "This installs [name/ver] on your computer.",
    "msgClickNextModern": "Click Next to go on.",
    "msgLicenseLabel1": "Read the licence of [name].",
    "msgLicenseLabel2": "Do you accept it?",
    "msgPasswordLabel3": "Type the password, then click Next.",
    "msgPasswordEditLabel": "&Password:",
    "msgInfoBeforeClickLabel": "Read this first.",
    "msgSelectDirLabel": "Install [name] into this folder:",
    "msgDiskSpaceMBLabel": "It needs [mb] MB.",
    "msgDiskSpaceWarning": "E2E needs %1 KB, the drive has %2 KB",
    "msgSelectStartMenuFolderLabel": "Shortcuts of [name] go into this folder:",
    "msgNoIconsCheck": "No shortcuts",
    "msgReadyLabel2a": "Click Install to begin.",
    "msgReadyLabel2b": "Click Install to begin now.",
    "msgReadyMemoDir": "Folder:",
    "msgReadyMemoType": "Type:",
    "msgReadyMemoComponents": "Parts:",
    "msgReadyMemoGroup": "Menu folder:",
    "msgReadyMemoTasks": "Extras:",
    "msgToUNCPathname": "E2E no network names",
    "msgInvalidPath": "E2E give a full path",
    "msgBadDirName32": "E2E none of: %1",
    "msgInvalidDrive": "E2E no such drive",
    "msgDirExists": "E2E %1 exists",
    "msgDirDoesntExist": "E2E %1 is missing",
    "msgMustEnterGroupName": "E2E name the folder",
    "msgBadGroupName": "E2E folder none of: %1",
    "msgIncorrectPassword": "E2E wrong password",
    "msgExitSetupMessage": "E2E really quit?",
    "msgButtonYes": "&Yes",
    "msgButtonNo": "&No",
    "msgButtonNext": "&Next >",
    "msgButtonInstall": "&Install",
    "msgButtonCancel": "Cancel",
    "msgButtonFinish": "&Finish",
}
LICENSE = "{\\rtf1\\ansi The E2E licence terms.\\par}"
PASSWORD = "open sesame"


def description(*options, script="", **setup_fields):
    setup = {
        "ProductName": "Wiz",
        "ProductTitle": "Wiz 1.0",
        "ProductIdent": "E2E Wizard Pages",
        "DefaultInstallDir": "{pf}\\E2E Wizard Pages",
        "DefaultMenuFolder": "E2E Wizard Pages",
        "ExistingDirWarning": 1,  # other runs may have made the folder: no question about it
        "Options": list(options),
        **setup_fields,
    }
    if script:
        setup["ScriptText"] = script
    return {"Setup": setup, "Messages": MESSAGES}


@pytest.fixture(scope="module")
def work():
    return cwtest.work_dir("wizard_pages")


def built(work, name, desc):
    return cwtest.build_setup(desc, work / name)


def leave_at_ready():
    """Cancel on the Ready page and Yes to the exit question."""
    return ["waittext PageNameLabel=T-Ready", "click CancelButton", "box E2E really quit?=Yes"]


def texts_in_order(result, name):
    return [e["control"]["text"] for e in result.events if e["event"] == "text" and e["name"] == name]


# ---- every page with its texts ----

def test_every_page_shows_its_texts(work):
    setup = built(work, "texts", description("hfCreateProductDir", LicenseDoc=LICENSE, Password=PASSWORD,
                                             PreInstallDoc="Read me before you install."))
    result = run_setup(setup, steps=[
        "window TWizardForm",
        "text WelcomeLabel1", "text WelcomeLabel2", "text NextButton", "text BackButton",
        "click NextButton", "waittext PageNameLabel=T-License",
        "text LicenseLabel1", "text LicenseMemo", "text LicenseLabel2", "text NextButton", "text CancelButton",
        "waitfocus LicenseMemo",
        "click NextButton", "waittext PageNameLabel=T-Password",
        "text PasswordLabel", "text PasswordEditLabel", "waitfocus PasswordEdit",
        f"type PasswordEdit={PASSWORD}", "click NextButton", "waittext PageNameLabel=T-InfoBefore",
        "text InfoBeforeClickLabel", "text InfoBeforeMemo",
        "click NextButton", "waittext PageNameLabel=T-SelectDir",
        "text SelectDirLabel", "text DirEdit", "text DiskSpaceLabel", "waitfocus DirEdit",
        "click NextButton", "waittext PageNameLabel=T-Group",
        "text SelectStartMenuFolderLabel", "text GroupEdit", "text NoIconsCheck",
        "click NextButton", "waittext PageNameLabel=T-Ready",
        "text ReadyLabel", "text NextButton", "waitfocus NextButton",
        *leave_at_ready(),
    ]).check()
    t = {name: c["text"] for name, c in result.texts.items()}
    expected = {
        "WelcomeLabel1": "Welcome to Wiz\r\n",
        "WelcomeLabel2": "This installs Wiz 1.0 on your computer.\r\n\r\nClick Next to go on.",
        "LicenseLabel1": "Read the licence of Wiz.",
        "LicenseLabel2": "Do you accept it?",
        "CancelButton": "&No",
        "PasswordLabel": "Type the password, then click Next.",
        "PasswordEditLabel": "&Password:",
        "InfoBeforeClickLabel": "Read this first.",
        "InfoBeforeMemo": "Read me before you install.",
        "SelectDirLabel": "Install Wiz into this folder:",
        "DiskSpaceLabel": "It needs 0.0 MB.",
        "SelectStartMenuFolderLabel": "Shortcuts of Wiz go into this folder:",
        "GroupEdit": "E2E Wizard Pages",
        "ReadyLabel": "Click Install to begin.",
        "NextButton": "&Install",
    }
    for name, text in expected.items():
        assert t[name] == text, name
    assert "The E2E licence terms." in t["LicenseMemo"] and "rtf" not in t["LicenseMemo"], "RTF is shown as text"
    assert t["DirEdit"].endswith("\\E2E Wizard Pages")
    assert not result.texts["BackButton"]["visible"], "no Back on the first page"
    assert not result.texts["NoIconsCheck"]["visible"], "no-shortcuts box only with hfAllowNoShortcuts"


# ---- page skipping forward and back ----

SKIP_CASES = [
    # (options and fields, pages shown going forward to Ready)
    ({}, ["T-Group", "T-Ready"]),
    ({"options": ["hfCreateProductDir"]}, ["T-SelectDir", "T-Group", "T-Ready"]),
    ({"options": ["hfCreateProductDir", "hfHideDirPage"]}, ["T-Group", "T-Ready"]),
    ({"options": ["hfHideGroupPage"], "LicenseDoc": LICENSE}, ["T-License", "T-Ready"]),
    ({"options": ["hfHideGroupPage"], "PreInstallDoc": "info"}, ["T-InfoBefore", "T-Ready"]),
    ({"options": ["hfHideGroupPage"], "Password": PASSWORD}, ["T-Password", "T-Ready"]),
    ({"options": ["hfHideGroupPage"], "Components": True}, ["T-Components", "T-Tasks", "T-Ready"]),
    ({"options": ["hfHideGroupPage"], "Tasks": True}, ["T-Tasks", "T-Ready"]),
    ({"options": ["hfHideGroupPage", "hfHideReadyPage"]}, ["T-Installing"]),
]


@pytest.mark.parametrize("case,pages", SKIP_CASES, ids=[",".join(p) for _, p in SKIP_CASES])
def test_next_and_back_pass_over_the_pages_that_do_not_apply(work, case, pages):
    fields = {k: v for k, v in case.items() if k in ("LicenseDoc", "PreInstallDoc", "Password")}
    desc = description(*case.get("options", []), **fields)
    if case.get("Components"):
        desc["Types"] = [{"Name": "full", "Description": "Everything"}]
        desc["Components"] = [{"Name": "main", "Description": "Main files", "Types": "full"}]
        desc["Tasks"] = [{"Name": "icon", "Description": "An icon", "Components": "main"}]
    if case.get("Tasks"):
        desc["Tasks"] = [{"Name": "icon", "Description": "An icon"}]
    setup = built(work, "skip_" + "_".join(p[2:] for p in pages), desc)
    steps = ["window TWizardForm"]
    for page in pages:
        if page == "T-Installing":
            # Nothing to install: the Installing page may be gone before a look; the run ends
            # on the Finished page.
            steps += ["click NextButton", "waittext PageNameLabel=T-Finished", "click NextButton"]
            break
        steps += ["click NextButton", f"waittext PageNameLabel={page}"]
        if page == "T-Password":
            steps += [f"type PasswordEdit={PASSWORD}"]
    if pages[-1] != "T-Installing":
        # Back along the same pages (an accepted password is not asked again), then leave.
        back = [p for p in reversed(pages[:-1]) if p != "T-Password"] + ["T-Welcome"]
        for page in back:
            steps += ["click BackButton", f"waittext PageNameLabel={page}"]
        for page in pages:
            if page != "T-Password":
                steps += ["click NextButton", f"waittext PageNameLabel={page}"]
        steps += leave_at_ready()
    run_setup(setup, steps=steps).check()


# ---- the checks of the directory, group and password pages ----

def test_directory_page_refuses_each_bad_name_with_its_message(work):
    setup = built(work, "dircheck", description("hfCreateProductDir", "hfWarnDirMissing", "hfHideGroupPage",
                                                ExistingDirWarning=2))
    cases = [
        ("\\\\server\\share\\app", "E2E no network names", "OK"),
        ("C:", "E2E give a full path", "OK"),
        ("C:\\", "E2E give a full path", "OK"),          # a drive root needs hfAllowRootDir
        ("app", "E2E give a full path", "OK"),
        ("C:\\a*b", "E2E none of: / : * ? \" < > |", "OK"),
        ("C:\\a,b\\missing", "E2E C:\\a,b\\missing is missing", "No"),  # a comma is fine on the new shell
        ("1:\\app", "E2E no such drive", "OK"),
        ("C:\\windows", "E2E C:\\windows exists", "No"),
        ("  C:\\\\\\\\E2E wizard new\\\\  ", "E2E C:\\E2E wizard new is missing", "No"),
    ]
    steps = ["window TWizardForm", "click NextButton", "waittext PageNameLabel=T-SelectDir"]
    for text, message, answer in cases:
        steps += [f"type DirEdit={text}", "click NextButton", f"box {message}={answer}", "sleep 200",
                  "text PageNameLabel"]
    steps += ["text DirEdit",
              "type DirEdit=C:\\E2E wizard new", "click NextButton", "box is missing=Yes",
              "waittext PageNameLabel=T-Ready", "text DirEdit", *leave_at_ready()]
    # Ten checks with a message box each take about a minute on a loaded machine.
    result = run_setup(setup, steps=steps, timeout=180).check()
    boxes = [b.text for b in result.boxes]
    assert boxes[:len(cases)] == [m for _, m, _ in cases]
    assert texts_in_order(result, "PageNameLabel") == ["T-SelectDir"] * len(cases), "each refusal stays"
    assert texts_in_order(result, "DirEdit")[0] == "C:\\E2E wizard new", "blanks, doubled and final backslashes go"


def test_directory_and_components_pages_warn_alike_of_too_little_free_space(work):
    desc = description("hfCreateProductDir", "hfHideGroupPage", ExtraSpaceNeeded=3000000)
    desc["Types"] = [{"Name": "full", "Description": "Everything"}]
    desc["Components"] = [{"Name": "main", "Description": "Main files", "Types": "full", "ExtraSpaceNeeded": 1000000}]
    setup = built(work, "diskspace", desc)
    # The test build sees 2000 KB free on the drive (no drive here has less than 4 GB free).
    exe = cwtest.install_program(setup, cwtest.TEST_SETUP_EXE)
    warning = "box E2E needs"
    steps = ["window TWizardForm", "click NextButton", "waittext PageNameLabel=T-SelectDir",
             # No (the default) stays on the page, Yes goes on.
             "click NextButton", f"{warning}=No", "sleep 200", "text PageNameLabel",
             "click NextButton", f"{warning}=Yes", "waittext PageNameLabel=T-Components",
             "click NextButton", f"{warning}=No", "sleep 200", "text PageNameLabel",
             "click NextButton", f"{warning}=Yes", *leave_at_ready()]
    result = cwtest.run_program(exe, env={"CwTestFreeSpace": str(2000 * 1024)}, steps=steps, timeout=120).check()
    boxes = [b for b in result.boxes if b.text.startswith("E2E needs")]
    assert len(boxes) == 4
    assert all(b.default == "No" for b in boxes)
    assert all(b.text.endswith("the drive has 2000 KB") for b in boxes), "both pages read the free space alike"
    assert boxes[2].text == "E2E needs 3906 KB, the drive has 2000 KB", "the components' own space counts"
    assert texts_in_order(result, "PageNameLabel") == ["T-SelectDir", "T-Components"]


def test_dir_switch_shows_its_nearest_existing_folder_in_the_list(work):
    (work / "dirswitch" / "exists" / "inside").mkdir(parents=True, exist_ok=True)
    setup = built(work, "dirswitch-setup", description("hfCreateProductDir", "hfHideGroupPage"))
    target = cwtest.winpath(work / "dirswitch" / "exists" / "missing" / "deeper")
    result = run_setup(setup, f"/DIR={target}", steps=[
        "window TWizardForm", "click NextButton", "waittext PageNameLabel=T-SelectDir", "items DirList",
        "text DirEdit", "click CancelButton", "box E2E really quit?=Yes"]).check()
    # The folder two levels up with the folders above it, then its contents (the test kit reads
    # the first letter of each item of this list).
    shown = [i["text"][:1].lower() for i in result.items[0][1]]
    parts = (work / "dirswitch" / "exists").resolve().parts
    assert shown == ["z", *(p[0].lower() for p in parts[1:]), "i"], shown
    assert result.texts["DirEdit"]["text"] == target


def test_group_page_checks_the_name_unless_no_shortcuts_is_ticked(work):
    setup = built(work, "groupcheck", description("hfAllowNoShortcuts"))
    steps = ["window TWizardForm", "click NextButton", "waittext PageNameLabel=T-Group",
             "type GroupEdit=   ", "click NextButton", "box E2E name the folder=OK", "sleep 200",
             "type GroupEdit=a|b", "click NextButton", "box E2E folder none of:=OK", "sleep 200",
             "type GroupEdit=\\\\Tools\\\\E2E\\", "click NextButton", "waittext PageNameLabel=T-Ready",
             "click BackButton", "waittext PageNameLabel=T-Group", "text GroupEdit",
             "type GroupEdit=", "click NoIconsCheck", "waitchecked NoIconsCheck=1", "text GroupEdit",
             "click NextButton",
             "waittext PageNameLabel=T-Ready", *leave_at_ready()]
    result = run_setup(setup, steps=steps).check()
    assert [b.text for b in result.boxes][:2] == ["E2E name the folder",
                                                  "E2E folder none of: / : * ? \" < > | ,"]
    groups = texts_in_order(result, "GroupEdit")
    assert groups[0] == "Tools\\E2E", "one leading and one trailing backslash go; a nested folder stays"
    assert not result.texts["GroupEdit"]["enabled"], "no shortcuts: the name is not asked for"


def test_password_license_buttons_and_back_after_the_password(work):
    setup = built(work, "password", description("hfHideGroupPage", LicenseDoc=LICENSE, Password=PASSWORD))
    steps = ["window TWizardForm", "click NextButton", "waittext PageNameLabel=T-License",
             "key enter", "sleep 300", "text PageNameLabel",            # Enter does not accept
             "click CancelButton", "box E2E really quit?=No", "text PageNameLabel",
             "click NextButton", "waittext PageNameLabel=T-Password",
             # The wrong password stays while the message shows; then the edit is emptied and focused.
             "type PasswordEdit=guess", "click NextButton", "sleep 1500", "text PasswordEdit",
             "box E2E wrong password=OK", "waitfocus PasswordEdit", "sleep 200", "text PasswordEdit",
             f"type PasswordEdit={PASSWORD}", f"waittext PasswordEdit={PASSWORD}", "click NextButton",
             "waittext PageNameLabel=T-Ready", "click BackButton", "waittext PageNameLabel=T-License",
             "click NextButton", *leave_at_ready()]
    result = run_setup(setup, steps=steps).check()
    assert texts_in_order(result, "PageNameLabel") == ["T-License", "T-License"]
    assert texts_in_order(result, "PasswordEdit") == ["guess", ""], "a wrong password is cleared after its message"
    assert [b.text for b in result.boxes][:2] == ["E2E really quit?", "E2E wrong password"]


def test_script_accepts_a_password_of_its_own(work):
    script = "function CheckPassword(Password: String): Boolean; begin Result := Password = 'from script'; end;"
    setup = built(work, "scriptpassword", description("hfHideGroupPage", Password=PASSWORD, script=script))
    result = run_setup(setup, steps=["window TWizardForm", "click NextButton", "waittext PageNameLabel=T-Password",
                                     "type PasswordEdit=from script", "click NextButton",
                                     *leave_at_ready()]).check()
    assert [b.text for b in result.boxes] == ["E2E really quit?"]


# ---- the Ready page ----

def test_ready_memo_sums_up_directory_type_components_group_and_tasks(work):
    desc = description("hfCreateProductDir")
    desc["Types"] = [{"Name": "full", "Description": "Everything"}]
    desc["Components"] = [{"Name": "main", "Description": "Main files", "Types": "full"},
                          {"Name": "help", "Description": "Help files", "Types": "full"}]
    desc["Tasks"] = [{"Name": "icon", "Description": "A &desktop icon"},
                     {"Name": "quick", "Description": "Quick launch", "Options": ["tsUnchecked"]}]
    desc["Shortcuts"] = [{"ShortcutName": "{group}\\Wiz", "Filename": "{app}\\wiz.exe"}]
    setup = built(work, "ready", desc)
    steps = ["window TWizardForm", "click NextButton", "waittext PageNameLabel=T-SelectDir",
             "type DirEdit=C:\\E2E Ready", "click NextButton", "waittext PageNameLabel=T-Components",
             "click NextButton", "waittext PageNameLabel=T-Group", "type GroupEdit=E2E Ready Group",
             "click NextButton", "waittext PageNameLabel=T-Tasks", "click NextButton",
             "waittext PageNameLabel=T-Ready", "text ReadyMemo", *leave_at_ready()]
    result = run_setup(setup, steps=steps).check()
    s = " " * 6
    assert result.texts["ReadyMemo"]["text"] == "\r\n".join([
        "Folder:", s + "C:\\E2E Ready", "",
        "Type:", s + "Everything", "",
        "Parts:", s + "Main files", s + "Help files", "",
        "Menu folder:", s + "E2E Ready Group", "",
        "Extras:", s + "A desktop icon"])


# ---- the script's page events ----

EVENTS_SCRIPT = """
var Seen: String;
procedure CurPageChanged(CurPage: Integer);
begin Seen := Seen + IntToStr(CurPage) + ' '; end;
function SkipCurPage(CurPage: Integer): Boolean;
begin Result := (CurPage = wpReady) or (CurPage = wpFinished); end;
function NextButtonClick(CurPage: Integer): Boolean;
begin
  Result := True;
  if CurPage = wpWelcome then
    MsgBox('E2E windows ' + ChangeDirConst('{hwnd}') + ' ' + ChangeDirConst('{wizardhwnd}'), mbInformation, MB_OK);
  if CurPage = wpSelectProgramGroup then MsgBox('E2E seen ' + Seen, mbInformation, MB_OK);
end;
"""


def test_script_events_come_in_order_and_can_skip_ready_and_finished(work):
    setup = built(work, "events", description("hfCreateProductDir", script=EVENTS_SCRIPT))
    result = run_setup(setup, steps=[
        "window TWizardForm", "text NextButton", "click NextButton", "box E2E windows=OK",
        "waittext PageNameLabel=T-SelectDir",
        "click BackButton", "waittext PageNameLabel=T-Welcome",
        "click NextButton", "box E2E windows=OK", "waittext PageNameLabel=T-SelectDir",
        "click NextButton", "waittext PageNameLabel=T-Group",
        "click NextButton", "box E2E seen=OK",
    ]).check()
    main, wizard = (int(n) for n in result.boxes[0].text.split()[2:])
    assert wizard == result.texts["NextButton"]["parent"], "{wizardhwnd} is the wizard's window"
    assert main not in (0, wizard), "{hwnd} is the main window"
    assert result.boxes[2].text == "E2E seen 0 4 0 4 6 "
    # Ready skipped: Next on the group page installed; Finished skipped: the run ended.
    assert result.exit_code == 0
