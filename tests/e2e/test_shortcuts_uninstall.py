"""Whole installations under Wine: the shortcuts read back through the shell's link object, the
uninstaller files beside the application (number, data, appended messages), the uninstall key,
a re-installation that appends to the same log, each log append mode, and the Program Manager
path on an NT 3.51 setting against the test kit's DDE server."""
# Resource lock: progman_dde

import os
import shutil
import struct
import subprocess
import time
from pathlib import Path

import cwtest
from cwtest import read_link, run_program, winpath

UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"


def make_setup(name: str, **setup):
    """An uninstallable installation with one file, the uninstaller and one icon in its group."""
    work = cwtest.work_dir(f"shortcuts_{name}")
    (work / "readme.txt").write_text("hello\n")
    shutil.copyfile(cwtest.WIN32_DIR / "fixtures" / "cwfix_v1.exe", work / "uninst.exe")
    ident = f"CwShortcutE2E{name}{os.getpid()}"
    app = work / "app"
    desc = {
        "Setup": {"ProductName": f"Shortcut E2E {name}", "ProductIdent": ident,
                  "DefaultInstallDir": winpath(app), "DefaultMenuFolder": f"CW E2E {ident}",
                  "ProductVersion": "3.1", "PublisherName": "Cobalt E2E",
                  "Options": ["hfUninstallable", "hfUninstallRegKey", "hfCreateProductDir",
                              "hfAlwaysUninstallShortcut"], **setup},
        "Files": [{"Source": "readme.txt", "TargetName": "{app}\\readme.txt"},
                  {"Source": "uninst.exe", "TargetName": "{app}\\unins.exe", "FileKind": "uninstallerexe"}],
        "Shortcuts": [{"ShortcutName": "{group}\\Read Me", "Filename": "{app}\\readme.txt",
                       "Parameters": "/view", "WorkingDir": "{app}", "Comment": "The notes",
                       "IconFilename": "{app}\\unins.exe", "IconIndex": 0, "HotKey": 1617}],
    }
    out = cwtest.build_setup(desc, work / "setup", base_dir=work)
    cwtest.install_program(out)
    return out, app, ident


def choices(app: Path, ident: str):
    """The switches that stand for the wizard's directory and group pages."""
    return [f"/DIR={winpath(app)}", f"/GROUP=CW E2E {ident}"]


def install(setup_dir: Path, app: Path, ident: str):
    result = cwtest.run_setup(setup_dir, "/VerySilent", *choices(app, ident)).check()
    assert result.exit_code == 0
    assert not result.boxes, result.boxes


def group_dir(ident: str) -> Path:
    prefix = Path(os.environ["WINEPREFIX"]) / "drive_c"
    found = [p for p in prefix.glob(f"**/Start Menu/Programs/CW E2E {ident}") if p.is_dir()]
    assert found, "program group folder not found"
    return found[0]


def uninstall_values(ident: str) -> set:
    keys = cwtest.registry_export(f"{UNINSTALL_KEY}\\{ident}_cw1")
    assert len(keys) == 1, keys
    return next(iter(keys.values()))


def delete_key(ident: str):
    subprocess.run(["wine", "reg", "delete", f"{UNINSTALL_KEY}\\{ident}_cw1", "/f"], capture_output=True,
                   stdin=subprocess.DEVNULL)


def test_fresh_install_and_reinstall_append_to_the_same_log():
    setup, app, ident = make_setup("fresh")
    try:
        install(setup, app, ident)
        exe = (app / "unins000.exe").read_bytes()
        original = (cwtest.WIN32_DIR / "fixtures" / "cwfix_v1.exe").read_bytes()
        assert exe.startswith(original)
        assert exe[-8:-4] == b"IMsg"
        assert struct.unpack("<I", exe[-4:])[0] == len(original)
        assert exe[-52:-44] == b"!ulo!000"
        data_size = (app / "unins000.dat").stat().st_size
        assert data_size > 0
        assert not (app / "unins000.msg").exists()

        values = uninstall_values(ident)
        assert '"DisplayName"="Shortcut E2E fresh"' in values
        assert '"DisplayVersion"="3.1"' in values
        assert '"Publisher"="Cobalt E2E"' in values
        assert f'"Cobaltwise: Icon Group"="CW E2E {ident}"' in values
        assert any(v.startswith('"UninstallString"=') and "unins000.exe" in v for v in values)
        assert any(v.startswith('"Cobaltwise: App Path"=') and "app" in v for v in values)

        group = group_dir(ident)
        link = read_link(group / "Read Me.lnk")
        assert link["target"].endswith("\\app\\readme.txt")
        assert link["arguments"] == "/view"
        assert link["workdir"].endswith("\\app")
        assert link["icon"].endswith("\\app\\unins.exe")
        assert link["hotkey"] == 1617
        assert link["showcmd"] == 1
        assert link["description"] == "The notes"
        uninstall_link = [p for p in group.iterdir() if p.name != "Read Me.lnk"]
        assert len(uninstall_link) == 1
        assert read_link(uninstall_link[0])["target"].endswith("\\app\\unins000.exe")

        install(setup, app, ident)
        assert sorted(p.name for p in app.iterdir() if p.name.startswith("unins")) == ["unins000.dat", "unins000.exe"]
        assert (app / "unins000.dat").stat().st_size > data_size
        exe = (app / "unins000.exe").read_bytes()
        assert struct.unpack("<I", exe[-4:])[0] == len(original)
    finally:
        delete_key(ident)
        try:
            shutil.rmtree(group_dir(ident))
        except AssertionError:
            pass


def test_log_append_modes():
    for mode, expected in (("append", ["unins000.dat", "unins000.exe"]),
                           ("new", ["unins000.dat", "unins000.exe", "unins001.dat", "unins001.exe"]),
                           ("overwrite", ["unins000.dat", "unins000.exe"])):
        setup, app, ident = make_setup(f"mode{mode}", LogAppendMode=mode)
        try:
            install(setup, app, ident)
            first_size = (app / "unins000.dat").stat().st_size
            install(setup, app, ident)
            assert sorted(p.name for p in app.iterdir() if p.name.startswith("unins")) == expected, mode
            size = (app / "unins000.dat").stat().st_size
            if mode == "append":
                assert size > first_size
            elif mode == "new":
                assert size == first_size  # the earlier log is left as it was
            else:
                # Rewritten: the second run logs less, since the directories already existed.
                assert size < first_size
            values = uninstall_values(ident)
            number = "001" if mode == "new" else "000"
            assert any(v.startswith('"UninstallString"=') and f"unins{number}.exe" in v for v in values), mode
        finally:
            delete_key(ident)
            try:
                shutil.rmtree(group_dir(ident))
            except AssertionError:
                pass


def test_program_manager_group_on_nt351():
    setup, app, ident = make_setup("progman")
    exe = setup / f"cwpm{os.getpid()}.exe"
    shutil.copyfile(cwtest.SETUP_EXE, exe)
    subprocess.run(["wine", "reg", "add", f"HKCU\\Software\\Wine\\AppDefaults\\{exe.name}", "/v", "Version",
                    "/d", "nt351", "/f"], check=True, capture_output=True, stdin=subprocess.DEVNULL)
    log = setup.parent / "progman.log"
    server = subprocess.Popen(["wine", str(cwtest.WIN32_DIR / "ddeserver.exe"), winpath(log), "120"],
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        ready = Path(str(log) + ".ready")
        for _ in range(200):
            if ready.exists():
                break
            time.sleep(0.05)
        assert ready.exists(), "DDE server did not start"
        result = run_program(exe, ["/VerySilent", *choices(app, ident)]).check()
        assert result.exit_code == 0
        assert not result.boxes, result.boxes
        group = f"CW E2E {ident}"
        commands = log.read_text().splitlines()
        create = f'[CreateGroup("{group}")]'
        assert commands[0] == create
        assert commands[1] == f'[ShowGroup("{group}",5)]'
        assert commands[2] == '[ReplaceItem("Read Me")]'
        assert commands[3].startswith(create + "[AddItem(")
        assert ',"Read Me",' in commands[3] and commands[3].endswith(",1617)]")
        assert commands[5].startswith(create + "[AddItem(") and "unins000.exe" in commands[5]
        assert len(commands) == 6
        assert (app / "unins000.exe").exists()
    finally:
        Path(str(log) + ".stop").write_text("")
        try:
            server.wait(timeout=20)
        except subprocess.TimeoutExpired:
            server.kill()
        subprocess.run(["wine", "reg", "delete", f"HKCU\\Software\\Wine\\AppDefaults\\{exe.name}", "/f"],
                       capture_output=True, stdin=subprocess.DEVNULL)
        delete_key(ident)
