"""The wizard's layout as the screen shows it: every page from Welcome to Finished, at 96, 144
and 192 pixels per inch (the programs declare themselves DPI aware, so Windows does not stretch
them as a picture: they lay themselves out at the resolution), with the built-in texts, with texts three times as long
and in every shipped translation (German, French, Spanish, Italian, Brazilian Portuguese, Polish, Russian, Simplified Chinese
and Japanese, at 96 and 144). The rectangles
are read back from the real windows through the test kit: no visible control sticks out of its
parent's client area, none overlaps a visible sibling, and no label, button or check box needs
more room for its text than it has (a cut-off text passes the rectangle checks, so the text's
own extent in the control's font is compared too). The form's size is compared with the dialog
font as Wine draws it, read back through the test kit: which font that is depends on the fonts the
machine has (Wine substitutes one for a face that is not installed), so no font's metrics are
assumed.

Each resolution has a Wine prefix of its own (a copy of the shared one with its LogPixels), its
own wineserver and its own display, so that neither the resolution nor the wizard's windows reach
tests that run meanwhile."""

import os
import re
import shutil
import subprocess
import threading
from pathlib import Path

import pytest

import cwtest

PASSWORD = "layout"
# How long the program the installation runs keeps the Installing page on the screen.
HOLD_SECONDS = 3
# The pages in the order the run meets them, each with what the user does there to go on (on
# Installing: nothing, the wizard moves on by itself; on Finished: no restart, if offered).
PAGES = [
    ("Welcome", 0, ["click NextButton"]),
    ("License", 1, ["click NextButton"]),
    ("Password", 2, [f"type PasswordEdit={PASSWORD}", "click NextButton"]),
    ("InfoBefore", 3, ["click NextButton"]),
    ("SelectDir", 4, ["click NextButton"]),
    ("SelectComponents", 5, ["click NextButton"]),
    ("SelectProgramGroup", 6, ["click NextButton"]),
    ("SelectTasks", 7, ["click NextButton"]),
    ("Ready", 8, ["click NextButton"]),
    ("Installing", 9, []),
    ("InfoAfter", 10, ["click NextButton"]),
    ("Finished", 11, ["click NextButton"]),
]
# The texts the pages show. Button captions keep their length: the buttons have a fixed width.
PAGE_TEXTS = [
    "msgWelcomeLabel1", "msgWelcomeLabel2", "msgClickNextModern",
    "msgWizardLicense", "msgWizardPassword", "msgWizardInfoBefore", "msgWizardSelectDir",
    "msgWizardSelectComponents", "msgWizardSelectProgramGroup", "msgWizardSelectTasks",
    "msgWizardReady", "msgWizardInstalling", "msgWizardInfoAfter", "msgWizardFinished",
    "msgLicenseLabel", "msgPasswordLabel1", "msgInfoBeforeLabel", "msgSelectDirDesc",
    "msgSelectComponentsDesc", "msgSelectStartMenuFolderDesc", "msgSelectTasksDesc",
    "msgReadyLabel1", "msgInstallingLabel", "msgInfoAfterLabel",
    "msgLicenseLabel1", "msgLicenseLabel2", "msgPasswordLabel3", "msgPasswordEditLabel",
    "msgInfoBeforeClickLabel", "msgInfoAfterClickLabel", "msgSelectDirLabel", "msgDiskSpaceMBLabel",
    "msgSelectComponentsLabel2", "msgComponentsDiskSpaceMBLabel", "msgSelectStartMenuFolderLabel",
    "msgNoIconsCheck", "msgSelectTasksLabel2", "msgReadyLabel2a", "msgReadyLabel2b",
    "msgFinishedLabel", "msgFinishedLabelNoIcons", "msgClickFinish", "msgBeveledLabel",
    "msgFinishedRestartLabel", "msgYesRadio", "msgNoRadio",
]
# Overlaps the layout means: the etched label sits on the line above the buttons, over the
# bottom edge of the page area.
MEANT_OVERLAPS = {frozenset({"BeveledLabel", "Bevel"}), frozenset({"BeveledLabel", "Notebook1"})}


def default_messages() -> dict:
    """The built-in English texts, as the authoring reference lists them."""
    ref = subprocess.run([str(cwtest.CWBUILD), "--reference"], capture_output=True, text=True,
                         check=True).stdout
    texts = {}
    for m in re.finditer(r"^\| `(msg\w+)` \| (.*) \|$", ref, re.M):
        texts[m.group(1)] = m.group(2).replace("<br>", "\r\n").replace("\\|", "|")
    return texts


def tripled(text: str) -> str:
    return " ".join([text or "An etched note on the line"] * 3)


def description(case: str, long_texts: bool, restart: bool, app_dir: Path, language: str = "en") -> dict:
    triple = tripled if long_texts else (lambda t: t)
    messages = default_messages()
    own = {name: triple(messages[name]) for name in PAGE_TEXTS if long_texts}
    return {
        "Languages": [{"Name": language}],
        "Setup": {
            "ProductName": "Layout App",
            "ProductTitle": "Layout App 1.0",
            "ProductIdent": f"E2E Layout {case}",
            "DefaultInstallDir": cwtest.winpath(app_dir),
            "DefaultMenuFolder": "E2E Layout",
            "ExistingDirWarning": 1,
            "Password": PASSWORD,
            "LicenseDoc": "{\\rtf1\\ansi The terms of the layout test.\\par}",
            "PreInstallDoc": "Before the layout test.",
            "PostInstallDoc": "After the layout test.",
            "Options": ["hfCreateProductDir", "hfAllowNoShortcuts", "hfShowComponentSizes"],
        },
        "Messages": own,
        "Types": [{"Name": "custom", "Description": triple("Custom installation"), "Options": ["tyCustom"]}],
        "Components": [
            {"Name": "main", "Description": triple("Program files"), "Types": ["custom"]},
            {"Name": "help", "Description": triple("Help files"), "Types": ["custom"]},
        ],
        "Tasks": [
            {"Name": "desktop", "Description": triple("Create a &desktop icon"),
             "GroupDescription": triple("Additional icons:"), "Options": ["tsUnchecked"]},
            {"Name": "assoc", "Description": triple("Open .layout files with the program"),
             "GroupDescription": triple("File types:")},
        ],
        # A file in use is replaced at the next restart, so the Finished page offers one.
        "Files": [{"Source": "readme.txt", "TargetName": "{app}\\readme.txt", "Components": "main"}]
        + ([{"Source": "readme.txt", "TargetName": "{app}\\busy.txt", "Options": ["ffRestartReplace"]}]
           if restart else []),
        "Run": [
            # Keeps the Installing page up while the test kit reads it.
            {"Name": cwtest.winpath(cwtest.CWTK_EXE), "Parameters": f"mutex E2ELayoutHold{case} {HOLD_SECONDS}",
             "StatusText": triple("Waiting for the helper program to finish"), "ShowCmd": "hidden"},
            {"Name": "{app}\\readme.txt", "Description": triple("Show the read-me file"),
             "Options": ["rnShellExec", "rnPostInstall", "rnUnchecked"]},
        ],
    }


def page_steps(prefix: str, restart: bool) -> list:
    steps = ["window TWizardForm"]
    for name, number, actions in PAGES:
        if name == "Finished" and restart:
            actions = ["click NoRadio", "waitchecked NoRadio=1", *actions]
        steps += [f"waitpage {number}", "controls", "sleep 300", f"snap {prefix}-{number:02d}-{name}.bmp",
                  *actions]
    return steps


# ---- the private prefixes ----

class Prefix:
    """The Wine environment the cases of one resolution run in: a copy of the shared prefix with
    that LogPixels, its own server and its own display."""

    def __init__(self, dpi: int):
        self.dpi = dpi
        self.env = None
        self.state = None

    def open(self):
        shared = Path(os.environ["CW_WINE_STATE"])
        self.state = shared.parent / f"wine-dpi{self.dpi}"
        shutil.rmtree(self.state, ignore_errors=True)
        self.state.mkdir(parents=True)
        # A copy of the ready prefix is much quicker than a new one. Its server is not running
        # yet, so the registry file can be edited in place.
        # The shared server may be saving its registry meanwhile: its temporary files come and go.
        shutil.copytree(shared / "prefix", self.state / "prefix", symlinks=True,
                        ignore=shutil.ignore_patterns("reg*.tmp"), copy_function=copy_if_there)
        set_log_pixels(self.state / "prefix" / "user.reg", self.dpi)
        env = {k: v for k, v in os.environ.items() if k not in ("WINEPREFIX", "DISPLAY")}
        env.update(CW_WINE_STATE=str(self.state), CW_FORCE_XVFB="1")
        subprocess.run([str(cwtest.SOURCE_DIR / "scripts" / "wine-run"), "cmd", "/c", "exit"], env=env,
                       check=True, stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
        self.env = {"WINEPREFIX": str(self.state / "prefix"), "CW_WINE_STATE": str(self.state),
                    "DISPLAY": (self.state / "display").read_text().strip()}
        return self

    def close(self):
        if self.state:
            env = {**os.environ, "CW_WINE_STATE": str(self.state), "WINEPREFIX": str(self.state / "prefix")}
            subprocess.run([str(cwtest.SOURCE_DIR / "scripts" / "wine-run"), "--stop"], env=env,
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
            shutil.rmtree(self.state, ignore_errors=True)


def copy_if_there(source, target):
    """Copies a file of a prefix in use; one that went away meanwhile is left out."""
    try:
        shutil.copy2(source, target)
    except FileNotFoundError:
        pass


def set_log_pixels(user_reg: Path, dpi: int):
    """Sets the screen's pixels per inch, which Wine reads from the user's desktop settings."""
    text = user_reg.read_text(encoding="latin-1")
    key = "[Control Panel\\\\Desktop]"
    start = text.index(key)
    body = text.index("\n", text.index("\n", start) + 1) + 1  # after the key line and its #time line
    section_end = text.find("\n[", start)
    section = re.sub(r'^"LogPixels"=.*\n', "", text[body:section_end + 1], flags=re.M)
    text = text[:body] + f'"LogPixels"=dword:{dpi:08x}\n' + section + text[section_end + 1:]
    user_reg.write_text(text, encoding="latin-1")


# ---- the checks ----

def inside(inner, outer) -> bool:
    return outer[0] <= inner[0] and outer[1] <= inner[1] and inner[2] <= outer[2] and inner[3] <= outer[3]


def overlap(a, b) -> bool:
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def width(r):
    return r[2] - r[0]


def height(r):
    return r[3] - r[1]


def scaled(design_pixels: int, font: dict) -> int:
    """A length of the form's design (at a text height of 13) in the font it is shown in."""
    return round(design_pixels * font["textHeight"] / 13)


def layout_faults(window: dict, controls: list, dpi: int) -> list:
    """What is wrong with one page as shown: clipped, overlapping and cut-off controls."""
    faults = []
    visible = [c for c in controls if c["visible"]]
    clients = {c["hwnd"]: c["client"] for c in controls}
    clients[window["hwnd"]] = window["client"]
    for c in visible:
        parent = clients.get(c["parent"])
        if parent and not inside(c["rect"], parent):
            faults.append(f"{c['name']} {c['rect']} is clipped by its parent {parent}")
        if not inside(c["rect"], window["client"]):
            faults.append(f"{c['name']} {c['rect']} sticks out of the window {window['client']}")
        faults += text_faults(c, dpi)
    for i, a in enumerate(visible):
        for b in visible[i + 1:]:
            if a["parent"] != b["parent"] or frozenset({a["name"], b["name"]}) in MEANT_OVERLAPS:
                continue
            if overlap(a["rect"], b["rect"]):
                faults.append(f"{a['name']} {a['rect']} overlaps {b['name']} {b['rect']}")
    return faults


def text_faults(c: dict, dpi: int) -> list:
    if "need" not in c or not c["text"].strip():
        return []
    need_w, need_h = c["need"]
    box_w, box_h = width(c["client"]), height(c["client"])
    if c["class"].lower() == "button" and c.get("checked") is None:
        box_w -= 6 * dpi // 96  # a push button's edges
    if need_w > box_w or need_h > box_h:
        return [f"{c['name']} {c['text'][:40]!r}... needs {c['need']} for its text, has {box_w}x{box_h}"]
    return []


# (pixels per inch, texts three times as long, the Finished page offers a restart instead of the
# run check box, the language of the run)
CASES = [(96, False, False, "en"), (96, True, True, "en"), (144, False, True, "en"), (144, True, False, "en"),
         (192, True, True, "en"), (96, False, True, "de"), (144, False, False, "de"), (96, False, False, "fr"),
         (144, False, True, "fr"), (96, False, False, "es"), (144, False, True, "es"),
         (96, False, False, "it"), (144, False, True, "it"),
         (96, False, False, "pt-BR"), (144, False, True, "pt-BR"),
         (96, False, False, "pl"), (144, False, True, "pl"),
         (96, False, False, "ru"), (144, False, True, "ru"),
         (96, False, False, "zh-CN"), (144, False, True, "zh-CN"),
         (96, False, False, "ja"), (144, False, True, "ja")]


@pytest.fixture(scope="module")
def prefixes():
    opened = {}
    try:
        for dpi in sorted({case[0] for case in CASES}):
            opened[dpi] = Prefix(dpi)
            opened[dpi].open()
        yield opened
    finally:
        for p in opened.values():
            p.close()


@pytest.fixture(scope="module")
def runs(prefixes):
    """Every case run once, the cases of different prefixes side by side."""
    results = {}

    def run_cases(dpi):
        for case in CASES:
            if case[0] == dpi:
                results[case] = run_case(*case, prefixes[dpi])

    threads = [threading.Thread(target=run_cases, args=(dpi,)) for dpi in prefixes]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return results


def case_name(dpi: int, long_texts: bool, restart: bool, language: str) -> str:
    return (f"{dpi}dpi-{'long' if long_texts else 'standard'}{'-restart' if restart else ''}"
            f"{'' if language == 'en' else '-' + language}")


def run_case(dpi: int, long_texts: bool, restart: bool, language: str, prefix: Prefix):
    case = case_name(dpi, long_texts, restart, language)
    work = cwtest.work_dir(f"layout-{case}")
    (work / "readme.txt").write_text("read me\n")
    app = work / "app"
    setup = cwtest.build_setup(description(case, long_texts, restart, app, language), work / "setup", base_dir=work)
    exe = cwtest.install_program(setup, cwtest.TEST_SETUP_EXE)  # its steps follow the pages
    steps = page_steps(cwtest.winpath(work / "page"), restart)
    if not restart:
        return work, cwtest.run_program(exe, timeout=180, steps=steps, host_env=prefix.env)
    app.mkdir()
    (app / "busy.txt").write_text("in use\n")
    # The delayed move the restart would do goes with the private prefix.
    with cwtest.HeldFile(app / "busy.txt", host_env=prefix.env):
        return work, cwtest.run_program(exe, timeout=180, steps=steps, host_env=prefix.env)


@pytest.mark.parametrize("dpi,long_texts,restart,language", CASES, ids=[case_name(*c) for c in CASES])
def test_every_page_fits_its_window(runs, dpi, long_texts, restart, language):
    work, result = runs[(dpi, long_texts, restart, language)]
    result.check()
    assert result.exit_code == 0, result.raw[-2000:]
    shown = [e for e in result.events if e["event"] == "controls"]
    assert len(shown) == len(PAGES), f"pages read: {len(shown)}\n{result.raw[-2000:]}"
    window, font = shown[0]["window"], shown[0]["font"]
    # The wizard asks for its 8-point dialog font at the screen's resolution, and its form grows
    # with the height of "0" in the font Wine draws for it: machines with other fonts installed
    # get another font (and so another size) for the same request.
    assert font and font["height"] == -round(8 * dpi / 72), font
    assert abs(width(window["client"]) - scaled(495, font)) <= 1, (window, font)
    assert abs(height(window["client"]) - scaled(358, font)) <= 1, (window, font)
    finished = {c["name"]: c for c in shown[-1]["controls"]}
    run_box = finished.get("RunCheckBox0", {"visible": False})
    assert finished["NoRadio"]["visible"] == restart and run_box["visible"] != restart
    faults = []
    for (name, _, _), event in zip(PAGES, shown):
        faults += [f"{name}: {f}" for f in layout_faults(event["window"], event["controls"], dpi)]
    assert not faults, "\n".join(faults)


def test_the_form_grows_with_the_resolution(runs):
    """At 144 pixels per inch the dialog font is taller than at 96, whichever font Wine draws, and
    the form and its buttons grow with it."""
    def first_page(dpi):
        _, result = runs[(dpi, False, dpi == 144, "en")]
        result.check()
        pages = [e for e in result.events if e["event"] == "controls"]
        assert pages, result.raw[-2000:]
        return pages[0]

    small, large = first_page(96), first_page(144)
    assert large["font"]["textHeight"] > small["font"]["textHeight"], (small["font"], large["font"])
    assert width(large["window"]["client"]) > width(small["window"]["client"])

    def button(page):
        return next(c for c in page["controls"] if c["name"] == "NextButton")["rect"]

    assert width(button(large)) > width(button(small)) and height(button(large)) > height(button(small))
