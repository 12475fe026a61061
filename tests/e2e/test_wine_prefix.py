"""The project's Wine prefix keeps every user folder inside the build tree, so a desktop shortcut or
a document a test installs never lands in the real home directory, and it is an English one
whatever the caller's locale is."""

import os
import re
import subprocess
from pathlib import Path

import cwtest


def test_user_folders_are_real_folders_inside_the_prefix():
    prefix = Path(os.environ["WINEPREFIX"]).resolve()
    folders = [p for user in (prefix / "drive_c" / "users").iterdir() for p in user.iterdir()]
    assert any(p.name == "Desktop" for p in folders)
    for p in folders:
        assert not p.is_symlink(), f"{p} links to {os.readlink(p)}"
        assert p.resolve().is_relative_to(prefix)


def test_the_prefix_is_english_in_a_german_shell():
    """Wine takes the Windows locale from the Unix one (button captions, decimal separators); the
    tests read the English ones. Where the German locale is not generated, the shell's setting
    falls back to C by itself and the test shows nothing."""
    german = {**os.environ, "LANG": "de_DE.UTF-8", "LC_ALL": "de_DE.UTF-8"}
    query = subprocess.run([str(cwtest.SOURCE_DIR / "scripts" / "wine-run"), "reg", "query",
                            r"HKCU\Control Panel\International", "/v", "LocaleName"],
                           env=german, capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=300)
    assert re.search(r"LocaleName\s+REG_SZ\s+en-US", query.stdout), query.stdout + query.stderr
