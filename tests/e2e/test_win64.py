"""Setups on 64-bit Windows, run in the 64-bit Wine prefix: the sample in 32-bit mode installs into
Program Files (x86), its HKLM value lands in Wow6432Node and its uninstall key in the registry's
32-bit view, nothing reaches the 64-bit places, and the uninstaller leaves both views and the
folders exactly as they were."""
# Resource lock: wine64

import subprocess
import time
from pathlib import Path

import pytest

import cwtest
import test_sample as sample

UNINSTALL_SUBKEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sample App_cw1"
VALUE_NAME = "CwTest Win64 Sample"
HKLM_VALUE = {"RootKey": "HKLM", "Subkey": f"Software\\{VALUE_NAME}", "ValueName": "Folder", "Typ": "string",
              "ValueData": "{app}", "Options": ["rgUninstallDeleteKey"]}


@pytest.fixture(scope="module")
def prefix():
    with cwtest.win64_prefix() as drive:
        yield drive / "drive_c"


def wait_gone(path: Path):
    """The uninstaller's copy in the temporary folder deletes the folder last, after it ended."""
    for _ in range(100):
        if not path.exists():
            return
        time.sleep(0.1)


def test_a_32_bit_setup_uses_the_32_bit_places_and_uninstalls_to_an_identical_snapshot(prefix):
    work, setup, _ = sample.sample_work("win64", extra_registry=[HKLM_VALUE])
    app = prefix / "Program Files (x86)" / "Sample App"
    native_app = prefix / "Program Files" / "Sample App"
    keys = [f"HKLM\\Software\\{VALUE_NAME}", f"HKLM\\Software\\Wow6432Node\\{VALUE_NAME}", f"HKLM\\{UNINSTALL_SUBKEY}",
            sample.APP_KEY]
    sample.remove_traces(app)
    subprocess.run(["wine", "reg", "delete", f"HKLM\\Software\\{VALUE_NAME}", "/f"], capture_output=True,
                   stdin=subprocess.DEVNULL)
    before = cwtest.snapshot(dirs=[app, native_app], keys=keys, views=("32", "64"))

    # No /DIR: the default folder {pf}\Sample App is the 32-bit Program Files.
    result = cwtest.run_setup(setup, "/VerySilent", f"/GROUP={sample.GROUP}", timeout=180).check()
    assert result.exit_code == 0 and result.boxes == []
    assert (app / "ReadMe.txt").is_file() and (app / "unins000.exe").is_file()
    assert not native_app.exists()

    folder = f'"Folder"="C:\\\\Program Files (x86)\\\\Sample App"'
    wow_key = f"HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\{VALUE_NAME}"
    assert folder in cwtest.registry_export(f"HKLM\\Software\\Wow6432Node\\{VALUE_NAME}", "64")[wow_key]
    assert cwtest.registry_export(f"HKLM\\Software\\{VALUE_NAME}", "64") == {}, "the value reached the 64-bit view"
    uninstall32 = cwtest.registry_export(f"HKLM\\{UNINSTALL_SUBKEY}", "32")
    assert any('"DisplayName"="Sample App 1.2"' in v for v in uninstall32.get(f"HKEY_LOCAL_MACHINE\\{UNINSTALL_SUBKEY}", ()))
    assert cwtest.registry_export(f"HKLM\\{UNINSTALL_SUBKEY}", "64") == {}, "the uninstall key is in the 64-bit view"

    removed = cwtest.run_program(app / "unins000.exe", ["/VERYSILENT"], timeout=120).check()
    assert removed.exit_code == 0
    wait_gone(app)
    assert cwtest.snapshot(dirs=[app, native_app], keys=keys, views=("32", "64")) == before
    assert not list(prefix.glob(f"**/Start Menu/Programs/{sample.GROUP}"))
