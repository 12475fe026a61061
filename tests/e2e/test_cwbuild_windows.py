"""cwbuild.exe, the builder cross-built for Windows and placed beside the shipping programs, run
under Wine: it writes the same output as the native cwbuild, byte for byte, for the sample and
for a recursive wildcard description, as a folder of slices and as one program, and for texts in a
double-byte code page; a character the code page lacks is the same error (the time zone is set
alike, since the files' time stamps are taken as local time of the build machine)."""

import os
import shutil
import subprocess
from pathlib import Path

import pytest

import cwtest
from cwtest import winpath

CWBUILD_EXE = cwtest.SETUP_EXE.parent / "cwbuild.exe"
ENV = {**os.environ, "TZ": "UTC"}


def build_both(work: Path, native_args: list, windows_args: list) -> tuple:
    """Runs both builders; each argument list holds "{out}" where the output goes."""
    native, windows = work / "native", work / "windows"
    subprocess.run([str(cwtest.CWBUILD), *[a.replace("{out}", str(native)) for a in native_args]], env=ENV,
                   check=True, capture_output=True, stdin=subprocess.DEVNULL)
    result = subprocess.run(["wine", str(CWBUILD_EXE), *[a.replace("{out}", winpath(windows)) for a in windows_args]],
                            env=ENV, capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=300)
    assert result.returncode == 0, result.stderr
    return native, windows


def files_of(folder: Path) -> dict:
    return {str(p.relative_to(folder)): p.read_bytes() for p in sorted(folder.rglob("*")) if p.is_file()}


@pytest.fixture(scope="module", autouse=True)
def built():
    assert CWBUILD_EXE.is_file(), f"{CWBUILD_EXE} is missing (scripts/build.sh puts it there)"


def test_the_sample_builds_byte_for_byte_as_natively():
    work = cwtest.work_dir("cwbuild_exe_sample")
    shutil.copytree(cwtest.SOURCE_DIR / "examples" / "sample", work / "src")
    desc = work / "src" / "sample.json"
    native, windows = build_both(work, [str(desc), "-o", "{out}"], [winpath(desc), "-o", "{out}"])
    assert files_of(native).keys() == {"SETUP.0", "SETUP.MSG", "SETUP-1.bin"}
    assert files_of(windows) == files_of(native)


def test_a_wildcard_description_builds_byte_for_byte_as_natively_also_as_one_file():
    work = cwtest.work_dir("cwbuild_exe_wildcard")
    src = work / "src"
    for name, data in {"App.exe": os.urandom(5000), "lib/a.dat": b"a" * 3000, "lib/b.dat": b"a" * 3000,
                       "lib/deep/c.txt": b"c\r\n", "lib/x.pdb": b"left out", "Read Me.txt": b"r\r\n",
                       "Größe/Maß.txt": b"names beyond ASCII\r\n"}.items():
        (src / name).parent.mkdir(parents=True, exist_ok=True)
        (src / name).write_bytes(data)
    (src / "empty").mkdir()
    desc = work / "wildcard-ä.json"  # Windows hands such names over only in its wide form
    desc.write_text("""{
      "Setup": {"ProductName": "Wildcard", "DefaultInstallDir": "{pf}\\\\Wildcard", "Options": ["hfCreateProductDir"]},
      "Files": [{"Source": "*", "DestDir": "{app}", "Recurse": true, "CreateAllSubdirs": true, "Excludes": ["*.pdb"]}]
    }""")
    native, windows = build_both(work, [str(desc), "--source-dir", str(src), "-o", "{out}"],
                                 [winpath(desc), "--source-dir", winpath(src), "-o", "{out}"])
    assert files_of(windows) == files_of(native)
    shutil.rmtree(native), shutil.rmtree(windows)
    native, windows = build_both(work, [str(desc), "--source-dir", str(src), "--single-file", "{out}/w.exe"],
                                 [winpath(desc), "--source-dir", winpath(src), "--single-file", "{out}\\w.exe"])
    assert files_of(native).keys() == {"w.exe"}
    assert files_of(windows) == files_of(native)


def test_code_pages_convert_alike_and_an_unwritable_character_is_the_same_error():
    work = cwtest.work_dir("cwbuild_exe_codepage")
    japanese = work / "japanese.json"
    japanese.write_text('{"CodePage": 932, "Setup": {"ProductName": "テスト", "ProductCopyright": "2024 製作所"}}',
                        encoding="utf-8")
    native, windows = build_both(work, [str(japanese), "-o", "{out}"], [winpath(japanese), "-o", "{out}"])
    assert files_of(windows) == files_of(native)

    snowman = work / "snowman.json"
    snowman.write_text('{"CodePage": 1252, "Setup": {"ProductName": "Snow \u2603"}}', encoding="utf-8")
    runs = [subprocess.run(command, env=ENV, capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=300)
            for command in ([str(cwtest.CWBUILD), str(snowman), "-o", str(work / "n")],
                            ["wine", str(CWBUILD_EXE), winpath(snowman), "-o", winpath(work / "w")])]
    for run in runs:
        assert run.returncode == 1
        assert run.stderr.strip().endswith("Setup.ProductName: character U+2603 cannot be written in code page 1252"), \
            run.stderr
