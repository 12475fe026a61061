"""A setup of 2,000 files, registry values, INI entries and shortcuts killed at a table of moments
of its installation (by a line of its /LOG trace, the process ended by its id) leaves nothing
behind for good: the uninstaller named by the uninstall key, or setup run again to its end and
then that uninstaller, leaves the folders, the program group, the temporary folder and the keys
exactly as they were before the first run."""

import pytest

from killcase import FOLLOW_UPS, kill_case, killed_install

# At start-up once setup's own folder is made, while the folders are made, at the first, a middle
# and the last of the files, at the shortcuts, the INI and the registry entries, when the
# uninstaller is placed and while the uninstall data is saved.
MOMENTS = {
    "start-up": "temporary directory created",
    "folders": "Creating folders",
    "first file": "f0000.txt",
    "file 700": "f0700.txt",
    "file 1300": "f1300.txt",
    "last file": "f1999.txt",
    "shortcuts": "Adding shortcuts",
    "ini": "Writing INI entries",
    "registry": "Value2",
    "uninstaller": "unins000.exe",
    "uninstall data": "Recording what is needed to uninstall",
}

# The uninstall key names the uninstaller, so it is written once that program is in place, right
# after the uninstall data is begun: a run killed before is not listed yet and leaves only what
# setup run again takes over (killcase.UNLISTED_LEFTOVER).


@pytest.mark.parametrize("follow_up", FOLLOW_UPS)
@pytest.mark.parametrize("moment", MOMENTS)
def test_a_killed_installation_leaves_the_machine_as_before(moment, follow_up):
    case = kill_case(f"install {moment} {follow_up[:5]}")
    before = case.snapshot()
    killed_install(case, MOMENTS[moment])
    assert FOLLOW_UPS[follow_up](case, before) == []
