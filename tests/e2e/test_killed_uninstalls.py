"""An installation of 2,000 files, registry values, INI entries and shortcuts whose uninstaller is
killed at a table of moments (by a line of its /LOG trace, the process ended by its id) stays
listed under its uninstall key; the uninstaller named there, or setup run again and then that
uninstaller, leaves the folders, the program group, the temporary folder and the keys exactly as
they were before the installation."""

import pytest

from killcase import FOLLOW_UPS, kill_case, killed_uninstall

# Before anything is undone, at the application's registry key, the INI entries and the
# shortcuts, at the last, a middle and the first of the files, and at the folders.
MOMENTS = {
    "start": "Start ",
    "registry": "remove registry key tree: Software\\CwKilled",
    "ini": "remove INI",
    "shortcut": "First.lnk",
    "file 1500": "f1500.txt",
    "file 500": "f0500.txt",
    "first file": "f0000.txt",
    "folders": "delete: Z:",
}


@pytest.mark.parametrize("follow_up", FOLLOW_UPS)
@pytest.mark.parametrize("moment", MOMENTS)
def test_a_killed_uninstallation_stays_listed_and_leaves_the_machine_as_before(moment, follow_up):
    case = kill_case(f"uninstall {moment} {follow_up[:5]}")
    before = case.snapshot()
    killed_uninstall(case, MOMENTS[moment])
    assert FOLLOW_UPS[follow_up](case, before) == []
