"""The uninstaller that setup places beside an installation, started as a user starts it: the
exact UninstallString of the uninstall key, very silently and through its windows. What was
installed goes (but for what the author marked never to uninstall); shared files go with their
last installation; a file in use goes at the next restart; a re-installation appended to the
same log goes in the same run; a damaged, missing or newer data file and a running application
remove nothing."""
# Resource lock: sample_app
# Resource lock: pending_renames

import json
import os
import shutil
import struct
import subprocess
import time
import zlib
from pathlib import Path

import pytest

import cwtest
from cwtest import HeldFile, forget_pending_renames, pending_renames, winpath

UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
SHARED_DLLS = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs"
KEPT_KEY = "HKCU\\Software\\Sample App Kept"
SAMPLE_KEYS = ["HKCU\\Software\\Sample App", "HKCR\\.sample", "HKCR\\SampleApp.Document",
               f"{UNINSTALL_KEY}\\Sample App_cw1", KEPT_KEY]
GROUP = f"Sample App Uninstall {os.getpid()}"
WINEPREFIX = Path(os.environ.get("WINEPREFIX", cwtest.SOURCE_DIR / "build" / "wine" / "prefix"))


# ---- helpers ----

def sample_setup(name: str, uninstall_runs=(), options=(), build_args=()):
    """The sample plus a file and a registry value it never uninstalls."""
    work = cwtest.work_dir(f"uninstall_{name}")
    shutil.copytree(cwtest.SOURCE_DIR / "examples" / "sample", work / "src")
    (work / "src" / "Keep.txt").write_text("stays when the program goes")
    desc = json.loads((work / "src" / "sample.json").read_text())
    desc["Files"].append({"Source": "Keep.txt", "TargetName": "{app}\\Keep.txt", "Options": ["ffNeverUninstall"]})
    desc["Registry"].append({"RootKey": "HKCU", "Subkey": "Software\\Sample App Kept", "ValueName": "Kept",
                             "Typ": "string", "ValueData": "{app}"})
    desc["UninstallRun"] = list(uninstall_runs)
    desc["Setup"]["Options"] += list(options)
    setup = cwtest.build_setup(desc, work / "setup", *build_args, base_dir=work / "src")
    cwtest.install_program(setup)
    app = work / "app"
    remove_sample_traces(app)
    return work, setup, app


def remove_sample_traces(app: Path):
    for key in SAMPLE_KEYS:
        subprocess.run(["wine", "reg", "delete", key, "/f"], capture_output=True, stdin=subprocess.DEVNULL)
    shutil.rmtree(app, ignore_errors=True)
    for group in program_groups():
        shutil.rmtree(group, ignore_errors=True)


def program_groups() -> list:
    return [p for p in (WINEPREFIX / "drive_c").glob(f"**/Start Menu/Programs/{GROUP}")]


def install_sample(setup: Path, app: Path, *args):
    result = cwtest.run_setup(setup, "/VerySilent", f"/DIR={winpath(app)}", f"/GROUP={GROUP}", *args,
                              timeout=120).check()
    assert result.exit_code == 0 and result.boxes == []


def registry_value(key: str, name: str) -> str | None:
    """A REG_SZ value as stored, or None."""
    for lines in cwtest.registry_export(key).values():
        for line in lines:
            if line.startswith(f'"{name}"="'):
                return line[len(name) + 4:-1].replace('\\"', '"').replace("\\\\", "\\")
    return None


def uninstall_string(ident: str = "Sample App") -> str:
    command = registry_value(f"{UNINSTALL_KEY}\\{ident}_cw1", "UninstallString")
    assert command, "no UninstallString"
    return command


def run_uninstaller(command: str, *switches, expect=(), steps=(), timeout=60) -> cwtest.RunResult:
    """Runs the command line as given, then waits for the uninstaller's finishing copy to have
    deleted it."""
    exe = Path(command.strip('"')[2:].replace("\\", "/"))
    result = cwtest.run_program(None, expect=expect, steps=steps, timeout=timeout,
                                cmdline=" ".join([command, *switches])).check()
    if result.exit_code in (0, 3):
        wait_until(lambda: not exe.exists(), f"{exe} was not deleted")
    return result


def wait_until(condition, what: str, seconds: float = 30):
    deadline = time.monotonic() + seconds
    while not condition():
        assert time.monotonic() < deadline, what
        time.sleep(0.2)


def temp_copies() -> list:
    return [p for p in (WINEPREFIX / "drive_c" / "users").glob("*/Temp/cw-*.exe")]


def without_kept(snap: dict, app: Path) -> dict:
    """The snapshot without the file and value the sample never uninstalls (checked here)."""
    tree = snap["dirs"][str(app)]
    assert set(tree) == {"Keep.txt"}, tree
    kept = (KEPT_KEY, "")  # snapshot keys are (key, registry view)
    assert any('"Kept"=' in line for lines in snap["keys"][kept].values() for line in lines)
    return {"dirs": {str(app): {}}, "keys": {**snap["keys"], kept: {}}}


def small_setup(name: str, files: dict, shared_dir: Path | None = None, mutexes: str = "", ini=(), prepare=None):
    """An uninstallable setup of its own (ident and key) with files {target: contents};
    targets with a "shared:" prefix are shared files in shared_dir; ini are its INI entries;
    prepare(work) runs before the installation."""
    work = cwtest.work_dir(f"uninstall_{name}")
    ident = f"Uninstall E2E {name} {os.getpid()}"
    entries = []
    for target, text in files.items():
        source = target.replace("shared:", "")
        (work / source).write_text(text)
        if target.startswith("shared:"):
            entries.append({"Source": source, "TargetName": winpath(shared_dir / source), "Options": ["ffShared"]})
        else:
            entries.append({"Source": source, "TargetName": "{app}\\" + source})
    desc = {"Setup": {"ProductName": f"E2E {name}", "ProductIdent": ident, "DefaultInstallDir": "{pf}\\E2E",
                      "Options": ["hfUninstallable", "hfUninstallRegKey", "hfCreateProductDir"]},
            "Files": entries}
    if mutexes:
        desc["Setup"]["ProductMutexes"] = mutexes
    if ini:
        desc["Ini"] = list(ini)
    setup = cwtest.build_setup(desc, work / "setup", base_dir=work)
    cwtest.install_program(setup)
    if prepare:
        prepare(work)
    app = work / "app"
    result = cwtest.run_setup(setup, "/VerySilent", f"/DIR={winpath(app)}", timeout=120).check()
    assert result.exit_code == 0 and result.boxes == []
    return work, ident, app


def shared_count(path: Path) -> int | None:
    for lines in cwtest.registry_export(SHARED_DLLS).values():
        for line in lines:
            name, _, data = line.partition("=")
            if name.strip('"').replace("\\\\", "\\").lower() == winpath(path).lower():
                return int(data.split(":")[1], 16)
    return None


def pe_imports(path: Path) -> set:
    """The names of the DLLs a PE image imports from (its import directory)."""
    data = path.read_bytes()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    import_rva = struct.unpack_from("<I", data, optional + 96 + 8)[0]  # data directory 1 (32-bit image)
    table = [struct.unpack_from("<8sIIII", data, optional + optional_size + 40 * i) for i in range(sections)]

    def offset(rva):
        for _, size, address, raw_size, raw in table:
            if address <= rva < address + max(size, raw_size):
                return rva - address + raw
        raise ValueError(f"RVA {rva:#x} outside the sections")

    names, at = set(), offset(import_rva)
    while True:
        name_rva = struct.unpack_from("<5I", data, at)[3]
        if name_rva == 0:
            return names
        start = offset(name_rva)
        names.add(data[start:data.index(b"\0", start)].decode().lower())
        at += 20


SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll", "ole32.dll",
               "oleaut32.dll", "comctl32.dll", "comdlg32.dll", "msvcrt.dll", "version.dll", "mpr.dll"}


def test_uninstaller_imports_only_system_dlls():
    imports = pe_imports(cwtest.UNINSTALLER_EXE)
    assert "kernel32.dll" in imports and imports <= SYSTEM_DLLS, imports


# ---- the sample, very silently and through the windows ----

# setup.exe copies itself as the uninstaller; a setup that stores an uninstaller program of its
# own in its data (--uninstaller, as setups built before carry one) places and runs that one.
@pytest.mark.parametrize("stored", [False, True], ids=["setup itself", "stored uninstaller"])
def test_sample_uninstalled_very_silently_by_its_uninstall_string_leaves_the_machine_as_before(stored):
    build_args = ("--uninstaller", str(cwtest.UNINSTALLER_EXE)) if stored else ()
    work, setup, app = sample_setup("verysilent_stored" if stored else "verysilent", build_args=build_args)
    before = cwtest.snapshot(dirs=[app], keys=SAMPLE_KEYS)
    try:
        install_sample(setup, app)
        assert (app / "unins000.exe").is_file() and program_groups()
        result = run_uninstaller(uninstall_string(), "/VERYSILENT")
        assert result.exit_code == 0 and result.boxes == [] and result.windows == []
        assert without_kept(cwtest.snapshot(dirs=[app], keys=SAMPLE_KEYS), app) == before
        assert program_groups() == []
        wait_until(lambda: temp_copies() == [], "the temporary copy was not deleted")
    finally:
        remove_sample_traces(app)


def test_sample_uninstalled_through_its_windows_from_its_shortcut_runs_its_uninstall_programs_first():
    report = cwtest.WORK_ROOT / f"uninstall_run_report_{os.getpid()}.txt"
    report.unlink(missing_ok=True)
    probe = {"Name": winpath(cwtest.WIN32_DIR / "fixtures" / "cwfix_runprobe.exe"),
             "Parameters": f'"{winpath(report)}" 1500', "RunOnceTag": "probe"}
    # The same program twice under one RunOnceTag runs once.
    work, setup, app = sample_setup("windows", uninstall_runs=[probe, probe], options=["hfAlwaysUninstallShortcut"])
    before = cwtest.snapshot(dirs=[app], keys=SAMPLE_KEYS)
    try:
        install_sample(setup, app)
        link = cwtest.read_link(program_groups()[0] / "Uninstall Sample App.lnk")
        assert link["target"] == winpath(app / "unins000.exe") and link["arguments"] == ""
        result = run_uninstaller(f'"{link["target"]}"',
                                 steps=["box Do you want to remove Sample App=Yes",
                                        "window TUninstallProgressForm", "text StatusLabel",
                                        "box Sample App has been removed=OK"])
        assert result.exit_code == 0
        assert [b.caption for b in result.boxes] == ["Uninstaller", "Uninstaller"]
        assert ("TUninstallProgressForm", "Removing Sample App") in result.windows
        assert "Sample App is being removed" in result.texts["StatusLabel"]["text"]
        assert report.read_text().count("\n") == 3  # one run: command line, folder, show command
        assert without_kept(cwtest.snapshot(dirs=[app], keys=SAMPLE_KEYS), app) == before
    finally:
        remove_sample_traces(app)
        report.unlink(missing_ok=True)


def test_reinstallation_with_detached_messages_appended_to_the_log_goes_in_one_run():
    work, setup, app = sample_setup("appended")
    before = cwtest.snapshot(dirs=[app], keys=SAMPLE_KEYS)
    try:
        install_sample(setup, app, "/COMPONENTS=main")
        assert not (app / "Docs").exists()
        install_sample(setup, app, "/COMPONENTS=main,help,examples", "/DETACHEDMSG")
        assert (app / "Docs" / "UserGuide.txt").is_file() and (app / "unins000.msg").is_file()
        assert not (app / "unins001.dat").exists()
        result = run_uninstaller(uninstall_string(), "/SILENT")
        assert result.exit_code == 0 and result.boxes == []
        assert without_kept(cwtest.snapshot(dirs=[app], keys=SAMPLE_KEYS), app) == before
    finally:
        remove_sample_traces(app)


# ---- shared files, files in use ----

def test_shared_file_survives_the_first_uninstall_and_goes_with_the_last():
    shared = cwtest.WORK_ROOT / f"uninstall_shared_{os.getpid()}"
    shutil.rmtree(shared, ignore_errors=True)
    shared.mkdir(parents=True)
    try:
        _, first, first_app = small_setup("sharedA", {"shared:common.dll": "common", "a.txt": "a"}, shared)
        _, second, second_app = small_setup("sharedB", {"shared:common.dll": "common", "shared:own.dll": "own"},
                                            shared)
        assert shared_count(shared / "common.dll") == 2 and shared_count(shared / "own.dll") == 1

        run_uninstaller(uninstall_string(first), "/VERYSILENT")
        assert (shared / "common.dll").is_file() and shared_count(shared / "common.dll") == 1
        assert not first_app.exists()

        # Its last user asks once; Yes to All answers for the other shared file too.
        result = run_uninstaller(uninstall_string(second),
                                 expect=[("Do you want to remove", "Yes"), ("shared file", "Yes to All"),
                                         ("has been removed", "OK")])
        question = result.boxes[1]
        assert question.buttons == ["Yes", "Yes to All", "No", "No to All"]
        assert "own.dll" in question.text and winpath(shared) in question.text
        assert list(shared.iterdir()) == [] and not second_app.exists()
        assert shared_count(shared / "common.dll") is None and shared_count(shared / "own.dll") is None
    finally:
        shutil.rmtree(shared, ignore_errors=True)


def test_ini_file_the_installation_created_goes_with_its_folder_once_emptied():
    existing_text = "[Other]\r\nStays=1\r\n"

    def prepare(work):
        (work / "existing.ini").write_bytes(existing_text.encode())

    work = cwtest.WORK_ROOT / "uninstall_ini"  # the work folder small_setup makes
    entries = [{"Filename": "{app}\\created.ini", "Section": "Main", "KeyName": "Path", "Value": "{app}",
                "Options": ["ieUninstallDeleteKey"]},
               {"Filename": "{app}\\created.ini", "Section": "Main", "KeyName": "Size", "Value": "1",
                "Options": ["ieUninstallDeleteKey", "ieUninstallDeleteEmptySection"]},
               {"Filename": winpath(work / "existing.ini"), "Section": "Main", "KeyName": "Path",
                "Value": "{app}", "Options": ["ieUninstallDeleteSection"]}]
    work, ident, app = small_setup("ini", {"a.txt": "a"}, ini=entries, prepare=prepare)
    assert "Path=" in (app / "created.ini").read_text()
    result = run_uninstaller(uninstall_string(ident), "/VERYSILENT")
    assert result.exit_code == 0 and result.boxes == []
    assert not app.exists(), "the emptied INI file and then its folder are gone"
    assert (work / "existing.ini").read_bytes().split() == existing_text.encode().split(), "a file from before stays"


def test_file_in_use_is_removed_at_the_next_restart():
    work, ident, app = small_setup("inuse", {"busy.txt": "held", "free.txt": "free"})
    try:
        with HeldFile(app / "busy.txt"):
            result = run_uninstaller(uninstall_string(ident), "/VERYSILENT")
            assert result.exit_code == 0 and result.boxes == []
            assert (app / "busy.txt").is_file() and not (app / "free.txt").exists()
            assert sorted(p.name for p in app.iterdir()) == ["busy.txt", "busy.txt.held"]
            pending = pending_renames()
            assert (f"\\??\\{winpath(app / 'busy.txt')}", "") in pending
            assert (f"\\??\\{winpath(app)}", "") in pending  # its folder goes after it
        assert registry_value(f"{UNINSTALL_KEY}\\{ident}_cw1", "UninstallString") is None
    finally:
        forget_pending_renames(app)


# ---- data files that cannot be used, a running application ----

def set_header(data: bytearray, offset: int, value: int):
    struct.pack_into("<I", data, offset, value)
    struct.pack_into("<I", data, 444, zlib.crc32(bytes(data[:444])))


def test_unusable_data_file_or_running_application_removes_nothing():
    mutex = f"UninstallE2EMutex{os.getpid()}"
    work, ident, app = small_setup("refuse", {"a.txt": "a"}, mutexes=mutex)
    dat = app / "unins000.dat"
    good = dat.read_bytes()
    command = uninstall_string(ident)
    key = f"{UNINSTALL_KEY}\\{ident}_cw1"

    def damaged(d):
        d[448 + 12 + 3] ^= 0x40

    def newer(d):
        set_header(d, 320, 99)

    def trailing(d):
        d.append(0)

    cases = [("damaged", damaged, "is damaged", 1), ("trailing byte", trailing, "is damaged", 1),
             ("newer", newer, "newer version", 1),
             ("missing", None, "does not exist", 1)]
    for name, change, text, code in cases:
        if change:
            data = bytearray(good)
            change(data)
            dat.write_bytes(bytes(data))
        else:
            dat.unlink()
        before = cwtest.snapshot(dirs=[app], keys=[key])
        result = run_uninstaller(command, "/VERYSILENT", expect=[(text, "OK")])
        assert result.exit_code == code, name
        assert len(result.boxes) == 1 and winpath(dat) in result.boxes[0].text, name
        assert cwtest.snapshot(dirs=[app], keys=[key]) == before, name
        dat.write_bytes(good)

    holder = subprocess.Popen(["wine", str(cwtest.CWTK_EXE), "mutex", mutex, "8"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    try:
        time.sleep(3)
        before = cwtest.snapshot(dirs=[app], keys=[key])
        result = run_uninstaller(command, "/SILENT", expect=[("is running", "OK"), ("is running", "Cancel")])
        assert result.exit_code == 2 and len(result.boxes) == 2
        assert cwtest.snapshot(dirs=[app], keys=[key]) == before
    finally:
        holder.wait(timeout=30)
    run_uninstaller(command, "/VERYSILENT")
    assert not app.exists()
