"""The kill-moment test kit: a setup of 2,000 files, registry values, INI entries and shortcuts
of its own (ident, folders, keys, program group, temporary folder), run and uninstalled with a
/LOG trace and ended at once by its process id when a line of the trace shows; snapshots of
everything it touches, compared by name."""

import os
import re
import time
from pathlib import Path

import cwtest
from cwtest import winpath

FILE_COUNT = 2000
FILES_PER_DIR = 250
UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
WINEPREFIX = Path(os.environ.get("WINEPREFIX", cwtest.SOURCE_DIR / "build" / "wine" / "prefix"))


class KillCase:
    """One setup of its own (ident, folders, keys, group), so that the cases run side by side."""

    def __init__(self, name: str, program: Path = cwtest.SETUP_EXE):
        self.work = cwtest.work_dir(f"killed_{name.replace(' ', '_')}")
        self.ident = f"CwKilled {name} {os.getpid()}"
        self.group = f"CwKilled {name} {os.getpid()}"
        self.app = self.work / "target" / "App"
        self.temp = self.work / "temp"
        self.temp.mkdir()
        self.app_key = f"HKCU\\Software\\CwKilled {name} {os.getpid()}"
        self.uninstall_key = f"{UNINSTALL_KEY}\\{self.ident}_cw1"
        src = self.work / "src"
        for i in range(FILE_COUNT):
            folder = src / "files" / f"part{i // FILES_PER_DIR}"
            folder.mkdir(parents=True, exist_ok=True)
            (folder / f"f{i:04}.txt").write_text(f"file {i}\n" * (1 + i % 7))
        desc = {
            "Setup": {"ProductName": f"Killed {name}", "ProductIdent": self.ident,
                      "DefaultInstallDir": winpath(self.app), "DefaultMenuFolder": self.group,
                      "Options": ["hfCreateProductDir", "hfUninstallable", "hfUninstallRegKey"]},
            "Files": [{"Source": "files\\*", "DestDir": "{app}", "Recurse": True}],
            "Shortcuts": [{"ShortcutName": "{group}\\First", "Filename": "{app}\\part0\\f0000.txt"},
                          {"ShortcutName": "{group}\\Last", "Filename": "{app}\\part7\\f1999.txt"}],
            "Ini": [{"Filename": "{app}\\Settings.ini", "Section": "Install", "KeyName": "Folder", "Value": "{app}",
                     "Options": ["ieUninstallDeleteKey"]},
                    {"Filename": "{app}\\Settings.ini", "Section": "Install", "KeyName": "Count", "Value": "2000",
                     "Options": ["ieUninstallDeleteSection"]}],
            "Registry": [{"RootKey": "HKCU", "Subkey": self.app_key[5:], "Typ": "none",
                          "Options": ["rgUninstallDeleteKey"]},
                         *({"RootKey": "HKCU", "Subkey": self.app_key[5:], "ValueName": f"Value{i}",
                            "Typ": "string", "ValueData": "{app}"} for i in range(5))],
        }
        self.setup = cwtest.build_setup(desc, self.work / "setup", base_dir=src)
        cwtest.install_program(self.setup, program)

    def group_dir(self) -> Path:
        found = list((WINEPREFIX / "drive_c").glob(f"**/Start Menu/Programs/{self.group}"))
        return found[0] if found else WINEPREFIX / "drive_c" / "ProgramData" / "Microsoft" / "Windows" / \
            "Start Menu" / "Programs" / self.group

    def snapshot(self) -> dict:
        return cwtest.snapshot(dirs=[self.work / "target", self.temp, self.group_dir()],
                               keys=[self.app_key, self.uninstall_key])

    def env(self, kill_at: str = "") -> dict:
        """The run's own temporary folder; a run to be killed pauses a millisecond after each
        trace line (a hook of the test build), so that the kill comes close to its line."""
        return {"TEMP": winpath(self.temp), "TMP": winpath(self.temp),
                **({"CW_TEST_TRACE_PAUSE_MS": "1"} if kill_at else {})}

    def install(self, kill_at: str = "") -> cwtest.RunResult:
        trace = self.work / f"setup-{time.monotonic_ns()}.log"
        steps = [f"killat {winpath(trace)}={kill_at}"] if kill_at else []
        result = cwtest.run_program(self.setup / "setup.exe", ["/VERYSILENT", f"/LOG={winpath(trace)}"],
                                    env=self.env(kill_at), steps=steps, timeout=240).check()
        trace.unlink(missing_ok=True)
        return result

    def uninstall_command(self) -> str | None:
        for lines in cwtest.registry_export(self.uninstall_key).values():
            for line in lines:
                if line.startswith('"UninstallString"="'):
                    return line[len('"UninstallString"="'):-1].replace('\\"', '"').replace("\\\\", "\\")
        return None

    def uninstall(self, kill_at: str = "") -> cwtest.RunResult | None:
        """Runs the key's UninstallString very silently (None without a key) and waits for its
        finishing copy to have removed it."""
        command = self.uninstall_command()
        if command is None:
            return None
        exe = Path(command.strip('"')[2:].replace("\\", "/"))
        trace = self.work / f"uninstall-{time.monotonic_ns()}.log"
        steps = [f"killat {winpath(trace)}={kill_at}"] if kill_at else []
        result = cwtest.run_program(None, env=self.env(kill_at), steps=steps, timeout=240,
                                    cmdline=f"{command} /VERYSILENT /LOG={winpath(trace)}").check()
        if result.exit_code in (0, 3):
            # The finishing copy deletes the uninstaller, then the folders, then itself.
            deadline = time.monotonic() + 30
            while (exe.exists() or self.app.exists() or list(self.temp.glob("cw-*.exe"))) and \
                    time.monotonic() < deadline:
                time.sleep(0.2)
        trace.unlink(missing_ok=True)
        return result


def differences(before: dict, after: dict) -> list:
    """What is left over or missing, by name."""
    left = []
    for kind in ("dirs", "keys"):
        for where, items in after[kind].items():
            old = before[kind].get(where, {})
            left += [f"+ {where}: {name}" for name in items if name not in old]
            left += [f"- {where}: {name}" for name in old if name not in items]
            left += [f"~ {where}: {name}" for name in items if name in old and items[name] != old[name]]
    return left


def kill_case(name: str) -> KillCase:
    """A case whose runs are killed: on the test build of setup.exe, whose runs pause after each
    trace line when asked to (the uninstaller it places is the same program)."""
    return KillCase(name, cwtest.TEST_SETUP_EXE)


def killed_install(case: KillCase, moment: str):
    """Installs until the trace line shows, then ends setup there."""
    result = case.install(kill_at=moment)
    assert result.exit_code == cwtest.KILLED_EXIT_CODE, f"setup was not killed at {moment!r}: {result.exit_code}"


def killed_uninstall(case: KillCase, moment: str):
    """Installs, then uninstalls until the trace line shows and ends the uninstaller there."""
    assert case.install().exit_code == 0
    result = case.uninstall(kill_at=moment)
    assert result is not None, "no uninstall key after the installation"
    assert result.exit_code == cwtest.KILLED_EXIT_CODE, f"the uninstaller was not killed at {moment!r}: {result.exit_code}"


# What a run killed before its uninstall key was written may leave, for the next setup to take
# over: its temporary folder, and the application folder with the uninstall data it began and the
# uninstaller program (or its temporary file).
UNLISTED_LEFTOVER = re.compile(r"\+ .*/(temp: cw-\w{5}\.tmp(/owner\.run)?|target: App(/unins000\.(dat|exe)|/cw-\w{5}\.tmp)?)")


def after_uninstaller_from_key(case: KillCase, before: dict) -> list:
    """Runs the uninstaller the key names and tells what differs. A run killed before it was
    listed may have left only what the next setup takes over (setup again is the other follow-up)."""
    result = case.uninstall()
    left = differences(before, case.snapshot())
    if result is None:
        return [d for d in left if not UNLISTED_LEFTOVER.fullmatch(d)]
    assert result.exit_code in (0, 3), result.raw
    return left


def after_setup_again_and_uninstaller(case: KillCase, before: dict) -> list:
    result = case.install()
    assert result.exit_code == 0 and result.boxes == [], result.raw
    return after_uninstaller_from_key(case, before)


# What follows a kill: the uninstaller the key names, or setup again to its end and then it.
FOLLOW_UPS = {"uninstaller from the key": after_uninstaller_from_key,
              "setup again, then the uninstaller": after_setup_again_and_uninstaller}
