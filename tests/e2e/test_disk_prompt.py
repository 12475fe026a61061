"""A slice that is in none of the places setup looks for it is asked for: the disk prompt names the
disk and the slice, the folder typed there completes the installation byte for byte, and Cancel
(confirmed) rolls everything back to the machine as it was and ends as a cancel (exit code 4)."""

import os
import shutil
import subprocess

import cwtest
from cwtest import run_program, winpath

MESSAGES = {
    "msgSelectDiskLabel2": "E2E insert disk %1.",
    "msgFileNotInDir2": "E2E no %1 in %2.",
    "msgExitSetupMessage": "E2E really exit?",
}


def make_split_setup(name: str):
    """A setup whose file data spans three slices; slices 2 and 3 are moved to a folder that is
    neither beside setup.exe nor a DISKn folder."""
    work = cwtest.work_dir(f"diskprompt_{name}")
    src = work / "src"
    src.mkdir()
    contents = {"first.txt": b"before the big file\r\n", "big.bin": os.urandom(110_000)}
    for n, data in contents.items():
        (src / n).write_bytes(data)
    key = f"Software\\CwDiskPromptTest\\{name}"
    desc = {
        "Setup": {"ProductName": "Disk Prompt Test", "ProductIdent": f"DiskPromptTest{name}",
                  "DefaultInstallDir": "{pf}\\Disk Prompt Test", "Options": ["hfCreateProductDir"]},
        "Files": [{"Source": f"src/{n}", "TargetName": "{app}\\" + n} for n in contents],
        "Registry": [{"RootKey": "HKCU", "Subkey": key, "ValueName": "Installed", "Typ": "string",
                      "ValueData": "yes", "Options": ["rgUninstallDeleteKey"]}],
        "Messages": MESSAGES,
    }
    out = cwtest.build_setup(desc, work / "setup", "--slice-size", "50000", base_dir=work)
    moved = work / "moved disk"
    moved.mkdir()
    slices = sorted(out.glob("*-*.bin"))
    assert len(slices) == 3
    for s in slices[1:]:
        shutil.move(str(s), moved / s.name)
    cwtest.install_program(out)
    return work, out, moved, contents, key, slices[1].name


def prompt_steps(*actions):
    return ["window TNewDiskForm", "text SelectDiskLabel", "text PathEdit", *actions]


def test_the_prompt_names_the_disk_and_the_typed_folder_completes_the_installation():
    work, out, moved, contents, key, slice2 = make_split_setup("typed")
    app = work / "app"
    try:
        result = run_program(out / "setup.exe", ["/VerySilent", "/NoRestart", f"/DIR={winpath(app)}"],
                             timeout=120, steps=prompt_steps(
                                 f"type PathEdit={winpath(work)}", "click OKButton",
                                 f"box E2E no {slice2} in {winpath(work)}.=OK",
                                 f"type PathEdit=  {winpath(moved)}  ", "click OKButton")).check()
        assert result.exit_code == 0
        assert result.texts["SelectDiskLabel"]["text"] == "E2E insert disk 2."
        assert result.texts["PathEdit"]["text"] == winpath(out), "the prompt starts beside setup.exe"
        assert len(result.boxes) == 1, "slice 3 is found beside slice 2 without asking again"
        for n, data in contents.items():
            assert (app / n).read_bytes() == data, n
    finally:
        subprocess.run(["wine", "reg", "delete", f"HKCU\\{key}", "/f"], capture_output=True,
                       stdin=subprocess.DEVNULL)


def test_cancel_in_the_prompt_leaves_the_machine_as_it_was():
    work, out, moved, contents, key, _ = make_split_setup("cancel")
    app = work / "app"
    watched = dict(dirs=[work], keys=[f"HKEY_CURRENT_USER\\{key}"])
    before = cwtest.snapshot(**watched)
    result = run_program(out / "setup.exe", ["/VerySilent", "/NoRestart", f"/DIR={winpath(app)}"],
                         timeout=120, steps=prompt_steps("click CancelButton", "box E2E really exit?=No",
                                                         "click CancelButton", "box E2E really exit?=Yes")).check()
    assert [b.clicked for b in result.boxes] == ["No", "Yes"], "No keeps the prompt open"
    assert result.exit_code == 4, "cancelled during the installation"
    assert not app.exists()
    assert cwtest.snapshot(**watched) == before
