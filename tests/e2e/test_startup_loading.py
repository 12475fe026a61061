"""setup.exe loads its messages and setup data in both start modes, and each loading failure
made by damaging real data shows its own message once and ends with exit code 0."""
# Resource lock: sample_app

import json
import shutil
import struct
import zlib

import pytest

import cwtest
from cwtest import make_block, read_block, run_program, run_setup, winpath

MESSAGES = {
    "msgErrorTitle": "E2E Error",
    "msgSetupFileMissing": "E2E missing %1",
    "msgSetupFileCorruptOrWrongVer": "E2E wrong version",
    "msgSetupFileCorrupt": "E2E corrupt",
}
MESSAGES_MISSING = ('Messages file "{}" is missing. Please correct the problem or obtain a new copy '
                    'of the program.')
MESSAGES_CORRUPT = "The setup files are corrupted. Please obtain a new copy of the program."


def sample_description(work):
    """The sample installation, copied with its sources so the test may change it."""
    src = cwtest.SOURCE_DIR / "examples" / "sample"
    shutil.copytree(src, work / "src")
    path = next((work / "src").glob("*.json"))
    desc = json.loads(path.read_text())
    desc["Messages"] = MESSAGES
    return desc, work / "src"


@pytest.fixture(scope="module")
def built(tmp_path_factory):
    """The sample built once in direct mode and once in loader mode."""
    work = cwtest.work_dir("startup_loading")
    desc, base = sample_description(work)
    direct = cwtest.build_setup(desc, work / "direct", base_dir=base)
    loader = cwtest.build_setup(desc, work / "loader", "--loader-prefix", str(cwtest.SETUP_EXE),
                                base_dir=base)
    return work, direct, loader


def fresh_copy(built, name):
    work, direct, _ = built
    target = work / name
    if target.exists():
        shutil.rmtree(target)
    shutil.copytree(direct, target)
    return target


def loader_offsets(loader_dir):
    offsets = json.loads(next(loader_dir.glob("*.json")).read_text())
    combined = loader_dir / offsets["File"]
    return combined, offsets


def single_box(result):
    result.check()
    assert result.exit_code == 1  # setup could not start
    assert len(result.boxes) == 1, result.boxes
    return result.boxes[0]


def quiet_args(work, name):
    """A very silent run into a directory of the test's own."""
    return ["/VerySilent", "/DIR=" + winpath(work / f"{name}-app")]


def test_direct_mode_loads_everything_quietly(built):
    setup = fresh_copy(built, "ok_direct")
    result = run_setup(setup, *quiet_args(built[0], "ok_direct")).check()
    assert result.exit_code == 0
    assert result.boxes == []


def test_loader_mode_reads_data_at_the_given_offsets(built):
    _, _, loader = built
    combined, o = loader_offsets(loader)
    args = ["/SL3", "0", winpath(combined), str(o["MessagesOffset"]), str(o["SetupDataOffset"]),
            str(o["FileDataOffset"])]
    result = run_program(cwtest.SETUP_EXE, args + quiet_args(built[0], "ok_loader")).check()
    assert result.exit_code == 0 and result.boxes == []

    # The same data damaged inside the loader's file is found there and reported.
    damaged = loader / "damaged.bin"
    data = bytearray(combined.read_bytes())
    data[o["SetupDataOffset"] + 64 + 12 + 4 + 10] ^= 0xFF
    damaged.write_bytes(data)
    args[2] = winpath(damaged)
    box = single_box(run_program(cwtest.SETUP_EXE, args, expect=[("E2E corrupt", "OK")]))
    assert box.caption == "E2E Error"


def damage_messages(setup):
    data = bytearray((setup / "SETUP.MSG").read_bytes())
    data[12 + 4 + 100] ^= 0x55  # a byte of the first chunk: its CRC no longer matches
    (setup / "SETUP.MSG").write_bytes(data)


def damage_tag(setup, pos):
    data = bytearray((setup / "SETUP.0").read_bytes())
    data[pos] ^= 0x01
    (setup / "SETUP.0").write_bytes(data)


def truncate_setup0(setup):
    (setup / "SETUP.0").write_bytes((setup / "SETUP.0").read_bytes()[:40])


def damage_main_block(setup):
    damage_tag(setup, 64 + 12 + 4 + 7)  # first data chunk of the main block


def damage_location_block(setup):
    data = bytearray((setup / "SETUP.0").read_bytes())
    _, _, end = read_block(bytes(data), 64)
    data[end + 12 + 4] ^= 0xFF
    (setup / "SETUP.0").write_bytes(data)


def cut_main_block_stream(setup):
    """The main block re-made with a zlib stream that ends early but valid CRCs."""
    data = (setup / "SETUP.0").read_bytes()
    payload, compressed, end = read_block(data, 64)
    assert compressed
    stream = zlib.compress(zlib.decompress(payload), 9)
    (setup / "SETUP.0").write_bytes(data[:64] + make_block(stream[:len(stream) // 2], True) + data[end:])


FAILURES = [
    # name, damage, expected text ({dir} = the setup directory), expected caption
    ("messages_missing", lambda s: (s / "SETUP.MSG").unlink(), "MISSING", ""),
    ("messages_corrupt", damage_messages, MESSAGES_CORRUPT, ""),
    ("setup0_missing", lambda s: (s / "SETUP.0").unlink(), "E2E missing SETUP.0", "E2E Error"),
    ("wrong_identification", lambda s: damage_tag(s, 11), "E2E wrong version", "E2E Error"),
    ("identification_padding", lambda s: damage_tag(s, 63), "E2E wrong version", "E2E Error"),
    ("setup0_too_short", truncate_setup0, "E2E wrong version", "E2E Error"),
    ("main_block_data_error", damage_main_block, "E2E corrupt", "E2E Error"),
    ("location_block_data_error", damage_location_block, "E2E corrupt", "E2E Error"),
    ("zlib_internal_error", cut_main_block_stream, "zlib: Internal error. Code -5.", "E2E Error"),
]


@pytest.mark.parametrize("name,damage,text,caption", FAILURES, ids=[f[0] for f in FAILURES])
def test_loading_failure_shows_its_message(built, name, damage, text, caption):
    setup = fresh_copy(built, name)
    damage(setup)
    if text == "MISSING":
        text = MESSAGES_MISSING.format(winpath(setup / "SETUP.MSG"))
    box = single_box(run_setup(setup, expect=[("*", "OK")]))
    assert box.text == text
    assert box.caption == caption


def test_malformed_loader_number_is_shown_with_a_period(built):
    box = single_box(run_program(cwtest.SETUP_EXE, ["/SL3", "0", "C:\\x.exe", "12z", "0", "0"],
                                 expect=[("*", "OK")]))
    assert box.text == "'12z' is not a valid integer value."
    assert box.caption == ""
