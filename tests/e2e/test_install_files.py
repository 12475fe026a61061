"""setup.exe installs files from real setup data under Wine: slices spread over disks, beside the
program or in the loader's own file; damaged slices roll the installation back; a file in use is
replaced at the next restart (a delayed move on NT, WININIT.INI on Windows 98); COM servers are
registered now, or by the registration program after a restart."""
# Resource lock: pending_renames

import json
import os
import shutil
import subprocess
import threading
import time
from pathlib import Path, PureWindowsPath

import pytest

import cwtest
from cwtest import HeldFile, forget_pending_renames, pending_renames, run_program, winpath

FIXTURES = cwtest.WIN32_DIR / "fixtures"
MESSAGES = {
    "msgSourceIsCorrupted": "E2E damaged source",
    "msgFileAbortRetryIgnore": "E2E abort retry ignore",
    "msgErrorCopying": "E2E while copying:",
}
WINEPREFIX = Path(os.environ.get("WINEPREFIX", cwtest.SOURCE_DIR / "build" / "wine" / "prefix"))


def payload(folder: Path, sizes: dict) -> dict:
    """Writes files of the given sizes (hardly compressible) and returns name -> bytes."""
    contents = {}
    for name, size in sizes.items():
        data = os.urandom(size // 2) + bytes(range(256)) * (size // 512) + b"x" * (size % 2)
        data = data[:size]
        (folder / name).parent.mkdir(parents=True, exist_ok=True)
        (folder / name).write_bytes(data)
        contents[name] = data
    return contents


def make_setup(name: str, sizes: dict, *cwbuild_args, setup=None, files=None):
    """A setup with one file entry per payload file ({app}\\<name>)."""
    work = cwtest.work_dir(f"install_{name}")
    src = work / "src"
    src.mkdir()
    contents = payload(src, sizes)
    entries = [{"Source": f"src/{n}", "TargetName": "{app}\\" + n.replace("/", "\\")} for n in sizes]
    desc = {
        "Setup": {"ProductName": "Install Test", "ProductIdent": f"InstallTest{name}",
                  "DefaultInstallDir": "{pf}\\Install Test", "Options": ["hfCreateProductDir"], **(setup or {})},
        "Files": entries + (files or []),
        "Messages": MESSAGES,
    }
    out = cwtest.build_setup(desc, work / "setup", *cwbuild_args, base_dir=work)
    return work, out, contents


def setup_exe_in(folder: Path, name="setup.exe") -> Path:
    exe = folder / name
    shutil.copyfile(cwtest.SETUP_EXE, exe)
    return exe


def install(exe: Path, app: Path, *args, expect=(), env=None, exit_code=0):
    result = run_program(exe, ["/VerySilent", "/NoRestart", f"/DIR={winpath(app)}", *args], expect,
                         timeout=120, env=env).check()
    assert result.exit_code == exit_code
    return result


def assert_installed(app: Path, contents: dict):
    for name, data in contents.items():
        assert (app / name).read_bytes() == data, name


def wine_reg(*args) -> str:
    r = subprocess.run(["wine", "reg", *args], capture_output=True, stdin=subprocess.DEVNULL)
    return r.stdout.decode("cp1252", errors="replace")


# ---- where the file data comes from ----

def test_multi_disk_layout_finds_each_slice_in_its_disk_folder():
    work, out, contents = make_setup("disks", {"a.bin": 150_000, "sub/b.bin": 90_000, "c.txt": 10},
                                     "--slice-size", "60000", "--disks")
    assert (out / "DISK3").is_dir()
    exe = setup_exe_in(out / "DISK1")
    app = work / "app"
    result = install(exe, app)
    assert result.boxes == []
    assert_installed(app, contents)


def test_slices_beside_the_program():
    work, out, contents = make_setup("beside", {"a.bin": 120_000, "b.bin": 5}, "--slice-size", "50000")
    assert len(list(out.glob("*-*.bin"))) >= 2
    app = work / "app"
    install(setup_exe_in(out), app)
    assert_installed(app, contents)


def test_loader_mode_reads_the_files_from_the_combined_file():
    work, out, contents = make_setup("loader", {"a.bin": 70_000, "b.txt": 3},
                                     "--loader-prefix", str(cwtest.SETUP_EXE))
    offsets = json.loads(next(out.glob("*.json")).read_text())
    combined = out / offsets["File"]
    exe = setup_exe_in(out)
    app = work / "app"
    cmdline = (f'"{winpath(exe)}" /SL3 0 "{winpath(combined)}" {offsets["MessagesOffset"]} '
               f'{offsets["SetupDataOffset"]} {offsets["FileDataOffset"]} /VerySilent /DIR="{winpath(app)}"')
    result = run_program(exe, cmdline=cmdline, timeout=120).check()
    assert result.exit_code == 0
    assert_installed(app, contents)


# ---- damaged data rolls back ----

# A block of 256 KB or more is decoded on a thread of its own; a smaller one as it is written.
@pytest.mark.parametrize("size", [40_000, 900_000], ids=["installing_thread", "decoding_thread"])
@pytest.mark.parametrize("damage", ["flipped", "truncated"])
def test_damaged_slice_is_reported_and_rolled_back(damage, size):
    work, out, contents = make_setup(f"damaged_{damage}_{size}", {"first.txt": 1000, "second.bin": size})
    slice_file = next(out.glob("*-1.bin"))
    data = bytearray(slice_file.read_bytes())
    if damage == "flipped":
        data[len(data) - 5000] ^= 0xFF
    else:
        del data[len(data) - 5000:]
        data[8:12] = len(data).to_bytes(4, "little")
    slice_file.write_bytes(bytes(data))
    app = work / "app"
    result = install(setup_exe_in(out), app, expect=[("E2E damaged source", "Abort")], exit_code=3)
    assert len(result.boxes) == 1
    assert "E2E while copying:" in result.boxes[0].text
    assert not app.exists(), "the rollback left the application folder behind"


# ---- files in use ----

def locked_file_setup(name):
    """A setup replacing {app}\\busy.dll, and that file already installed."""
    work = cwtest.work_dir(f"install_{name}")
    (work / "new.dll").write_bytes(b"new library")
    desc = {"Setup": {"ProductName": "Install Test", "ProductIdent": f"InstallTest{name}",
                      "DefaultInstallDir": "{pf}\\Install Test", "Options": ["hfCreateProductDir"]},
            "Files": [{"Source": "new.dll", "TargetName": "{app}\\busy.dll", "Options": ["ffRestartReplace"]}],
            "Messages": MESSAGES}
    out = cwtest.build_setup(desc, work / "setup", base_dir=work)
    app = work / "app"
    app.mkdir()
    (app / "busy.dll").write_bytes(b"old library")
    return work, out, app


def test_file_in_use_is_replaced_at_the_next_restart_on_nt():
    work, out, app = locked_file_setup("locked_nt")
    try:
        with HeldFile(app / "busy.dll"):
            result = install(setup_exe_in(out), app)
        assert result.boxes == []
        assert (app / "busy.dll").read_bytes() == b"old library"
        temps = list(app.glob("cw-*.tmp"))
        assert len(temps) == 1 and temps[0].read_bytes() == b"new library"
        assert (f"\\??\\{winpath(temps[0])}", f"!\\??\\{winpath(app / 'busy.dll')}") in pending_renames()
    finally:
        forget_pending_renames(app)


def test_file_in_use_is_replaced_through_wininit_on_windows_98():
    work, out, app = locked_file_setup("locked_98")
    exe = setup_exe_in(out, "cwinstall98.exe")
    wine_reg("add", r"HKCU\Software\Wine\AppDefaults\cwinstall98.exe", "/v", "Version", "/d", "win98", "/f")
    windows = WINEPREFIX / "drive_c" / "windows"
    existing = [p for p in windows.iterdir() if p.name.lower() == "wininit.ini"]
    saved = existing[0].read_bytes() if existing else None
    try:
        with HeldFile(app / "busy.dll"):
            install(exe, app)
        wininit = [p for p in windows.iterdir() if p.name.lower() == "wininit.ini"]
        assert wininit, "WININIT.INI was not written"
        text = wininit[0].read_bytes().decode("cp1252")
        lines = text.split("\r\n")
        assert "[rename]" in [line.lower() for line in lines]
        temps = list(app.glob("cw-*.tmp"))
        assert len(temps) == 1 and temps[0].read_bytes() == b"new library"
        entry = [line for line in lines if "=" in line and line.upper().endswith(".TMP")]
        assert entry and "BUSY.DLL" in entry[-1].upper(), text
    finally:
        wine_reg("delete", r"HKCU\Software\Wine\AppDefaults\cwinstall98.exe", "/f")
        for p in windows.iterdir():
            if p.name.lower() == "wininit.ini":
                p.unlink()
        if saved is not None:
            (windows / "WININIT.INI").write_bytes(saved)


# ---- registration ----

def test_com_server_is_registered_after_the_copy():
    work, out, _ = make_setup("register_now", {}, files=[
        {"Source": str(FIXTURES / "cwfix_server.dll"), "TargetName": "{app}\\server.dll", "Options": ["ffRegisterServer"]}])
    app = work / "app"
    log = work / "calls.log"
    install(setup_exe_in(out), app, env={"CW_FIXTURE_LOG": winpath(log)})
    assert log.read_text().splitlines() == [f"register {winpath(app)}\\server.dll"]


def test_registration_waits_for_the_restart_when_one_is_needed():
    run_once = r"HKLM\Software\Microsoft\Windows\CurrentVersion\RunOnce"
    before = wine_reg("query", run_once)
    work, out, _ = make_setup("register_later", {}, setup={"Options": ["hfCreateProductDir", "hfAlwaysRestart"]}, files=[
        {"Source": str(FIXTURES / "cwfix_server.dll"), "TargetName": "{app}\\server.dll", "Options": ["ffRegisterServer"]},
        {"Source": str(FIXTURES / "cwfix_noversion.exe"), "TargetName": "", "FileKind": "registrarexe"}])
    app = work / "app"
    log = work / "calls.log"
    install(setup_exe_in(out), app, env={"CW_FIXTURE_LOG": winpath(log)})
    assert not log.exists(), "registered before the restart"
    added = [line.split() for line in wine_reg("query", run_once).splitlines()
             if "CobaltwiseRegFile." in line and line not in before]
    assert len(added) == 1
    value_name, command = added[0][0], " ".join(added[0][2:])
    registrar = command[:-len(" /REG")].strip('"')
    try:
        assert command.endswith(" /REG")
        assert PureWindowsPath(registrar).name.startswith("cw-") and registrar.lower().endswith(".exe")
        windows = WINEPREFIX / "drive_c" / "windows"
        listing = (windows / PureWindowsPath(registrar).with_suffix(".lst").name).read_bytes().decode("cp1252")
        assert listing == ("* List of files to be registered on the next reboot. DO NOT EDIT! *\r\n\r\n"
                           f"[s]{winpath(app)}\\server.dll\r\n")
    finally:
        wine_reg("delete", run_once, "/v", value_name, "/f")
        for p in (WINEPREFIX / "drive_c" / "windows").glob(PureWindowsPath(registrar).stem + ".*"):
            p.unlink()


@pytest.mark.parametrize("link", ["symbolic", "hard"])
def test_a_link_planted_at_the_registration_list_is_replaced_not_written_through(link):
    """Once the registration program is in its folder its list's name can be known: a link
    planted there before the list is written must not lead the write elsewhere."""
    run_once = r"HKLM\Software\Microsoft\Windows\CurrentVersion\RunOnce"
    before = wine_reg("query", run_once)
    script = """
function PlantNow: Boolean;
begin
  // Checks are asked before the installation too; the pause is for the one during the copy.
  if FileExists(ChangeDirConst('{app}\\server.dll')) then
    MsgBox('E2E plant now', mbInformation, MB_OK);
  Result := True;
end;
"""
    work, out, _ = make_setup(f"register_planted_{link}", {}, setup={
        "Options": ["hfCreateProductDir", "hfAlwaysRestart"], "ScriptText": script}, files=[
        {"Source": str(FIXTURES / "cwfix_server.dll"), "TargetName": "{app}\\server.dll", "Options": ["ffRegisterServer"]},
        {"Source": str(FIXTURES / "cwfix_noversion.exe"), "TargetName": "", "FileKind": "registrarexe"},
        {"Source": str(FIXTURES / "cwfix_noversion.exe"), "TargetName": "{app}\\after.exe", "Check": "PlantNow"}])
    windows = WINEPREFIX / "drive_c" / "windows"
    known = {p.name for p in windows.glob("cw-*.exe")}
    victim = work / "victim.txt"
    victim.write_text("keep me\n")
    planted = {}

    def plant():
        end = time.time() + 30
        while time.time() < end:
            new = [p for p in windows.glob("cw-*.exe") if p.name not in known]
            if new:
                planted["list"] = new[0].with_suffix(".lst")
                (os.symlink if link == "symbolic" else os.link)(victim, planted["list"])
                planted["done"] = True
                return
            time.sleep(0.05)

    planter = threading.Thread(target=plant)
    planter.start()
    app = work / "app"
    result = run_program(setup_exe_in(out), ["/VerySilent", "/NoRestart", f"/DIR={winpath(app)}"],
                         steps=["sleep 3000", "box E2E plant now=OK"], timeout=120,
                         env={"CW_FIXTURE_LOG": winpath(work / "calls.log")}).check()
    planter.join()
    added = [line.split()[0] for line in wine_reg("query", run_once).splitlines()
             if "CobaltwiseRegFile." in line and line not in before]
    try:
        assert result.exit_code == 0
        assert planted.get("done"), f"nothing was planted: {planted}"
        assert victim.read_text() == "keep me\n", "the list was written through the link"
        listing = planted["list"]
        assert not listing.is_symlink() and listing.stat().st_nlink == 1
        assert listing.read_bytes().decode("cp1252").endswith(f"[s]{winpath(app)}\\server.dll\r\n")
    finally:
        for value_name in added:
            wine_reg("delete", run_once, "/v", value_name, "/f")
        if "list" in planted:
            for p in windows.glob(planted["list"].stem + ".*"):
                p.unlink()
