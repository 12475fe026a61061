"""The sample installation of examples/sample, installed silently and very silently under Wine
as a user would: its files, shortcuts, INI and registry entries, the uninstaller with its
messages tail, the uninstall data and the uninstall key are read back; installing it again
appends to the same log; a failure injected after the files, shortcuts and INI entries rolls
everything back to an identical snapshot; installed through every page of the wizard by clicks
alone, with the uninstaller then leaving the machine as it was."""
# Resource lock: sample_app

import json
import os
import shutil
import subprocess
import time
from pathlib import Path

import pytest

import cwtest
from cwtest import winpath

UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
APP_KEY = "HKCU\\Software\\Sample App"
GROUP = f"Sample App E2E {os.getpid()}"
KEYS = [APP_KEY, "HKCR\\.sample", "HKCR\\SampleApp.Document", f"{UNINSTALL_KEY}\\Sample App_cw1"]


def sample_work(name: str, extra_registry=()):
    """The sample (with the uninstaller cwbuild adds), built into a directory of the test's own."""
    work = cwtest.work_dir(f"sample_{name}")
    shutil.copytree(cwtest.SOURCE_DIR / "examples" / "sample", work / "src")
    desc = json.loads((work / "src" / "sample.json").read_text())
    desc["Registry"].extend(extra_registry)
    setup = cwtest.build_setup(desc, work / "setup", base_dir=work / "src")
    cwtest.install_program(setup)
    return work, setup, work / "app"


def remove_traces(app: Path):
    for key in KEYS:
        subprocess.run(["wine", "reg", "delete", key, "/f"], capture_output=True, stdin=subprocess.DEVNULL)
    shutil.rmtree(app, ignore_errors=True)
    prefix = Path(os.environ["WINEPREFIX"]) / "drive_c"
    for group in prefix.glob(f"**/Start Menu/Programs/{GROUP}"):
        shutil.rmtree(group, ignore_errors=True)


def install(setup, app, mode, expect=(), exit_code=0):
    result = cwtest.run_setup(setup, mode, f"/DIR={winpath(app)}", f"/GROUP={GROUP}", expect=expect,
                              timeout=120).check()
    assert result.exit_code == exit_code
    return result


def group_dir() -> Path:
    prefix = Path(os.environ["WINEPREFIX"]) / "drive_c"
    found = [p for p in prefix.glob(f"**/Start Menu/Programs/{GROUP}") if p.is_dir()]
    assert found, "program group folder not found"
    return found[0]


def values(key: str) -> set:
    """Every value line of the key and its subkeys."""
    return set().union(set(), *cwtest.registry_export(key).values())


@pytest.fixture
def clean():
    yield
    remove_traces(Path("/nonexistent"))


def test_sample_installs_everything_and_a_second_run_appends(clean):
    work, setup, app = sample_work("full")
    remove_traces(app)
    result = install(setup, app, "/VerySilent")
    assert result.boxes == []

    # Files of the first (full) type, in their directories.
    for name in ["ReadMe.txt", "License.txt", "Settings.ini", "Docs/UserGuide.txt",
                 "Samples/Letter.txt", "Samples/Shopping.txt"]:
        assert (app / name).is_file(), name
    assert (app / "Logs").is_dir()
    # Shortcuts in the chosen group; the desktop icon's task starts unchecked.
    links = sorted(p.name for p in group_dir().iterdir())
    assert "Sample App Read Me.lnk" in links and "User Guide.lnk" in links
    # INI entries written into the installed settings file.
    ini = (app / "Settings.ini").read_text(errors="replace")
    assert f"Folder={winpath(app)}" in ini and "Version=1.2" in ini
    # Registry values, with the association task checked by default.
    assert f'"InstallDir"="{winpath(app)}"'.replace("\\", "\\\\") in values(APP_KEY)
    assert '"Launches"=dword:00000000' in values(APP_KEY)
    assert '@="SampleApp.Document"' in values("HKCR\\.sample")
    # The uninstaller, its data and its key.
    exe, dat = app / "unins000.exe", app / "unins000.dat"
    assert exe.stat().st_size > cwtest.UNINSTALLER_EXE.stat().st_size, "no messages tail appended to the uninstaller"
    assert exe.read_bytes().startswith(cwtest.UNINSTALLER_EXE.read_bytes()), "the uninstaller is not setup.exe itself"
    assert dat.stat().st_size > 448
    uninstall = values(f"{UNINSTALL_KEY}\\Sample App_cw1")
    assert '"DisplayName"="Sample App 1.2"' in uninstall
    assert any(v.startswith('"UninstallString"=') and "unins000.exe" in v for v in uninstall)
    # What the list of installed programs reads: the silent removal, the folder, the size in KB
    # of what was installed (the files, the shortcuts and the uninstaller), the date, no change or repair.
    quiet = next(v for v in uninstall if v.startswith('"QuietUninstallString"='))
    assert "unins000.exe" in quiet and quiet.endswith(' /VERYSILENT"'), quiet
    assert f'"InstallLocation"="{winpath(app)}\\"'.replace("\\", "\\\\") in uninstall
    size_kb = int(next(v for v in uninstall if v.startswith('"EstimatedSize"=dword:')).split(":")[1], 16)
    files = [p for p in app.rglob("*") if p.is_file() and p.name != "unins000.dat"] + list(group_dir().iterdir())
    installed = sum(p.stat().st_size for p in files)
    assert size_kb == (installed + 1023) // 1024, (size_kb, installed)
    assert any(v.startswith('"InstallDate"="20') and len(v) == len('"InstallDate"="YYYYMMDD"') for v in uninstall)
    assert '"NoModify"=dword:00000001' in uninstall and '"NoRepair"=dword:00000001' in uninstall

    # Again, silently: the same log grows, no second uninstaller number is taken.
    size = dat.stat().st_size
    install(setup, app, "/Silent")
    assert dat.stat().st_size > size
    assert not (app / "unins001.dat").exists()


def test_failure_after_files_shortcuts_and_ini_rolls_back_to_an_identical_snapshot(clean):
    # A registry entry that cannot be written (a key name longer than the registry allows),
    # answered Abort: everything done before it is undone.
    bad = {"RootKey": "HKCU", "Subkey": "Software\\" + "x" * 300, "ValueName": "v", "Typ": "string",
           "ValueData": "1"}
    work, setup, app = sample_work("rollback", extra_registry=[bad])
    remove_traces(app)
    watched = [app]
    before = cwtest.snapshot(dirs=watched, keys=KEYS)
    result = install(setup, app, "/Silent", expect=[("*", "Abort")], exit_code=3)
    assert len(result.boxes) == 1  # the failed write; Abort ends the installation quietly
    assert cwtest.snapshot(dirs=watched, keys=KEYS) == before
    # The program group made for the shortcuts is gone again (other tests' groups come and go
    # in the same Start Menu, so only this one is looked at).
    prefix = Path(os.environ["WINEPREFIX"]) / "drive_c"
    assert not [p for p in prefix.glob(f"**/Start Menu/Programs/{GROUP}")]


# The sample's pages in their order, by their titles, up to the Ready page.
SAMPLE_PAGES = ["Welcome", "License Terms", "Before Installing", "Installation Folder", "Choose Components",
                "Start Menu Folder", "Extra Tasks", "Ready to Begin"]


def test_sample_installs_through_every_page_by_clicks_alone_and_uninstalls_cleanly(clean):
    work, setup, app = sample_work("wizard")
    remove_traces(app)
    before = cwtest.snapshot(dirs=[app], keys=KEYS)
    steps = ["window TWizardForm"]
    for title in SAMPLE_PAGES:
        steps += [f"waittext PageNameLabel={title}", "text NextButton"]
        if title == "Installation Folder":
            steps += [f"type DirEdit={winpath(app)}"]
        elif title == "Start Menu Folder":
            steps += [f"type GroupEdit={GROUP}"]
        elif title == "Ready to Begin":
            steps += ["text ReadyMemo"]
        steps += ["click NextButton"]
    # The Finished page offers to show the read-me; unticked, so that nothing is started.
    steps += ["waittext PageNameLabel=Installation Finished", "wait RunCheckBox0", "text RunCheckBox0",
              "click RunCheckBox0", "waitchecked RunCheckBox0=0", "text NextButton", "click NextButton"]
    result = cwtest.run_setup(setup, timeout=120, steps=steps).check()
    assert result.exit_code == 0 and result.boxes == []
    captions = [e["control"]["text"] for e in result.events if e["event"] == "text" and e["name"] == "NextButton"]
    assert captions == ["&Next >", "&Yes", *["&Next >"] * 5, "&Install", "&Finish"]
    memo = result.texts["ReadyMemo"]["text"]
    assert winpath(app) in memo and GROUP in memo and "Full installation" in memo
    assert result.texts["RunCheckBox0"]["checked"] is True

    # What the full type and the default task ticks install.
    for name in ["ReadMe.txt", "License.txt", "Settings.ini", "Docs/UserGuide.txt",
                 "Samples/Letter.txt", "Samples/Shopping.txt"]:
        assert (app / name).is_file(), name
    assert sorted(p.name for p in group_dir().iterdir()) == ["Sample App Read Me.lnk", "User Guide.lnk"]
    users = Path(os.environ["WINEPREFIX"]) / "drive_c" / "users"
    assert not list(users.glob("*/Desktop/Sample App.lnk")), "the desktop icon's task starts unticked"
    assert cwtest.read_link(group_dir() / "Sample App Read Me.lnk")["target"] == winpath(app / "ReadMe.txt")
    assert '@="SampleApp.Document"' in values("HKCR\\.sample")
    assert f'"InstallDir"="{winpath(app)}"'.replace("\\", "\\\\") in values(APP_KEY)
    uninstall = values(f"{UNINSTALL_KEY}\\Sample App_cw1")
    assert f'"Cobaltwise: Icon Group"="{GROUP}"' in uninstall

    # The uninstaller, very silently, puts everything back.
    removed = cwtest.run_program(app / "unins000.exe", ["/VERYSILENT"], timeout=60).check()
    assert removed.exit_code == 0
    for _ in range(100):  # its copy in the temporary folder deletes it and the folder last
        if not app.exists():
            break
        time.sleep(0.1)
    assert cwtest.snapshot(dirs=[app], keys=KEYS) == before
    prefix = Path(os.environ["WINEPREFIX"]) / "drive_c"
    assert not list(prefix.glob(f"**/Start Menu/Programs/{GROUP}"))
