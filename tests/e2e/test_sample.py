"""The sample installation of examples/sample, installed silently and very silently under Wine
as a user would: its files, shortcuts, INI and registry entries, the uninstaller with its
messages tail, the uninstall data and the uninstall key are read back; installing it again
appends to the same log; a failure injected after the files, shortcuts and INI entries rolls
everything back to an identical snapshot."""
# Resource lock: sample_app

import json
import os
import shutil
import subprocess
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
    assert dat.stat().st_size > 448
    uninstall = values(f"{UNINSTALL_KEY}\\Sample App_cw1")
    assert '"DisplayName"="Sample App 1.2"' in uninstall
    assert any(v.startswith('"UninstallString"=') and "unins000.exe" in v for v in uninstall)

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
