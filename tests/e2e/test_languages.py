"""One setup in three languages (English, German, French): it starts in the user's interface
language (Wine's locale), takes /LANG=, asks through the language dialog when none of its languages
is the user's, refuses a language it does not have, names what it installs with the chosen
language's custom messages, and its uninstaller speaks the language the installation was made
in, whatever the user's language is when it runs. A setup of every shipped language speaks
Japanese when /LANG=ja asks for it, and so does its uninstaller."""

# Its programs start in German and French locales, which Wine writes into the prefix's regional
# settings, where programs of other tests would read "0,5 MB" meanwhile.
# Runs alone.

import time
from pathlib import Path

import cwtest
from cwtest import winpath

GERMAN, FRENCH, JAPANESE, NEUTRAL = "de_DE.UTF-8", "fr_FR.UTF-8", "ja_JP.UTF-8", "C.UTF-8"


def build(name: str, dialog: str = "auto") -> tuple[Path, Path]:
    work = cwtest.work_dir(f"languages_{name}")
    (work / "notes.txt").write_text("notes\n")
    app = work / "app"
    desc = {
        "Setup": {"ProductName": "Polyglot", "ProductIdent": f"E2E Languages {name}",
                  "DefaultInstallDir": winpath(app), "ShowLanguageDialog": dialog,
                  "Options": ["hfCreateProductDir", "hfUninstallable", "hfHideGroupPage"]},
        "Languages": [{"Name": "en"}, {"Name": "de"}, {"Name": "fr"}],
        "CustomMessages": {"Notes": {"en": "Notes", "de": "Hinweise", "fr": "Remarques"},
                           "Extras": {"en": "Extras:", "de": "Extras:", "fr": "Compléments :"},
                           "Copy": {"en": "Copy the %1", "de": "%1 kopieren", "fr": "Copier les %1"}},
        "Tasks": [{"Name": "notes", "Description": "{cm:Copy,{cm:Notes}}", "GroupDescription": "{cm:Extras}"}],
        "Files": [{"Source": "notes.txt", "TargetName": "{app}\\{cm:Notes}.txt", "Tasks": "notes"}],
    }
    setup = cwtest.build_setup(desc, work / "setup", base_dir=work)
    return setup, app


def run(setup: Path, locale: str, *args, steps=(), expect=(), program: Path = cwtest.SETUP_EXE) -> cwtest.RunResult:
    exe = setup / "setup.exe"
    if not exe.exists():
        cwtest.install_program(setup, program)
    return cwtest.run_program(exe, args, expect, timeout=90, steps=steps, host_env={"LC_ALL": locale}).check()


def wizard_buttons(result: cwtest.RunResult) -> tuple[str, str]:
    return result.texts["NextButton"]["text"], result.texts["CancelButton"]["text"]


LEAVE = ["click CancelButton"]


def test_the_interface_language_or_the_switch_chooses_and_an_unknown_switch_stops():
    setup, _ = build("choice")
    cases = [  # (locale, switches, Next, Cancel)
        (GERMAN, [], "&Weiter >", "Abbrechen"),
        (FRENCH, [], "&Suivant >", "Annuler"),
        (NEUTRAL, ["/LANG=de"], "&Weiter >", "Abbrechen"),
        (GERMAN, ["/lang=FR"], "&Suivant >", "Annuler"),
    ]
    for locale, switches, next_text, cancel_text in cases:
        result = run(setup, locale, *switches, steps=["window TWizardForm", "text NextButton", "text CancelButton", *LEAVE],
                     expect=[("*", "Yes")])
        assert wizard_buttons(result) == (next_text, cancel_text), (locale, switches)
        assert result.exit_code == 2, result.raw[-1500:]
        assert not [w for w in result.windows if w[0] == "TSelectLanguageForm"], (locale, switches)

    result = run(setup, GERMAN, "/LANG=es", expect=[("es", "OK")])
    assert result.exit_code == 1
    assert result.boxes[0].text == "Dieses Setup hat keine Sprache namens „es“ (angegeben mit /LANG=). Verfügbar sind: en, de, fr."


def test_the_dialog_asks_when_no_language_matches_and_speaks_the_one_picked():
    setup, _ = build("dialog")
    result = run(setup, JAPANESE, program=cwtest.TEST_SETUP_EXE, steps=[
        "window TSelectLanguageForm", "text SelectLabel", "choose LanguageList=2",
        "waittext SelectLabel=Dans quelle langue", "text OKButton", "click OKButton",
        "window TWizardForm", "text NextButton", "text CancelButton", "click NextButton", "waitpage 4",
        "click NextButton", "waitpage 7", "text TaskLabel0", "text TaskButton0", *LEAVE], expect=[("*", "Yes")])
    assert result.exit_code == 2, result.raw[-1500:]
    assert wizard_buttons(result) == ("&Suivant >", "Annuler")
    # The task's texts are the language's custom messages, one inside the other.
    assert (result.texts["TaskLabel0"]["text"], result.texts["TaskButton0"]["text"]) == ("Compléments :", "Copier les Remarques")
    assert result.boxes[0].caption == "Quitter l'installation"

    # Cancel in the dialog ends the run before anything happens; "no" never asks.
    result = run(setup, JAPANESE, steps=["window TSelectLanguageForm", "click CancelButton"])
    assert result.exit_code == 2 and not result.boxes
    never, _ = build("never", dialog="no")
    result = run(never, JAPANESE, steps=["window TWizardForm", "text NextButton", *LEAVE], expect=[("*", "Yes")])
    assert result.texts["NextButton"]["text"] == "&Next >"  # the first language
    always, _ = build("always", dialog="yes")
    result = run(always, GERMAN, steps=["window TSelectLanguageForm", "text SelectLabel", "click OKButton",
                                        "window TWizardForm", "text NextButton", *LEAVE], expect=[("*", "Yes")])
    assert result.texts["SelectLabel"]["text"] == "In welcher Sprache soll Setup arbeiten?"  # German preselected
    assert result.texts["NextButton"]["text"] == "&Weiter >"


def test_the_installation_and_its_uninstaller_speak_the_chosen_language():
    setup, app = build("uninstall")
    result = run(setup, GERMAN, "/VERYSILENT")
    assert result.exit_code == 0 and not result.boxes, result.raw[-1500:]
    assert sorted(p.name for p in app.iterdir() if p.suffix == ".txt") == ["Hinweise.txt"]

    # The user's language has changed since; the uninstaller keeps the installation's.
    uninstaller = app / "unins000.exe"
    result = cwtest.run_program(uninstaller, timeout=90, host_env={"LC_ALL": FRENCH},
                                expect=[("Sie Polyglot mit allen Bestandteilen", "Yes"), ("Polyglot wurde von diesem Computer entfernt", "OK")]).check()
    assert result.exit_code == 0, result.raw[-1500:]
    assert [b.caption for b in result.boxes] == ["Deinstallation", "Deinstallation"]
    assert result.boxes[0].text.startswith("Möchten Sie Polyglot")
    deadline = time.monotonic() + 30
    while app.exists() and time.monotonic() < deadline:
        time.sleep(0.2)
    assert not app.exists()


def test_a_setup_of_every_shipped_language_speaks_japanese_when_asked_and_so_does_its_uninstaller():
    work = cwtest.work_dir("languages_all")
    app = work / "app"
    names = ["en", "de", "fr", "es", "it", "pt-BR", "pl", "ru", "zh-CN", "ja"]
    desc = {"Setup": {"ProductName": "Polyglot", "ProductIdent": "E2E Languages all", "DefaultInstallDir": winpath(app),
                      "Options": ["hfCreateProductDir", "hfUninstallable"]},
            "Languages": [{"Name": name} for name in names]}
    setup = cwtest.build_setup(desc, work / "setup", base_dir=work)
    result = run(setup, NEUTRAL, "/LANG=ja", steps=["window TWizardForm", "text NextButton", "text CancelButton", *LEAVE],
                 expect=[("*", "Yes")])
    assert wizard_buttons(result) == ("次へ(&N) >", "キャンセル")

    result = run(setup, NEUTRAL, "/LANG=ja", "/VERYSILENT")
    assert result.exit_code == 0 and not result.boxes, result.raw[-1500:]
    result = cwtest.run_program(app / "unins000.exe", timeout=90, host_env={"LC_ALL": GERMAN},
                                expect=[("すべてのコンポーネント", "Yes"), ("削除しました", "OK")]).check()
    assert result.exit_code == 0, result.raw[-1500:]
    assert [b.caption for b in result.boxes] == ["アンインストール", "アンインストール"]
