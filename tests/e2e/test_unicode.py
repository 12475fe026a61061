"""Names and texts in every script on a system whose ANSI code page is 1252: a single file named
in Cyrillic, Greek, CJK and an emoji, started from a Cyrillic folder with a CJK temporary folder,
installs into a /DIR= of two scripts, writes the names as the same text (UTF-8 on the Linux side)
(one made by its Pascal script, whose strings count characters),
registers its uninstall key's DisplayName (cut to 63 characters, not bytes) and uninstalls to the
snapshot it started from. A folder typed into the wizard's folder page in four scripts installs.
ANSI data of another code page is converted as it is read: its names are installed and
registered as the same text in UTF-8."""

import json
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
