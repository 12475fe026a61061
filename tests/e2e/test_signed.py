"""Signed distribution: a single file signed after it was built still starts and installs the
sample byte for byte; built with --sign, the single file, the setup.exe it carries, the
uninstaller setup places (its messages then in unins000.msg, so that it stays as it was signed)
and the registration program all pass osslsigncode's verification, and the signed uninstaller
removes the sample. A signed single file with one byte of its payload changed, or with bytes
appended after its signature, says it is damaged and installs nothing. A signed loader program given to
cwbuild loses its stale signature, and the single file signed with --sign verifies and starts.
cwbuild.exe hands the sign command the file's path as one argument through cmd.exe. The certificate is made by the
test with openssl in its own folder."""
# Resource lock: sample_app
# Resource lock: pending_renames

import json
import shutil
import struct
import subprocess
import time
import zlib
from pathlib import Path, PurePosixPath, PureWindowsPath

import pytest

import cwtest
import test_single_file as single
from cwtest import winpath

SIGN_SCRIPT = """#!/bin/sh
# Signs the file named last, in place: osslsigncode writes a new file, which replaces it.
set -e
file=$1
osslsigncode sign -certs '{cert}' -key '{key}' -n "Sample App" -in "$file" -out "$file.signed" >/dev/null
mv "$file.signed" "$file"
"""


@pytest.fixture(scope="module")
def signer() -> dict:
    """A self-signed code-signing certificate and the wrapper script that signs with it."""
    work = cwtest.work_dir("signed_certificate")
    cert, key = work / "cert.pem", work / "key.pem"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", str(key),
                    "-out", str(cert), "-days", "2", "-subj", "/CN=Cobaltwise Test Publisher",
                    "-addext", "extendedKeyUsage=codeSigning"],
                   check=True, capture_output=True, stdin=subprocess.DEVNULL)
    script = work / "sign.sh"
    script.write_text(SIGN_SCRIPT.format(cert=cert, key=key))
    return {"cert": cert, "script": script, "command": f"sh '{script}'"}


def verify(signer: dict, program: Path) -> subprocess.CompletedProcess:
    return subprocess.run(["osslsigncode", "verify", "-CAfile", str(signer["cert"]), "-in", str(program)],
                          capture_output=True, text=True, stdin=subprocess.DEVNULL)


def assert_verifies(signer: dict, program: Path):
    r = verify(signer, program)
    assert r.returncode == 0, f"{program}: {r.stdout}{r.stderr}"


def certificate_table(data: bytes) -> tuple[int, int]:
    """The offset and size of the certificate table the security directory points to."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    return struct.unpack_from("<II", data, pe + 24 + 96 + 4 * 8)


def trailer(program: Path) -> dict:
    """The loader's trailer, which ends where the certificate table starts."""
    data = program.read_bytes()
    table_at, table_size = certificate_table(data)
    assert table_size and table_at + table_size == len(data)
    fields = struct.unpack("<8s9I", data[table_at - 44:table_at])
    names = ["ProgramOffset", "ProgramStoredSize", "ProgramSize", "ProgramCRC", "MessagesOffset",
             "SetupDataOffset", "FileDataOffset", "FileSize", "TrailerCRC"]
    return dict(zip(names, fields[1:]))


def carried_setup_exe(program: Path, into: Path) -> Path:
    """setup.exe as the loader writes it out (its stream inflated, checked against the trailer)."""
    t = trailer(program)
    stream = program.read_bytes()[t["ProgramOffset"]:t["ProgramOffset"] + t["ProgramStoredSize"]]
    data = zlib.decompress(stream)
    assert len(data) == t["ProgramSize"] and zlib.crc32(data) == t["ProgramCRC"]
    into.write_bytes(data)
    return into


def sample_description(work: Path) -> dict:
    """The sample as it ships, with setup.exe as its uninstaller."""
    shutil.copytree(cwtest.SOURCE_DIR / "examples" / "sample", work / "src")
    return json.loads((work / "src" / "sample.json").read_text())


def install_sample(program: Path, desc: dict, work: Path, app: Path):
    """Installs the sample very silently from the single file, with a temporary folder of the
    test's own that the run leaves empty, and checks its files byte for byte."""
    temp = work / "temp"
    result = single.run(program, "/VerySilent", f"/DIR={winpath(app)}", f"/GROUP={single.GROUP}", temp=temp)
    assert result.exit_code == 0 and result.boxes == []
    assert_sample_installed(desc, work, app)
    assert list(temp.iterdir()) == []


def in_app(app: Path, name: str) -> Path:
    return app / PureWindowsPath(name.replace("{app}", "", 1).lstrip("\\")).as_posix()


def installed_files(desc: dict, src: Path, app: Path):
    """(installed file, source) of every file entry, a wildcard entry's files included; not the
    settings file, which gets INI entries."""
    for entry in desc["Files"]:
        if "DestDir" in entry:
            pattern = PurePosixPath(entry["Source"])
            base = src / pattern.parent
            for source in base.rglob(pattern.name) if entry.get("Recurse") else base.glob(pattern.name):
                yield in_app(app, entry["DestDir"]) / source.relative_to(base), source
        elif not entry.get("FileKind") and not entry["TargetName"].endswith("Settings.ini"):
            yield in_app(app, entry["TargetName"]), src / entry["Source"]


def assert_sample_installed(desc: dict, work: Path, app: Path):
    for target, source in installed_files(desc, work / "src", app):
        assert target.read_bytes() == source.read_bytes(), target


def wait_until(condition, what: str, seconds: float = 30):
    deadline = time.monotonic() + seconds
    while not condition():
        assert time.monotonic() < deadline, what
        time.sleep(0.2)


def test_a_single_file_signed_after_building_starts_and_installs_the_sample_byte_for_byte(signer):
    work = cwtest.work_dir("signed_after_building")
    desc = sample_description(work)
    program = single.single_file(work, desc, base=work / "src")
    subprocess.run(["sh", str(signer["script"]), str(program)], check=True, stdin=subprocess.DEVNULL)
    assert_verifies(signer, program)
    app = work / "app"
    single.remove_sample_traces(app)
    try:
        install_sample(program, desc, work, app)
        assert (app / "unins000.exe").is_file() and (app / "unins000.dat").is_file()
    finally:
        single.remove_sample_traces(app)


def test_with_sign_every_program_verifies_and_the_signed_uninstaller_removes_the_sample(signer):
    work = cwtest.work_dir("signed_with_sign")
    desc = sample_description(work)
    program = single.single_file(work, desc, "--sign", signer["command"], base=work / "src")
    assert_verifies(signer, program)
    assert_verifies(signer, carried_setup_exe(program, work / "carried-setup.exe"))
    app = work / "app"
    single.remove_sample_traces(app)
    try:
        install_sample(program, desc, work, app)
        # The uninstaller is placed as it was signed; its messages are in a file of their own.
        uninstaller = app / "unins000.exe"
        assert_verifies(signer, uninstaller)
        assert (app / "unins000.msg").is_file()

        removed = cwtest.run_program(uninstaller, ["/VERYSILENT"], timeout=120).check()
        assert removed.exit_code == 0 and removed.boxes == []
        wait_until(lambda: not app.exists(), f"{app} was not removed")
    finally:
        single.remove_sample_traces(app)


def test_with_sign_the_registration_program_placed_for_after_the_restart_verifies(signer):
    work = cwtest.work_dir("signed_registrar")
    shutil.copyfile(single.FIXTURES / "cwfix_server.dll", work / "server.dll")
    desc = {"Setup": {"ProductName": "Signed Registrar", "ProductIdent": "SignedRegistrar",
                      "DefaultInstallDir": "{pf}\\SR", "Options": ["hfCreateProductDir", "hfAlwaysRestart"]},
            "Files": [{"Source": "server.dll", "TargetName": "{app}\\server.dll", "Options": ["ffRegisterServer"]}]}
    # The test build of the loader records the restart instead of restarting.
    program = single.single_file(work, desc, "--sign", signer["command"],
                                 "--loader-program", str(single.FIXTURES / "cwfix_loader_restart.exe"))
    assert_verifies(signer, program)
    app, temp = work / "app", work / "temp"
    env = {"CW_FIXTURE_LOG": winpath(work / "calls.log"), "CW_LOADER_RESTART_LOG": winpath(work / "restart.txt")}
    before = single.run_once_values()
    result = single.run(program, "/VerySilent", f"/DIR={winpath(app)}", temp=temp, env=env)
    added = {k: v for k, v in single.run_once_values().items() if k not in before}
    registrar = None
    try:
        assert result.exit_code == 0 and len(added) == 1
        command = next(iter(added.values()))
        registrar = single.WINEPREFIX / "drive_c" / "windows" / PureWindowsPath(command[:-len(" /REG")].strip('"')).name
        assert_verifies(signer, registrar)
        # It names itself as the other programs do and carries their manifest.
        info = single.file_info(registrar)
        assert info["version"] == "2.0.9.0"
        assert info["strings"]["FileDescription"] == "Registration after restart"
        assert info["strings"]["ProductName"] == "Cobaltwise Setup"
        assert b"requestedExecutionLevel" in registrar.read_bytes()
    finally:
        for name in added:
            single.wine_reg("delete", single.RUN_ONCE, "/v", name, "/f")
        if registrar:
            cwtest.forget_pending_renames_of("\\" + registrar.name)
            for p in registrar.parent.glob(registrar.stem + ".*"):
                p.unlink()
        shutil.rmtree(app, ignore_errors=True)


@pytest.mark.parametrize("damage", ["payload_byte", "appended"])
def test_a_signed_single_file_changed_or_extended_says_it_is_damaged_and_installs_nothing(signer, damage):
    work = cwtest.work_dir(f"signed_damaged_{damage}")
    (work / "a.txt").write_text("a" * 1000)
    desc = {"Setup": {"ProductName": "Signed Damaged", "ProductIdent": "SignedDamaged",
                      "DefaultInstallDir": "{pf}\\SD", "Options": ["hfCreateProductDir"]},
            "Files": [{"Source": "a.txt", "TargetName": "{app}\\a.txt"}]}
    program = single.single_file(work, desc, "--sign", signer["command"])
    data = bytearray(program.read_bytes())
    if damage == "payload_byte":  # one byte of setup.exe's stream, which the signature covers too
        data[trailer(program)["ProgramOffset"] + 5000] ^= 0xFF
    else:  # something added after the signature
        data += b"\0" * 512
    program.write_bytes(data)
    if damage == "payload_byte":
        assert verify(signer, program).returncode != 0
    app, temp = work / "app", work / "temp"
    result = single.run(program, "/VerySilent", f"/DIR={winpath(app)}", temp=temp,
                        expect=[(single.DAMAGED_TEXT, "OK")], timeout=60)
    assert result.exit_code == 1
    assert len(result.boxes) == 1 and result.boxes[0].caption == "Setup"
    assert not app.exists() and list(temp.iterdir()) == []


def test_cwbuild_exe_hands_the_path_to_the_sign_command_as_one_argument_and_fails_with_its_output():
    """On Windows the command runs through cmd.exe: a path with spaces, & and ^ arrives whole,
    and a failing command fails the build with its output."""
    work = cwtest.work_dir("signed_cwbuild_exe")
    desc = sample_description(work)
    (work / "desc.json").write_text(json.dumps(desc))
    log = work / "signed.log"
    (work / "sign.cmd").write_text(f'@echo "%~2">>"{winpath(log)}"\r\n@echo the key is not here\r\n@exit /b 5\r\n')
    out = work / "out & ^dir"
    r = subprocess.run(["wine", str(cwtest.SETUP_EXE.parent / "cwbuild.exe"), winpath(work / "desc.json"),
                        "--source-dir", winpath(work / "src"), "--single-file", winpath(out / "s.exe"),
                        "--sign", f'"{winpath(work / "sign.cmd")}" /quiet'],
                       capture_output=True, text=True, errors="replace", stdin=subprocess.DEVNULL, timeout=300)
    assert r.returncode == 1
    assert "(exit code 5):" in r.stderr and "the key is not here" in r.stderr, r.stderr
    signed = [line.strip('"') for line in log.read_text(errors="replace").splitlines()]
    assert len(signed) == 1 and PureWindowsPath(signed[0]).parent.parent.parent == PureWindowsPath(winpath(out))
    assert PureWindowsPath(signed[0]).name == "1-setup.exe"  # setup.exe is also the uninstaller
    assert list(out.iterdir()) == []


def test_a_signed_loader_program_loses_its_stale_signature_and_the_signed_single_file_starts(signer):
    work = cwtest.work_dir("signed_loader_program")
    loader = work / "cwloader.exe"
    shutil.copyfile(cwtest.SETUP_EXE.parent / "cwloader.exe", loader)
    subprocess.run(["sh", str(signer["script"]), str(loader)], check=True, stdin=subprocess.DEVNULL)
    (work / "a.txt").write_text("signed loader")
    desc = {"Setup": {"ProductName": "Signed Loader", "ProductIdent": "SignedLoader",
                      "DefaultInstallDir": "{pf}\\SL", "Options": ["hfCreateProductDir"]},
            "Files": [{"Source": "a.txt", "TargetName": "{app}\\a.txt"}]}
    (work / "desc.json").write_text(json.dumps(desc))
    program = work / "out" / "setup.exe"
    r = subprocess.run([str(cwtest.CWBUILD), str(work / "desc.json"), "--single-file", str(program),
                        "--loader-program", str(loader), "--sign", signer["command"]],
                       capture_output=True, text=True, stdin=subprocess.DEVNULL)
    assert r.returncode == 0, r.stderr
    assert "its signature is removed" in r.stderr
    assert_verifies(signer, program)
    app = work / "app"
    result = single.run(program, "/VerySilent", f"/DIR={winpath(app)}", temp=work / "temp")
    assert result.exit_code == 0 and result.boxes == []
    assert (app / "a.txt").read_text() == "signed loader"
