"""A password setup run without its wizard page: the right /PASSWORD= installs; a wrong or missing
one says so and ends with exit code 6 before anything is installed; in the wizard the right one
spares the password page. The password is checked
against the salted hash cwbuild writes, against an older setup's checksum, or by the script's
CheckPassword, and the trace (/LOG=) never holds it."""

import zlib

import pytest

import cwtest
from cwtest import run_program, winpath
from test_wizard_pages import built, description, leave_at_ready

PASSWORD = "Tr1cky pass"
MESSAGES = {"msgIncorrectPassword": "E2E wrong password"}
CHECK_PASSWORD = "function CheckPassword(Password: String): Boolean; begin Result := Password = 'scripted'; end;"


def password_setup(name: str, setup: dict):
    work = cwtest.work_dir(f"password_{name}")
    (work / "a.txt").write_text("installed")
    desc = {"Setup": {"ProductName": "Password Test", "ProductIdent": f"PasswordTest{name}",
                      "DefaultInstallDir": winpath(work / "app"), "Options": ["hfCreateProductDir"], **setup},
            "Files": [{"Source": "a.txt", "TargetName": "{app}\\a.txt"}], "Messages": MESSAGES}
    out = cwtest.build_setup(desc, work / "setup", base_dir=work)
    cwtest.install_program(out)
    return work, out


SETUPS = {
    "hash": {"Password": PASSWORD},
    "checksum": {"PasswordChecksum": zlib.crc32(PASSWORD.encode()), "Options": ["hfCreateProductDir", "hfPassword"]},
    "script": {"ScriptText": CHECK_PASSWORD},
}

# setup, switches, password given (None: no switch), exit code
CASES = {
    "right-very-silent": ("hash", "/VerySilent", PASSWORD, 0),
    "right-silent": ("hash", "/Silent", PASSWORD, 0),
    "wrong": ("hash", "/VerySilent", "tr1cky pass", 6),
    "missing": ("hash", "/VerySilent", None, 6),
    "older-checksum": ("checksum", "/VerySilent", PASSWORD, 0),
    "older-checksum-wrong": ("checksum", "/VerySilent", "guess", 6),
    "script-accepts": ("script", "/VerySilent", "scripted", 0),
    "script-refuses": ("script", "/Silent", "guess", 6),
}


@pytest.mark.parametrize("case", CASES)
def test_a_run_without_the_password_page_needs_the_right_password(case):
    setup, mode, password, code = CASES[case]
    work, out = password_setup(case, SETUPS[setup])
    trace = work / "trace.log"
    args = [mode, "/NoRestart", f"/LOG={winpath(trace)}"] + ([f'/PASSWORD={password}'] if password is not None else [])
    expect = [("E2E wrong password", "OK")] if code else []
    result = run_program(out / "setup.exe", args, expect, timeout=90).check()
    assert result.exit_code == code
    assert [b.text for b in result.boxes] == (["E2E wrong password"] if code else [])
    assert (work / "app" / "a.txt").exists() == (code == 0)
    if code:
        assert not (work / "app").exists()
    text = trace.read_text(errors="replace")
    assert "/PASSWORD=***" in text or password is None, text
    if password:
        assert password not in text and password.lower() not in text, text
    assert ("  Error  " in text) == (code != 0), text


# The wizard with /PASSWORD=: the right one spares the password page, a wrong one leaves it to ask.
@pytest.mark.parametrize("given,first", [(PASSWORD, "T-Ready"), ("guess", "T-Password")])
def test_the_wizard_skips_the_password_page_for_the_right_password(given, first):
    work = cwtest.work_dir(f"password_wizard_{'right' if given == PASSWORD else 'wrong'}")
    setup = built(work, "setup", description("hfHideGroupPage", Password=PASSWORD))
    steps = ["window TWizardForm", "click NextButton", f"waittext PageNameLabel={first}", "text PageNameLabel"]
    if first == "T-Password":
        steps += [f"type PasswordEdit={PASSWORD}", "click NextButton"]
    steps += [*leave_at_ready()]
    result = cwtest.run_setup(setup, f"/PASSWORD={given}", steps=steps).check()
    assert [e["control"]["text"] for e in result.events if e["event"] == "text"] == [first]
