"""The manifests of the programs that ship and of a single file, read back from the built files:
each declares the Windows versions up to 10 and 11 (so the system reports its real version),
system DPI awareness, the UTF-8 code page and the execution level (administrator rights for a
machine-wide single file)."""

import re
import subprocess

import pytest

import cwtest

WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
WINDOWS_VISTA = "{e2011457-1546-43c5-a5fe-008deee3d3f0}"


def execution_level(manifest: str) -> str:
    found = re.search(r'<requestedExecutionLevel\s+level="([^"]+)"', manifest)
    return found.group(1) if found else ""


def assert_declares_todays_windows(manifest: str):
    assert WINDOWS_10_AND_11 in manifest and WINDOWS_VISTA in manifest, manifest
    assert re.search(r"<dpiAware[^>]*>true</dpiAware>", manifest), manifest
    assert re.search(r"<activeCodePage[^>]*>UTF-8</activeCodePage>", manifest), manifest


@pytest.mark.parametrize("name", ["setup.exe", "cwloader.exe", "cwreg.exe"])
def test_every_shipped_program_declares_todays_windows(name):
    program = cwtest.SETUP_EXE.parent / name
    manifest = cwtest.pe_manifest(program)
    assert_declares_todays_windows(manifest)
    assert execution_level(manifest) == "asInvoker"


# A machine-wide single file asks Windows for administrator rights when it starts; a per-user one,
# like one that names no scope, runs with the rights of whoever starts it.
@pytest.mark.parametrize("scope, level", [(None, "asInvoker"), ("machine", "requireAdministrator"),
                                          ("user", "asInvoker")])
def test_a_single_file_declares_todays_windows_and_the_level_of_its_scope(scope, level):
    work = cwtest.work_dir(f"manifest_single_{scope}")
    (work / "readme.txt").write_text("hello\n")
    desc = work / "desc.json"
    field = f', "InstallScope": "{scope}"' if scope else ""
    app = "{userpf}" if scope == "user" else "{pf}"
    desc.write_text('{"Setup": {"ProductName": "Manifest Test", "DefaultInstallDir": "' + app + '\\\\Manifest Test"'
                    + field + '}, "Files": [{"Source": "readme.txt", "TargetName": "{app}\\\\readme.txt"}]}')
    single = work / "single.exe"
    r = subprocess.run([str(cwtest.CWBUILD), str(desc), "--single-file", str(single)], capture_output=True,
                       text=True, stdin=subprocess.DEVNULL)
    assert r.returncode == 0, r.stderr
    assert "warning" not in r.stderr
    manifest = cwtest.pe_manifest(single)
    assert_declares_todays_windows(manifest)
    assert execution_level(manifest) == level
