"""The test kit's own promises where they are easy to break: steps that read the keyboard focus
still complete when another program on the display takes the foreground meanwhile (as other
tests running at the same time do), and still tell the control that has the focus."""

import threading
import time

import cwtest
from cwtest import run_setup


def test_focus_steps_complete_while_another_wizard_has_the_foreground():
    work = cwtest.work_dir("testkit_focus")
    desc = {"Setup": {"ProductName": "Focus", "ProductIdent": "E2E Test Kit Focus",
                      "DefaultInstallDir": cwtest.winpath(work / "app"), "ExistingDirWarning": 1,
                      "Options": ["hfCreateProductDir", "hfHideGroupPage"]}}
    first = cwtest.build_setup(desc, work / "first")
    # Another application's setup: two setups of one application never run side by side.
    desc["Setup"]["ProductIdent"] += " Second"
    second = cwtest.build_setup(desc, work / "second")
    # The first wizard saves a picture once on its directory page; then the second one starts,
    # takes the foreground and says so with a picture of its own while the first waits for it,
    # and stays until the first is done.
    signal = work / "first-on-dir-page.bmp"
    second_shown = work / "second-in-front.bmp"
    other = {}

    def start_second():
        for _ in range(600):
            if signal.exists():
                break
            time.sleep(0.05)
        other["run"] = run_setup(second, timeout=60, steps=[
            "window TWizardForm", f"snap {cwtest.winpath(second_shown)}", "sleep 12000",
            "click CancelButton", "box *=Yes"])

    starter = threading.Thread(target=start_second)
    starter.start()
    try:
        result = run_setup(first, timeout=60, steps=[
            "window TWizardForm", "click NextButton", "wait DirEdit", f"snap {cwtest.winpath(signal)}",
            f"waitfile {cwtest.winpath(second_shown)}", "waitfocus DirEdit", "focus", "key tab", "waitfocus DirList", "focus",
            "click CancelButton", "box *=Yes"]).check()
    finally:
        starter.join()
    assert result.exit_code == 2
    focus = [e["name"] for e in result.events if e["event"] == "focus"]
    assert focus == ["DirEdit", "DirList"]
    assert other["run"].check().exit_code == 2
