"""One file to ship: cwbuild --single-file puts the loader, setup.exe and the data into one
program. Alone in an empty folder it installs the sample byte for byte, very silently and
silently; it hands its switches on unchanged and ends with setup's exit code, answers setup's
restart request, shows the setup's version and icon, and leaves no directory of its own behind;
a damaged copy says so. The
registration program, started as RunOnce starts it after the restart, registers what setup
queued for it."""
# Resource lock: sample_app
# Resource lock: pending_renames

import json
import os
import shutil
import struct
import subprocess
import threading
import time
import zlib
from pathlib import Path, PureWindowsPath

import pytest

import cwtest
from cwtest import winpath

FIXTURES = cwtest.WIN32_DIR / "fixtures"
WINEPREFIX = Path(os.environ.get("WINEPREFIX", cwtest.SOURCE_DIR / "build" / "wine" / "prefix"))
RUN_ONCE = r"HKLM\Software\Microsoft\Windows\CurrentVersion\RunOnce"
SAMPLE_KEYS = ["HKCU\\Software\\Sample App", "HKCR\\.sample", "HKCR\\SampleApp.Document",
               "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sample App_cw1"]
GROUP = f"Sample App Single {os.getpid()}"
DAMAGED_TEXT = "damaged or incomplete"


def single_file(work: Path, desc: dict, *args, name="setup-sample.exe", base: Path | None = None) -> Path:
    """Builds the description (its paths relative to base) into one file, then moves the file
    alone into an empty folder."""
    built = work / "built" / name
    desc_file = (base or work) / "desc.json"
    desc_file.write_text(json.dumps(desc, indent=1))
    r = subprocess.run([str(cwtest.CWBUILD), str(desc_file), "--single-file", str(built), *args],
                       capture_output=True, text=True, stdin=subprocess.DEVNULL)
    assert r.returncode == 0, r.stderr
    shipped = work / "shipped"
    shipped.mkdir()
    return Path(shutil.move(built, shipped / name))


def run(program: Path, *args, temp: Path, expect=(), env=None, timeout=120):
    """Runs the single file with a temporary folder of the test's own."""
    temp.mkdir(exist_ok=True)
    env = {"TEMP": winpath(temp), "TMP": winpath(temp), **(env or {})}
    return cwtest.run_program(program, args, expect, timeout, env=env).check()


def trailer(program: Path) -> dict:
    fields = struct.unpack("<8s9I", program.read_bytes()[-44:])
    names = ["ProgramOffset", "ProgramStoredSize", "ProgramSize", "ProgramCRC", "MessagesOffset",
             "SetupDataOffset", "FileDataOffset", "FileSize", "TrailerCRC"]
    return dict(zip(names, fields[1:]))


def file_info(program: Path) -> dict:
    """The version resource and icon count as the system reads them (cwfileinfo.exe)."""
    r = subprocess.run(["wine", str(cwtest.WIN32_DIR / "cwfileinfo.exe"), winpath(program)], capture_output=True,
                       text=True, stdin=subprocess.DEVNULL)
    assert r.returncode == 0, r.stderr
    return json.loads(r.stdout.strip().splitlines()[-1])


def wine_reg(*args) -> str:
    return subprocess.run(["wine", "reg", *args], capture_output=True, text=True, errors="replace",
                          stdin=subprocess.DEVNULL).stdout


# ---- the sample ----

def sample_description(work: Path) -> dict:
    src = work / "src"
    shutil.copytree(cwtest.SOURCE_DIR / "examples" / "sample", src)
    shutil.copyfile(FIXTURES / "cwfix_noversion.exe", src / "uninst.exe")
    desc = json.loads((src / "sample.json").read_text())
    desc["Files"].append({"Source": "uninst.exe", "TargetName": "{app}\\unins.exe", "FileKind": "uninstallerexe"})
    return desc


def remove_sample_traces(app: Path):
    for key in SAMPLE_KEYS:
        wine_reg("delete", key, "/f")
    shutil.rmtree(app, ignore_errors=True)
    for group in (WINEPREFIX / "drive_c").glob(f"**/Start Menu/Programs/{GROUP}"):
        shutil.rmtree(group, ignore_errors=True)


@pytest.mark.parametrize("mode", ["/VerySilent", "/Silent"])
def test_the_single_file_alone_installs_the_sample_byte_for_byte(mode):
    work = cwtest.work_dir(f"single_sample_{mode[1:].lower()}")
    desc = sample_description(work)
    program = single_file(work, desc, base=work / "src")
    app, temp = work / "app", work / "temp"
    remove_sample_traces(app)
    try:
        result = run(program, mode, f"/DIR={winpath(app)}", f"/GROUP={GROUP}", temp=temp)
        assert result.exit_code == 0 and result.boxes == []
        for target_name, source in cwtest.source_files(desc, work / "src"):
            if target_name.endswith("Settings.ini"):
                continue  # the settings file gets INI entries
            target = app / PureWindowsPath(target_name.replace("{app}\\", "")).as_posix()
            assert target.read_bytes() == source.read_bytes(), target
        assert (app / "unins000.exe").is_file() and (app / "unins000.dat").is_file()
        # Nothing of the run is left: no directory of the loader's or of setup's, and the
        # folder the single file was shipped in holds only it.
        assert list(temp.iterdir()) == []
        assert list(program.parent.iterdir()) == [program]
    finally:
        remove_sample_traces(app)


# ---- what the loader hands over and gets back ----

def test_switches_pass_through_the_exit_code_is_setups_and_the_restart_request_is_answered():
    """setup.exe is replaced by a stand-in that reports its command line, asks for the restart
    and ends with exit code 7; the test build of the loader records the restart."""
    work = cwtest.work_dir("single_handover")
    (work / "a.txt").write_text("a")
    desc = {"Setup": {"ProductName": "Handover", "ProductIdent": "SingleHandover", "DefaultInstallDir": "{pf}\\H",
                      "ProductVersion": "2.7.1", "PublisherName": "Hand Works", "ProductCopyright": "(c) Hand Works"},
            "Files": [{"Source": "a.txt", "TargetName": "{app}\\a.txt"}]}
    program = single_file(work, desc, "--setup-program", str(FIXTURES / "cwfix_setupstandin.exe"),
                          "--loader-program", str(FIXTURES / "cwfix_loader_restart.exe"), name="Hand Over.exe")
    report, restart_log, temp = work / "report.txt", work / "restart.txt", work / "temp"
    result = run(program, "/DIR=C:\\Some Where", "/NoIcons", "/GROUP=x", temp=temp,
                 env={"CWFIX_REPORT": winpath(report), "CWFIX_EXIT_CODE": "7", "CWFIX_ASK_RESTART": "1",
                      "CW_LOADER_RESTART_LOG": winpath(restart_log)})
    assert result.exit_code == 7
    assert restart_log.read_text().strip() == "restart"
    line = report.read_text().strip()
    t = trailer(program)
    prefix, own, rest = line.split('"')[1], line.split('"')[3], line.split('"', 4)[4]
    assert PureWindowsPath(prefix).name == "setup.exe"
    assert PureWindowsPath(prefix).parent.parent == PureWindowsPath(winpath(temp))
    assert own == winpath(program)
    slash_sl3, window = line.split('"')[2].split()
    assert slash_sl3 == "/SL3" and int(window) > 0
    assert rest.split(" ", 4)[1:4] == [str(t["MessagesOffset"]), str(t["SetupDataOffset"]), str(t["FileDataOffset"])]
    # The user's switches follow unchanged (cwtk quotes the one with a space).
    assert rest.split(" ", 4)[4] == '"/DIR=C:\\Some Where" /NoIcons /GROUP=x'
    assert list(temp.iterdir()) == []
    # The file shows the setup's version and publisher, and has an icon.
    info = file_info(program)
    assert info["version"] == "2.7.1.0" and info["icons"] == 1
    assert info["strings"] == {"CompanyName": "Hand Works", "FileDescription": "Handover Setup",
                               "FileVersion": "2.7.1", "LegalCopyright": "(c) Hand Works",
                               "ProductName": "Handover", "ProductVersion": "2.7.1"}


def test_the_loaders_run_directory_admits_only_the_user():
    """While the stand-in for setup.exe runs, the loader's directory that holds it is the
    user's alone."""
    work = cwtest.work_dir("single_private_dir")
    (work / "a.txt").write_text("a")
    desc = {"Setup": {"ProductName": "Private", "ProductIdent": "SinglePrivate", "DefaultInstallDir": "{pf}\\P"},
            "Files": [{"Source": "a.txt", "TargetName": "{app}\\a.txt"}]}
    program = single_file(work, desc, "--setup-program", str(FIXTURES / "cwfix_setupstandin.exe"))
    temp, release = work / "temp", work / "release"
    temp.mkdir()
    seen = {}

    def look():
        end = time.time() + 30
        while time.time() < end and not seen:
            for d in temp.glob("cwl-*.tmp"):
                if (d / "setup.exe").exists():
                    seen["mode"] = d.stat().st_mode & 0o777
            time.sleep(0.05)
        release.write_text("go")

    looker = threading.Thread(target=look)
    looker.start()
    result = run(program, "/VerySilent", temp=temp, env={"CWFIX_HOLD_UNTIL": winpath(release)}, timeout=60)
    looker.join()
    assert result.exit_code == 0
    assert "mode" in seen, "the run directory never held setup.exe"
    # Wine turns the access list into the directory's mode: nothing for others.
    assert seen["mode"] & 0o007 == 0, oct(seen["mode"])
    assert list(temp.iterdir()) == []


@pytest.mark.parametrize("damage", ["truncated", "program_byte", "appended"])
def test_a_damaged_single_file_says_so_and_leaves_nothing(damage):
    work = cwtest.work_dir(f"single_damaged_{damage}")
    (work / "a.txt").write_text("a" * 1000)
    desc = {"Setup": {"ProductName": "Damaged", "ProductIdent": "SingleDamaged", "DefaultInstallDir": "{pf}\\D"},
            "Files": [{"Source": "a.txt", "TargetName": "{app}\\a.txt"}]}
    program = single_file(work, desc)
    data = bytearray(program.read_bytes())
    if damage == "truncated":  # a download cut short
        data = data[:len(data) - 1000]
    elif damage == "program_byte":  # one byte of setup.exe's stream changed
        data[trailer(program)["ProgramOffset"] + 5000] ^= 0xFF
    else:  # something added after the end
        data += b"\0" * 512
    program.write_bytes(data)
    temp = work / "temp"
    result = run(program, "/VerySilent", temp=temp, expect=[(DAMAGED_TEXT, "OK")], timeout=60)
    assert result.exit_code == 1
    assert len(result.boxes) == 1 and result.boxes[0].caption == "Setup"
    assert list(temp.iterdir()) == []


# ---- registration after the restart ----

def run_once_values() -> dict:
    values = {}
    for line in wine_reg("query", RUN_ONCE).splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[0].startswith("CobaltwiseRegFile."):
            values[parts[0]] = parts[2].split(None, 1)[1] if parts[2].startswith("REG_SZ") else parts[2]
    return values


def test_the_registration_program_registers_a_server_queued_for_after_the_restart():
    work = cwtest.work_dir("single_registrar")
    shutil.copyfile(FIXTURES / "cwfix_server.dll", work / "server.dll")
    desc = {"Setup": {"ProductName": "Registrar", "ProductIdent": "SingleRegistrar", "DefaultInstallDir": "{pf}\\R",
                      "Options": ["hfCreateProductDir", "hfAlwaysRestart"]},
            "Files": [{"Source": "server.dll", "TargetName": "{app}\\server.dll", "Options": ["ffRegisterServer"]}]}
    # cwbuild adds the registration program itself; the test loader records the restart.
    program = single_file(work, desc, "--loader-program", str(FIXTURES / "cwfix_loader_restart.exe"))
    app, temp, log, restart_log = work / "app", work / "temp", work / "calls.log", work / "restart.txt"
    env = {"CW_FIXTURE_LOG": winpath(log), "CW_LOADER_RESTART_LOG": winpath(restart_log)}
    before = run_once_values()
    result = run(program, "/VerySilent", f"/DIR={winpath(app)}", temp=temp, env=env)
    added = {k: v for k, v in run_once_values().items() if k not in before}
    registrar = None
    try:
        assert result.exit_code == 0 and restart_log.read_text().strip() == "restart"
        assert not log.exists(), "registered before the restart"
        assert len(added) == 1
        command = next(iter(added.values()))
        assert command.endswith(" /REG")
        registrar = WINEPREFIX / "drive_c" / "windows" / PureWindowsPath(command[:-len(" /REG")].strip('"')).name
        listing = registrar.with_suffix(".lst")
        assert registrar.is_file() and listing.is_file()

        # After the restart Windows starts the command of the RunOnce value.
        started = cwtest.run_program(registrar, cmdline=command, env={"CW_FIXTURE_LOG": winpath(log)}).check()
        assert started.exit_code == 0 and started.boxes == []
        assert log.read_text().splitlines() == [f"register {winpath(app)}\\server.dll"]
        assert not listing.exists()
        # The program itself goes at the next restart.
        assert any(registrar.name.lower() in name.lower() for pair in cwtest.pending_renames() for name in pair)
    finally:
        for name in added:
            wine_reg("delete", RUN_ONCE, "/v", name, "/f")
        if registrar:
            cwtest.forget_pending_renames_of("\\" + registrar.name)
            for p in registrar.parent.glob(registrar.stem + ".*"):
                p.unlink()
