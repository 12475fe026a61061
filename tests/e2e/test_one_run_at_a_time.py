"""One setup or uninstaller of an application at a time, by a mutex named after a hash of its
ProductIdent: two very silent setups started together install one after the other (one uninstall
key, one uninstaller, nothing left after it); while another run holds the mutex a very silent
setup or uninstaller waits for it and goes on once it ends, or after its wait ends with its own
exit code (setup 7, uninstaller 4) having changed nothing; the wizard asks, and Cancel stops it."""

import subprocess
import threading
import time

import cwtest
from cwtest import winpath
from killcase import KillCase, differences

SETUP_WAIT_CODE = 7
UNINSTALL_WAIT_CODE = 4
WAIT_SECONDS = 30


def run_mutex_name(ident: str) -> str:
    """The mutex a setup of ident takes (64-bit FNV-1a of its bytes)."""
    value = 0xCBF29CE484222325
    for byte in ident.encode("cp1252"):
        value = ((value ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return f"Global\\CobaltwiseSetupRun-{value:016X}"


class HeldRunMutex:
    """Holds the application's run mutex for some seconds, as another run of it would."""

    def __init__(self, ident: str, seconds: float):
        self.process = subprocess.Popen(["wine", str(cwtest.CWTK_EXE), "mutex", run_mutex_name(ident), str(seconds)],
                                        stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
        assert "holding" in self.process.stdout.readline()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.process.kill()
        self.process.wait()


def in_parallel(*calls):
    results = [None] * len(calls)

    def run(i, call):
        results[i] = call()
    threads = [threading.Thread(target=run, args=(i, c)) for i, c in enumerate(calls)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return results


def test_two_setups_started_together_install_one_after_the_other():
    case = KillCase("two setups")
    before = case.snapshot()
    first, second = in_parallel(case.install, case.install)
    assert (first.exit_code, second.exit_code) == (0, 0)
    assert sorted(p.name for p in case.app.glob("unins*")) == ["unins000.dat", "unins000.exe"]
    assert case.uninstall().exit_code == 0
    assert differences(before, case.snapshot()) == []


def test_a_silent_setup_waits_for_the_run_that_holds_the_mutex_and_goes_on_when_it_ends():
    case = KillCase("setup waits")
    with HeldRunMutex(case.ident, 3):
        started = time.monotonic()
        result = case.install()
    assert result.exit_code == 0 and result.boxes == []
    assert time.monotonic() - started > 2
    assert case.uninstall_command() is not None


def test_silent_runs_that_wait_in_vain_end_with_their_code_and_change_nothing():
    case = KillCase("wait in vain")
    assert case.install().exit_code == 0
    installed = case.snapshot()
    command = case.uninstall_command()
    with HeldRunMutex(case.ident, WAIT_SECONDS + 20):
        started = time.monotonic()
        setup, uninstaller = in_parallel(
            lambda: cwtest.run_program(case.setup / "setup.exe", ["/VERYSILENT"], env=case.env(), timeout=90),
            lambda: cwtest.run_program(None, env=case.env(), timeout=90, cmdline=f"{command} /VERYSILENT"))
        waited = time.monotonic() - started
    assert setup.check().exit_code == SETUP_WAIT_CODE and setup.boxes == []
    assert uninstaller.check().exit_code == UNINSTALL_WAIT_CODE and uninstaller.boxes == []
    assert WAIT_SECONDS - 1 < waited < WAIT_SECONDS + 15
    assert differences(installed, case.snapshot()) == []


def test_the_wizard_asks_to_wait_for_the_other_run_and_cancel_stops_it():
    case = KillCase("wizard asks")
    before = case.snapshot()
    with HeldRunMutex(case.ident, 60):
        result = cwtest.run_program(case.setup / "setup.exe", env=case.env(), timeout=60,
                                    expect=[("is running", "OK"), ("is running", "Cancel")]).check()
    assert result.exit_code == 2
    assert [b.clicked for b in result.boxes] == ["OK", "Cancel"]
    assert "Setup" in result.boxes[0].text and "Killed wizard asks" in result.boxes[0].text
    assert differences(before, case.snapshot()) == []
