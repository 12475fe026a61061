"""Names and texts in every script on a system whose ANSI code page is 1252: a single file named
in Cyrillic, Greek, CJK and an emoji, started from a Cyrillic folder with a CJK temporary folder,
installs into a /DIR= of two scripts, writes the names as the same text (UTF-8 on the Linux side)
(one made by its Pascal script, whose strings count characters),
registers its uninstall key's DisplayName (cut to 63 characters, not bytes) and uninstalls to the
snapshot it started from. A folder typed into the wizard's folder page in four scripts installs.
ANSI data of another code page is converted as it is read: its names are installed and
registered as the same text in UTF-8. A folder as long as the files below it allow installs; one
character more, or 300 characters typed into the wizard, get the message that says how long it
may be, and nothing is installed. Where the UTF-8 code page is not in effect (a copy of setup.exe
without it in its manifest, as on Windows before 10 version 1903), a folder, a program file or a
temporary folder named outside the system's code page is refused at the start with a box naming it."""

import json
import shutil
import subprocess
import time
from pathlib import Path

import cwtest
from cwtest import winpath

UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
# Longer than the uninstall key's 63 characters of DisplayName, which cuts it between characters.
PRODUCT = "Программа Ελληνικά 测试 😀 для всех языков и всех систем, которые есть на свете"
FOLDER = "Данные Λέξεις"
FILE = "文件 ☃ 😀.txt"
# The script's strings count characters: of "Ελλάδα😀" the first three, the length and second
# character of the folder's name "测试", and where the emoji stands.
SCRIPT = """
function ScriptName(Param: String): String;
var S: String;
begin
  S := ExtractFileName(WizardDirValue);
  Result := Copy(Param, 1, 3) + IntToStr(Length(S)) + S[2] + IntToStr(Pos('😀', Param));
end;
"""


def run_in_wine(command: str, temp: Path) -> int:
    """Runs a command line through Wine's command interpreter with TEMP and TMP set to temp (Wine
    takes them from its registry, not from the host's environment)."""
    temp.mkdir(parents=True, exist_ok=True)
    t = winpath(temp)
    r = subprocess.run(["wine", "cmd", "/c", f"set TEMP={t}&& set TMP={t}&& {command}"],
                       capture_output=True, stdin=subprocess.DEVNULL, timeout=180)
    return r.returncode


def wait_until(condition, what: str, seconds: float = 30):
    deadline = time.monotonic() + seconds
    while not condition():
        assert time.monotonic() < deadline, what
        time.sleep(0.2)


def test_names_in_every_script_install_and_uninstall_byte_for_byte():
    work = cwtest.work_dir("unicode_names")
    (work / "source.txt").write_text("contents")
    ident = "Unicode E2E"
    desc = {"Setup": {"ProductName": PRODUCT, "ProductIdent": ident, "DefaultInstallDir": "{pf}\\E2E",
                      "Options": ["hfUninstallable", "hfUninstallRegKey", "hfCreateProductDir"],
                      "ScriptText": SCRIPT},
            "Dirs": [{"Name": "{app}\\" + FOLDER}, {"Name": "{app}\\{code:ScriptName|Ελλάδα😀}"}],
            "Files": [{"Source": "source.txt", "TargetName": "{app}\\" + FOLDER + "\\" + FILE}]}
    (work / "desc.json").write_text(json.dumps(desc, ensure_ascii=False), encoding="utf-8")
    shipped = work / "Загрузки"
    shipped.mkdir()
    single = shipped / "setup-Ελληνικά.exe"
    r = subprocess.run([str(cwtest.CWBUILD), str(work / "desc.json"), "--single-file", str(single)],
                       capture_output=True, text=True, stdin=subprocess.DEVNULL)
    assert r.returncode == 0, r.stderr
    app = work / "Приложение" / "测试"
    key = f"{UNINSTALL_KEY}\\{ident}_cw1"
    subprocess.run(["wine", "reg", "delete", key, "/f"], capture_output=True, stdin=subprocess.DEVNULL)
    before = cwtest.snapshot([app], [key])

    assert run_in_wine(f'{winpath(single)} /VERYSILENT /DIR={winpath(app)}', work / "临时 😀") == 0
    assert (app / FOLDER / FILE).read_text() == "contents"
    assert (app / "Ελλ2试7").is_dir()
    assert any(line == f'"DisplayName"="{PRODUCT[:63]}"' for lines in cwtest.registry_export(key).values()
               for line in lines)

    uninstallers = list(app.glob("unins*.exe"))
    assert len(uninstallers) == 1
    assert run_in_wine(f"{winpath(uninstallers[0])} /VERYSILENT", work / "临时 😀") == 0
    wait_until(lambda: not uninstallers[0].exists(), "the uninstaller was not deleted")
    assert cwtest.snapshot([app], [key]) == before


def test_ansi_data_of_another_code_page_installs_its_names_in_utf8():
    work = cwtest.work_dir("unicode_ansi")
    ident = "Unicode ANSI E2E"
    desc = {"CodePage": 1251,
            "Setup": {"ProductName": "Программа", "ProductIdent": ident, "DefaultInstallDir": "{pf}\\E2E",
                      "Options": ["hfUninstallable", "hfUninstallRegKey", "hfCreateProductDir"]},
            "Dirs": [{"Name": "{app}\\Данные"}]}
    setup = cwtest.build_setup(desc, work / "setup", base_dir=work)
    app = work / "Приложение"
    key = f"{UNINSTALL_KEY}\\{ident}_cw1"
    before = cwtest.snapshot([app], [key])
    assert cwtest.run_setup(setup, "/VerySilent", f"/DIR={winpath(app)}").check().exit_code == 0
    assert (app / "Данные").is_dir()
    assert any(line == '"DisplayName"="Программа"' for lines in cwtest.registry_export(key).values()
               for line in lines)
    uninstallers = list(app.glob("unins*.exe"))
    assert cwtest.run_program(uninstallers[0], ["/VERYSILENT"]).check().exit_code == 0
    wait_until(lambda: not uninstallers[0].exists(), "the uninstaller was not deleted")
    assert cwtest.snapshot([app], [key]) == before


def test_a_folder_typed_into_the_wizard_in_every_script_installs():
    work = cwtest.work_dir("unicode_wizard")
    (work / "source.txt").write_text("typed")
    desc = {"Setup": {"ProductName": PRODUCT, "ProductIdent": "Unicode Wizard E2E", "DefaultInstallDir": "{pf}\\E2E",
                      "Options": ["hfCreateProductDir", "hfHideGroupPage", "hfReadyShowsDir"]},
            "Files": [{"Source": "source.txt", "TargetName": "{app}\\" + FILE}]}
    setup = cwtest.build_setup(desc, work / "setup", base_dir=work)
    app = work / "Папка Λέξη 文件夹 😀"
    result = cwtest.run_setup(setup, timeout=90, steps=[
        "window TWizardForm", "click NextButton", "wait DirEdit", f"type DirEdit={winpath(app)}", "text DirEdit",
        "click NextButton", "waittext NextButton=Install", "text ReadyMemo", "click NextButton",
        "waittext NextButton=Finish", "click NextButton"]).check()
    assert result.exit_code == 0 and result.boxes == []
    assert result.texts["DirEdit"]["text"] == winpath(app)
    assert winpath(app) in result.texts["ReadyMemo"]["text"]
    assert (app / FILE).read_text() == "typed"


def folder_of_length(base: Path, units: int) -> Path:
    """A folder below base whose Windows path has exactly units UTF-16 units, named in Cyrillic
    (two bytes each in UTF-8), in parts a Linux file name can hold."""
    rest = units - len(winpath(base)) - 1
    parts = []
    while rest > 0:
        n = min(rest, 80)
        if rest - n == 1:  # the next part would hold no character
            n -= 1
        parts.append(("Длинный" * 12)[:n])
        rest -= n + 1
    return base.joinpath(*parts)


def test_a_folder_at_the_length_limit_installs_and_one_character_longer_is_refused():
    work = cwtest.work_dir("unicode_long")
    (work / "source.txt").write_text("long")
    desc = {"Setup": {"ProductName": "Long Folder", "ProductIdent": "Unicode Long E2E", "DefaultInstallDir": "{pf}\\E2E",
                      "Options": ["hfCreateProductDir", "hfUninstallable"]},
            "Dirs": [{"Name": "{app}\\" + FOLDER}],
            "Files": [{"Source": "source.txt", "TargetName": "{app}\\" + FOLDER + "\\" + FILE}]}
    setup = cwtest.build_setup(desc, work / "setup", base_dir=work)
    # The file's name takes 11 UTF-16 units (the emoji two), less than its temporary name's 12,
    # in a folder of 13: the application folder may have 259 - (1 + 14 + 12) = 232.
    longest = folder_of_length(work / "apps", 232)
    assert len(winpath(longest)) == 232 and len(winpath(longest).encode()) > 260
    assert cwtest.run_setup(setup, "/VerySilent", f"/DIR={winpath(longest)}").check().exit_code == 0
    assert (longest / FOLDER / FILE).read_text() == "long"

    too_long = folder_of_length(work / "more", 233)
    result = cwtest.run_setup(setup, "/VerySilent", f"/DIR={winpath(too_long)}",
                              expect=[("is too long for the files this installation puts in it. Please choose a "
                                       "folder of at most 232 characters.", "OK"),
                                      ("changes made so far have been undone", "OK")]).check()
    assert result.exit_code == 3
    assert not (work / "more").exists()

    three_hundred = folder_of_length(work / "more", 300)
    result = cwtest.run_setup(setup, timeout=90, steps=[
        "window TWizardForm", "click NextButton", "wait DirEdit", f"type DirEdit={winpath(three_hundred)}",
        "click NextButton", "box at most 232 characters=OK", "click CancelButton", "box *=Yes"]).check()
    assert result.exit_code == 2
    assert not (work / "more").exists()


def without_utf8_code_page(program: Path, target: Path) -> Path:
    """A copy of program whose manifest does not ask for the UTF-8 code page: it runs with the
    system's ANSI code page (1252), as on Windows before 10 version 1903."""
    data = program.read_bytes()
    at = data.find(b">UTF-8</activeCodePage>")
    assert at > 0
    target.write_bytes(data[:at + 1] + b"XTF-8" + data[at + 6:])
    return target


def test_without_the_utf8_code_page_a_name_outside_the_system_code_page_is_refused_at_the_start():
    work = cwtest.work_dir("unicode_ansi_process")
    (work / "source.txt").write_text("ansi")
    desc = {"Setup": {"ProductName": "ANSI Process", "DefaultInstallDir": "{pf}\\E2E", "Options": ["hfCreateProductDir"]},
            "Files": [{"Source": "source.txt", "TargetName": "{app}\\a.txt"}]}
    setup = cwtest.build_setup(desc, work / "setup", base_dir=work)
    without_utf8_code_page(cwtest.SETUP_EXE, setup / "setup.exe")
    shipped = work / "Загрузки"
    shutil.copytree(setup, shipped)
    refused = "Setup cannot use the name"
    cases = [  # (folder of setup.exe, folder to install into, TEMP, what is refused)
        (setup, work / "Café", None, None),  # characters of code page 1252 read right
        (setup, work / "Папка", None, winpath(work / "Папка")),
        (shipped, work / "app", None, winpath(shipped / "setup.exe")),
        (setup, work / "app", work / "临时", winpath(work / "临时") + "\\"),
    ]
    for folder, app, temp, name in cases:
        if temp:
            temp.mkdir(exist_ok=True)
        result = cwtest.run_program(folder / "setup.exe", ["/VerySilent", f"/DIR={winpath(app)}"],
                                    env={"TEMP": winpath(temp), "TMP": winpath(temp)} if temp else None,
                                    expect=[(refused, "OK")] if name else ()).check()
        if name:
            assert result.exit_code == 1 and name in result.boxes[0].text, (app, result.boxes)
            assert not app.exists()
        else:
            assert result.exit_code == 0 and (app / "a.txt").read_text() == "ansi"
