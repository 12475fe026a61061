"""A recursive wildcard file entry under Wine: setup.exe installs the folder tree it found (files
in subfolders at any depth, empty folders asked for, the left-out files and folders not at all),
byte for byte, with two files of the same contents and time stamp stored once in the setup data."""

import os
from pathlib import Path

import cwtest
from cwtest import winpath

TREE = {
    "runtime.dll": os.urandom(3000),
    "Read Me.txt": b"read me\r\n",
    "lib/core.dat": os.urandom(70000),
    "lib/copy of core/same.dat": None,  # the contents of lib/core.dat
    "lib/deep/er/still.txt": b"deep\r\n",
    "lib/{braces}.txt": b"a brace in a name\r\n",
    "lib/debug.pdb": b"left out by name",
    "tests/t1.txt": b"left out by path",
    "tests/more/t2.txt": b"left out by path",
}
EMPTY = ["empty", "lib/empty too"]
INSTALLED = {n for n in TREE if not n.endswith(".pdb") and not n.startswith("tests/")}


def make_tree(src: Path):
    for name, data in TREE.items():
        (src / name).parent.mkdir(parents=True, exist_ok=True)
        (src / name).write_bytes(TREE["lib/core.dat"] if data is None else data)
    for folder in EMPTY:
        (src / folder).mkdir(parents=True)
    core = (src / "lib/core.dat").stat()
    os.utime(src / "lib/copy of core/same.dat", ns=(core.st_atime_ns, core.st_mtime_ns))


def installed_tree(app: Path) -> dict:
    return {str(p.relative_to(app)): (p.read_bytes() if p.is_file() else "dir") for p in sorted(app.rglob("*"))}


def test_a_recursive_wildcard_entry_installs_the_tree_byte_for_byte():
    work = cwtest.work_dir("wildcard_tree")
    make_tree(work / "src")
    desc = {
        # zlib: one record per stored file, so that the records can be counted.
        "Setup": {"ProductName": "Wildcard Test", "DefaultInstallDir": "{pf}\\Wildcard Test",
                  "Options": ["hfCreateProductDir"], "Compression": "zlib"},
        "Files": [{"Source": "src/*", "DestDir": "{app}\\Tree", "Recurse": True, "CreateAllSubdirs": True,
                   "Excludes": ["*.pdb", "tests\\*"]}],
    }
    setup = cwtest.build_setup(desc, work / "setup", base_dir=work)
    records = (setup / "SETUP-1.bin").read_bytes().count(b"zlb\x1a")
    assert records == len(INSTALLED) - 1, "the two files of the same contents should share one record"

    app = work / "app"
    result = cwtest.run_setup(setup, "/VerySilent", f"/DIR={winpath(app)}", timeout=120).check()
    assert result.exit_code == 0 and result.boxes == []

    src = work / "src"
    expected = {}
    for name in sorted(INSTALLED):
        parts = Path(name).parts
        for i in range(1, len(parts)):
            expected[str(Path("Tree", *parts[:i]))] = "dir"
        expected[str(Path("Tree", name))] = (src / name).read_bytes()
    for folder in EMPTY:
        expected[str(Path("Tree", folder))] = "dir"
    expected["Tree"] = "dir"
    assert installed_tree(app) == dict(sorted(expected.items()))
