"""scripts/preview.sh as an author uses it: the pictures of the pages it walks through, where and
why it stops (the page whose Next would install, the Ready page hidden or not; a password page
with and without the password; a check that says no, after a Next slower than a few seconds),
that it never installs anything, and that another program's window at the wizard's place does
not get into the pictures."""

import struct
import subprocess
import threading
import time
import zlib

import pytest

import cwtest
from cwtest import winpath

PREVIEW = cwtest.SOURCE_DIR / "scripts" / "preview.sh"
KEY = "HKCU\\Software\\CwPreviewE2E"
PASSWORD = "let me in"
MESSAGES = {"msgIncorrectPassword": "E2E wrong password"}
# Sleeps on Welcome, longer than a walk used to wait for a page to change; says no on the
# directory page without a message.
SLOW_AND_STUBBORN = """
function NextButtonClick(CurPage: Integer): Boolean;
begin
  if CurPage = wpWelcome then Sleep(4000);
  Result := CurPage <> wpSelectDir;
end;
"""


def make_setup(work, name, options=(), **fields):
    (work / "file.txt").write_text("installed\n")
    desc = {
        "Setup": {"ProductName": "Preview", "ProductIdent": f"E2E Preview {name}",
                  "DefaultInstallDir": winpath(work / f"app-{name}"), "ExistingDirWarning": 1,
                  "Options": ["hfCreateProductDir", *options], **fields},
        "Files": [{"Source": "file.txt", "TargetName": "{app}\\file.txt"}],
        "Registry": [{"RootKey": "HKCU", "Subkey": "Software\\CwPreviewE2E", "ValueName": name, "Typ": "string",
                      "ValueData": "{app}"}],
        "Messages": MESSAGES,
    }
    setup = cwtest.build_setup(desc, work / f"setup-{name}", base_dir=work)
    cwtest.install_program(setup)
    return setup


def preview(setup, out, *args):
    return subprocess.run([str(PREVIEW), *args, str(setup), str(out)], capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, timeout=300)


@pytest.fixture(scope="module")
def work():
    return cwtest.work_dir("preview")


CASES = {
    # name: (options, setup fields, preview arguments, pages pictured, exit code, what it says)
    "ready": ([], {"LicenseDoc": "{\\rtf1 Terms.\\par}", "Password": PASSWORD}, ["--password", PASSWORD],
              ["welcome", "license", "password", "selectdir", "group", "ready"], 0, "stopped at the ready page"),
    "ready-hidden": (["hfHideReadyPage"], {}, [], ["welcome", "selectdir", "group"], 0, "stopped at the group page"),
    "no-password": ([], {"Password": PASSWORD}, [], ["welcome", "password"], 1, "give the password with --password"),
    "wrong-password": ([], {"Password": PASSWORD}, ["--password", "guess"], ["welcome", "password"], 1,
                       "Next did not leave the password page: 'E2E wrong password'"),
    "slow-then-no": ([], {"ScriptText": SLOW_AND_STUBBORN}, [], ["welcome", "selectdir"], 1,
                     "Next did not leave the selectdir page (no message)"),
}


@pytest.mark.parametrize("case", CASES)
def test_preview_pictures_the_pages_up_to_where_it_stops_and_installs_nothing(work, case):
    options, fields, args, pages, code, said = CASES[case]
    setup = make_setup(work, case, options, **fields)
    out = work / f"pictures-{case}"
    r = preview(setup, out, *args)
    assert r.returncode == code, r.stdout + r.stderr
    assert said in r.stdout + r.stderr
    assert sorted(p.name for p in out.glob("*.png")) == [f"{n:02d}-{p}.png" for n, p in enumerate(pages, 1)]
    assert not (work / f"app-{case}").exists()
    assert cwtest.registry_export(KEY) == {}


def png_pixels(path):
    """The RGB rows of a PNG that bmp2png wrote (8-bit RGB, filter 0 on every row)."""
    data = path.read_bytes()
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width = struct.unpack(">I", body[:4])[0]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = 1 + 3 * width
    return [raw[i + 1:i + stride] for i in range(0, len(raw), stride)]


def test_another_programs_window_over_the_wizard_stays_out_of_the_pictures(work):
    setup = make_setup(work, "covered")
    plain = work / "pictures-plain"
    assert preview(setup, plain).returncode == 0
    # Another wizard of the same size and place on the display the tests share, shown while the
    # preview runs (it takes the foreground when it shows).
    cover = make_setup(work, "cover")
    signal = work / "cover-shown.bmp"
    runs = {}
    t = threading.Thread(target=lambda: runs.setdefault("cover", cwtest.run_setup(cover, timeout=40, steps=[
        "window TWizardForm", f"snap {winpath(signal)}", "sleep 3000", "click CancelButton", "box *=No",
        "sleep 3000", "click CancelButton", "box *=No", "sleep 3000", "click CancelButton", "box *=Yes"])))
    t.start()
    try:
        for _ in range(600):
            if signal.exists():
                break
            time.sleep(0.05)
        covered = work / "pictures-covered"
        r = preview(setup, covered)
    finally:
        t.join()
    assert r.returncode == 0, r.stdout + r.stderr
    assert runs["cover"].check().exit_code == 2
    names = sorted(p.name for p in plain.glob("*.png"))
    assert names == sorted(p.name for p in covered.glob("*.png")) == [
        "01-welcome.png", "02-selectdir.png", "03-group.png", "04-ready.png"]
    for name in names:
        a, b = png_pixels(plain / name), png_pixels(covered / name)
        assert len(a) == len(b)
        # A caret may blink: nearly all pixels are the same (another wizard's Welcome page or a
        # message box over the pages would not be).
        width = len(a[0]) // 3
        differing = sum(a[y][x * 3:x * 3 + 3] != b[y][x * 3:x * 3 + 3] for y in range(len(a)) for x in range(width))
        assert differing < 0.01 * len(a) * width, (name, differing)
