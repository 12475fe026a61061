"""The project's Wine prefix keeps every user folder inside the build tree, so a desktop shortcut or
a document a test installs never lands in the real home directory."""

import os
from pathlib import Path


def test_user_folders_are_real_folders_inside_the_prefix():
    prefix = Path(os.environ["WINEPREFIX"]).resolve()
    folders = [p for user in (prefix / "drive_c" / "users").iterdir() for p in user.iterdir()]
    assert any(p.name == "Desktop" for p in folders)
    for p in folders:
        assert not p.is_symlink(), f"{p} links to {os.readlink(p)}"
        assert p.resolve().is_relative_to(prefix)
