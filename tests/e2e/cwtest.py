"""End-to-end test kit: builds setup data with cwbuild, runs setup.exe under Wine through the
Windows-side watcher (cwtk.exe), which sees and answers every message box, and reads back what
happened. The Wine environment (prefix, display, server) is set up by scripts/wine-run."""

import fnmatch
import json
import os
import shutil
import struct
import subprocess
import tempfile
import time
import zlib
from contextlib import contextmanager
from dataclasses import dataclass, field
from pathlib import Path

SOURCE_DIR = Path(os.environ.get("CW_SOURCE_DIR", Path(__file__).resolve().parents[2]))
WIN32_DIR = Path(os.environ.get("CW_WIN32_BUILD_DIR", SOURCE_DIR / "build" / "win32"))
NATIVE_DIR = Path(os.environ.get("CW_NATIVE_BUILD_DIR", SOURCE_DIR / "build" / "native"))
CWBUILD = Path(os.environ.get("CW_CWBUILD", NATIVE_DIR / "cwbuild"))
SETUP_EXE = Path(os.environ.get("CW_SETUP_EXE") or WIN32_DIR / "setup.exe")
# The test build of setup.exe: the same program with the wizard's test kit hooks (its page marker
# for "waitpage" and "walk", the hold of the Next that would install), which the one that ships lacks.
TEST_SETUP_EXE = WIN32_DIR / "setup.exe"
# The uninstaller setup places for uninstallable setups: setup.exe itself, copied.
UNINSTALLER_EXE = SETUP_EXE
CWTK_EXE = WIN32_DIR / "cwtk.exe"
WORK_ROOT = NATIVE_DIR / "e2e-work"
# The exit code of a program that the watcher's killat step ended.
KILLED_EXIT_CODE = 99


@contextmanager
def win64_prefix():
    """Runs the block's Wine calls (setup.exe, the watcher, reg, ...) in the 64-bit prefix that
    scripts/wine-run keeps beside the 32-bit one, with its own server and display; the prefix is
    made on its first use (that takes a while)."""
    own = ("WINEPREFIX", "WINEARCH", "DISPLAY", "CW_WINE_STATE", "CW_WINE_ARCH", "CW_WINE64_STATE")
    env = {k: v for k, v in os.environ.items() if k not in own}
    env["CW_WINE_ARCH"] = "win64"
    r = subprocess.run([str(SOURCE_DIR / "scripts" / "wine-run"), "--env"], env=env, capture_output=True,
                       text=True, stdin=subprocess.DEVNULL, timeout=600)
    assert r.returncode == 0, r.stderr
    saved = {k: os.environ.get(k) for k in own}
    os.environ.update(line.split("=", 1) for line in r.stdout.splitlines() if "=" in line)
    try:
        yield Path(os.environ["WINEPREFIX"])
    finally:
        for k, v in saved.items():
            if v is None:
                os.environ.pop(k, None)
            else:
                os.environ[k] = v


def winpath(path) -> str:
    """The Windows name of a host path (Wine maps the host's root to drive Z:)."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def work_dir(name: str) -> Path:
    """A fresh directory for one test."""
    d = WORK_ROOT / name
    if d.exists():
        shutil.rmtree(d)
    d.mkdir(parents=True)
    return d


def cwbuild(description: dict, out_dir: Path, *args, base_dir: Path | None = None) -> subprocess.CompletedProcess:
    """Writes the description next to its sources and builds it into out_dir. A description that
    cwbuild accepts must pass the published schema too, so an editor never marks it as wrong."""
    base = base_dir or out_dir.parent
    desc = base / f"{out_dir.name}.json"
    desc.write_text(json.dumps(description, indent=1))
    result = subprocess.run([str(CWBUILD), *args, str(desc), "-o", str(out_dir)],
                            capture_output=True, text=True, stdin=subprocess.DEVNULL)
    if result.returncode == 0:
        problems = schema_problems(description)
        assert not problems, f"{desc}: cwbuild accepts it, the schema does not: {problems}"
    return result


_schema_validator = None


def schema_problems(description: dict) -> list:
    """What docs/description.schema.json says is wrong with a description (empty: nothing)."""
    global _schema_validator
    if _schema_validator is None:
        import jsonschema  # Debian's python3-jsonschema, installed by scripts/install-deps.sh
        schema = json.loads((SOURCE_DIR / "docs" / "description.schema.json").read_text())
        _schema_validator = jsonschema.Draft7Validator(schema)
    return sorted(f"{'/'.join(map(str, e.absolute_path))}: {e.message}"
                  for e in _schema_validator.iter_errors(description))


def source_files(description: dict, base: Path) -> list:
    """(TargetName, source file) of every user file with a Source, a wildcard entry's files found
    as cwbuild finds them (letter case ignored, Excludes by name; enough for the descriptions of
    the tests and benchmarks)."""
    files = []
    for entry in description.get("Files", []):
        if "Source" not in entry or entry.get("FileKind", "userfile") != "userfile":
            continue
        source = entry["Source"].replace("\\", "/")
        folder, _, pattern = source.rpartition("/")
        if not any(c in pattern for c in "*?"):
            files.append((entry["TargetName"], base / source))
            continue
        root = base / folder
        found = root.rglob("*") if entry.get("Recurse") else root.glob("*")
        excludes = [e.lower() for e in entry.get("Excludes", [])]
        for path in sorted(p for p in found if p.is_file()):
            if fnmatch.fnmatch(path.name.lower(), pattern.lower()) and \
                    not any(fnmatch.fnmatch(path.name.lower(), e) for e in excludes):
                relative = str(path.relative_to(root)).replace("/", "\\")
                files.append((entry["DestDir"].rstrip("\\") + "\\" + relative, path))
    return files


def build_setup(description: dict, out_dir: Path, *args, base_dir: Path | None = None) -> Path:
    r = cwbuild(description, out_dir, *args, base_dir=base_dir)
    assert r.returncode == 0, f"cwbuild failed:\n{r.stdout}\n{r.stderr}"
    return out_dir


@dataclass
class Box:
    caption: str
    text: str
    buttons: list
    clicked: str = ""
    default: str = ""  # the button Enter would press


@dataclass
class RunResult:
    boxes: list = field(default_factory=list)
    exit_code: int | None = None
    unexpected: Box | None = None
    timed_out: bool = False
    open_boxes: list = field(default_factory=list)
    unused_expectations: int = 0
    windows: list = field(default_factory=list)   # (class, caption) of each window shown
    texts: dict = field(default_factory=dict)     # control name -> control dict, from text steps
    controls: list = field(default_factory=list)  # control lists printed by controls steps
    items: list = field(default_factory=list)     # (name, items) printed by items steps, in order
    events: list = field(default_factory=list)    # text, controls and focus events in their order
    pages: list = field(default_factory=list)     # page events of a walk step: page, file, window, controls
    step_failure: dict | None = None
    waiting_step: str = ""  # the step still waited for at a timeout
    foreground: str = ""  # the window in front at a timeout (whose, when not the program's)
    raw: str = ""

    def check(self):
        """Fails with what the program showed when it did not end normally."""
        assert self.unexpected is None, f"unexpected message box: {self.unexpected}"
        assert self.step_failure is None, f"step failed: {self.step_failure}"
        assert not self.timed_out, (f"setup did not end; open boxes: {self.open_boxes}; "
                                    f"waiting for step: {self.waiting_step!r}; in front: {self.foreground}")
        assert self.exit_code is not None, f"no exit reported:\n{self.raw}"
        return self


def _box(d: dict, clicked: str = "") -> Box:
    return Box(d["caption"], d["text"], d["buttons"], clicked, d.get("default", ""))


def run_program(program: Path, args=(), expect=(), timeout=60, cmdline: str | None = None,
                cwd: Path | None = None, env: dict | None = None, steps=(),
                host_env: dict | None = None, descendants: bool = False) -> RunResult:
    """Runs a Windows program under the watcher. expect is a list of (text, button): each box
    shown must contain the next text ("*" = any) and is answered with that button. steps are
    the actions of a scripted user, done in order ("window TWizardForm", "click NextButton",
    "text StatusLabel", "box TEXT=BUTTON", ...; see tools/testkit/cwtk.cpp). host_env is added
    to the environment of the Wine process itself (for Wine's own settings such as
    WINEDLLOVERRIDES, which the program inherits). With descendants the boxes of the processes
    the program starts are answered too (a single file's setup.exe)."""
    cmd = ["wine", str(CWTK_EXE), "run", "--timeout", str(timeout)]
    if descendants:
        cmd += ["--descendants"]
    if cwd:
        cmd += ["--cwd", winpath(cwd)]
    for name, value in (env or {}).items():
        cmd += ["--env", f"{name}={value}"]
    for text, button in expect:
        cmd += ["--expect", f"{text}={button}"]
    for step in steps:
        cmd += ["--step", step]
    if cmdline is not None:
        cmd += ["--cmdline", cmdline]
    else:
        cmd += ["--", winpath(program), *args]
    # Output goes through files, not pipes: Wine's own background processes may inherit a pipe
    # and keep it open long after the program ended.
    with tempfile.TemporaryFile() as out_f, tempfile.TemporaryFile() as err_f:
        subprocess.run(cmd, stdout=out_f, stderr=err_f, stdin=subprocess.DEVNULL, timeout=timeout + 60,
                       env={**os.environ, **host_env} if host_env else None)
        out_f.seek(0)
        err_f.seek(0)
        # The test kit speaks UTF-8 (its manifest's code page), Wine's own messages the host's.
        out = out_f.read().decode("utf-8", errors="replace")
        err = err_f.read().decode("utf-8", errors="replace")
    result = RunResult(raw=out + err)
    for line in out.splitlines():
        if not line.startswith("{"):
            continue
        ev = json.loads(line)
        kind = ev["event"]
        if kind == "box":
            result.boxes.append(_box(ev["box"], ev["clicked"]))
        elif kind == "unexpected":
            result.unexpected = _box(ev["box"])
        elif kind == "timeout":
            result.timed_out = True
            result.open_boxes = [_box(b) for b in ev["open"]]
            result.waiting_step = ev.get("step", "")
            front = ev.get("foreground")
            result.foreground = (f"{front['class']} {front['caption']!r}"
                                 f"{'' if ev.get('foreground_is_program') else ' of another program'}"
                                 if front else "nothing")
        elif kind == "exit":
            result.exit_code = ev["code"]
            result.unused_expectations = ev["unused_expectations"]
        elif kind == "window":
            result.windows.append((ev["window"]["class"], ev["window"]["caption"]))
        elif kind == "text":
            result.texts[ev["name"]] = ev["control"]
            result.events.append(ev)
        elif kind == "focus":
            result.events.append(ev)
        elif kind == "controls":
            result.controls.append(ev["controls"])
            result.events.append(ev)
        elif kind == "items":
            result.items.append((ev["name"], ev["items"]))
        elif kind == "page":
            result.pages.append(ev)
        elif kind == "step-failed":
            result.step_failure = ev
        elif kind == "error":
            raise RuntimeError(ev["text"])
    return result


def install_program(setup_dir: Path, program: Path = SETUP_EXE) -> Path:
    """Copies setup.exe next to the setup data, as an author ships it (TEST_SETUP_EXE for steps
    that follow the wizard's pages)."""
    target = setup_dir / "setup.exe"
    shutil.copyfile(program, target)
    return target


def needs_test_hooks(steps) -> bool:
    """Steps that read the wizard's page marker run on the test build."""
    return any(step.split(" ")[0] in ("waitpage", "walk") for step in steps)


def run_setup(setup_dir: Path, *args, expect=(), timeout=60, steps=()) -> RunResult:
    exe = setup_dir / "setup.exe"
    if not exe.exists():
        install_program(setup_dir, TEST_SETUP_EXE if needs_test_hooks(steps) else SETUP_EXE)
    return run_program(exe, args, expect, timeout, steps=steps)


# ---- Compressed blocks, for tests that corrupt real setup data in precise ways ----

CHUNK = 4096


def read_block(data: bytes, pos: int):
    """Returns (payload bytes as stored, compressed?, end position) of the block at pos."""
    crc, csize, ssize = struct.unpack_from("<Iii", data, pos)
    n = ssize if csize == -1 else csize
    out = bytearray()
    p = pos + 12
    left = n
    while left > 0:
        k = min(left, CHUNK)
        out += data[p + 4:p + 4 + k]
        p += 4 + k
        left -= k
    return bytes(out), csize != -1, p


def make_block(payload: bytes, compressed: bool) -> bytes:
    sizes = struct.pack("<ii", len(payload), 0) if compressed else struct.pack("<ii", -1, len(payload))
    out = bytearray(struct.pack("<I", zlib.crc32(sizes)) + sizes)
    for i in range(0, len(payload), CHUNK):
        chunk = payload[i:i + CHUNK]
        out += struct.pack("<I", zlib.crc32(chunk)) + chunk
    return bytes(out)


# ---- Snapshots of the machine, for rollback and "what changed" checks ----

def registry_export(key: str, view: str = "") -> dict:
    """Every subkey of key (e.g. "HKCU\\Software\\CwTest") with its set of value lines, as
    Wine's registry holds them now; empty when the key does not exist. view "32" or "64" reads
    that view of a 64-bit prefix's registry (without one: the 32-bit view there)."""
    with tempfile.TemporaryDirectory() as d:
        out = Path(d) / "export.reg"
        subprocess.run(["wine", "reg", "export", key, winpath(out), "/y", *([f"/reg:{view}"] if view else [])],
                       capture_output=True, stdin=subprocess.DEVNULL)
        if not out.exists():
            return {}
        text = out.read_bytes().decode("utf-16", errors="replace")
    keys, current = {}, None
    for line in text.splitlines():
        if line.startswith("[") and line.endswith("]"):
            current = line[1:-1]
            keys[current] = set()
        elif current is not None and line.strip():
            keys[current].add(line)
    return keys


def file_tree(root: Path) -> dict:
    """Every file and directory below root with its size and contents' checksum."""
    tree = {}
    if not root.exists():
        return tree
    for p in sorted(root.rglob("*")):
        rel = str(p.relative_to(root))
        tree[rel] = ("dir",) if p.is_dir() else ("file", p.stat().st_size, zlib.crc32(p.read_bytes()))
    return tree


def snapshot(dirs=(), keys=(), views=("",)) -> dict:
    """A comparable picture of some directories and registry keys (of each of the registry's
    views given: ("32", "64") reads both of a 64-bit prefix)."""
    return {"dirs": {str(d): file_tree(Path(d)) for d in dirs},
            "keys": {(k, v): registry_export(k, v) for k in keys for v in views}}


def read_link(path: Path) -> dict:
    """A shell link's target, arguments, folder, icon ... as cwlink.exe reads them."""
    r = subprocess.run(["wine", str(WIN32_DIR / "cwlink.exe"), winpath(path)], capture_output=True,
                       text=True, stdin=subprocess.DEVNULL)
    assert r.returncode == 0, r.stderr
    return json.loads(r.stdout.strip().splitlines()[-1])


# ---- Files in use and the delayed moves of the next restart ----

class HeldFile:
    """Keeps a file open from another Windows process until the block ends: shared with nobody,
    or with share_read, readable by others but not writable."""

    def __init__(self, path: Path, share_read=False, host_env: dict | None = None):
        self.path = path
        self.marker = path.parent / (path.name + ".held")
        self.share_read = share_read
        self.env = {**os.environ, **host_env} if host_env else None  # another Wine prefix's, say

    def __enter__(self):
        holder = WIN32_DIR / "fixtures" / "cwfix_hold.exe"
        args = ["wine", str(holder), winpath(self.path), winpath(self.marker)] + (["read"] if self.share_read else [])
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, env=self.env)
        for _ in range(600):
            if self.marker.exists():
                return self
            time.sleep(0.05)
        raise RuntimeError("the file could not be held open")

    def __exit__(self, *exc):
        self.marker.unlink()
        self.process.wait(timeout=60)


def _wine_reg(*args) -> str:
    r = subprocess.run(["wine", "reg", *args], capture_output=True, stdin=subprocess.DEVNULL)
    return r.stdout.decode("cp1252", errors="replace")


SESSION_MANAGER = r"HKLM\System\CurrentControlSet\Control\Session Manager"
PENDING_VALUE = "PendingFileRenameOperations"


def _pending_strings() -> list:
    """The value's strings exactly as stored; an empty string is a deletion's target. (Read from
    an export, because "reg query" and "reg add" drop empty strings of a multi-string.)"""
    with tempfile.TemporaryDirectory() as d:
        out = Path(d) / "session.reg"
        subprocess.run(["wine", "reg", "export", SESSION_MANAGER, winpath(out), "/y"], capture_output=True,
                       stdin=subprocess.DEVNULL)
        text = out.read_bytes().decode("utf-16", errors="replace") if out.exists() else ""
    own_values = text.split("\r\n\r\n[", 2)[1] if text.count("\r\n\r\n[") else ""
    start = own_values.find(f'"{PENDING_VALUE}"=hex(7):')
    if start < 0:
        return []
    hex_text = own_values[start:].split(":", 1)[1].split("\r\n\r\n")[0]
    lines, joined = hex_text.split("\r\n"), ""
    for line in lines:
        joined += line.strip().rstrip("\\")
        if not line.rstrip().endswith("\\"):
            break
    data = bytes(int(b, 16) for b in joined.split(",") if b).decode("utf-16-le")
    if data.endswith("\0\0"):
        data = data[:-1]  # the list's own terminator
    return data.split("\0")[:-1]


def _set_pending_strings(items: list):
    if not items:
        _wine_reg("delete", SESSION_MANAGER, "/v", PENDING_VALUE, "/f")
        return
    data = ("".join(s + "\0" for s in items) + "\0").encode("utf-16-le")
    key = "HKEY_LOCAL_MACHINE" + SESSION_MANAGER[len("HKLM"):]
    text = (f"Windows Registry Editor Version 5.00\r\n\r\n[{key}]\r\n"
            f'"{PENDING_VALUE}"=hex(7):{",".join(f"{b:02x}" for b in data)}\r\n')
    with tempfile.TemporaryDirectory() as d:
        reg = Path(d) / "pending.reg"
        reg.write_bytes(b"\xff\xfe" + text.encode("utf-16-le"))
        subprocess.run(["wine", "reg", "import", winpath(reg)], capture_output=True, stdin=subprocess.DEVNULL)


def pending_renames() -> list:
    """The delayed moves as (source, target) pairs; a target of "" deletes the source."""
    items = _pending_strings()
    return list(zip(items[0::2], items[1::2]))


def forget_pending_renames(folder: Path):
    """Drops the delayed moves of files in folder, so that the prefix's next start leaves them."""
    forget_pending_renames_of(winpath(folder))


def forget_pending_renames_of(source_part: str):
    """Drops the delayed moves whose source contains source_part (letter case ignored)."""
    kept = [p for p in pending_renames() if source_part.lower() not in p[0].lower()]
    _set_pending_strings([x for pair in kept for x in pair])


def pe_manifest(program: Path) -> str:
    """The manifest a 32-bit program carries (resource type 24, the process's one, id 1), read
    from its resource section; "" when it has none."""
    import struct
    data = program.read_bytes()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    rsrc_rva, rsrc_size = struct.unpack_from("<II", data, optional + 96 + 2 * 8)
    if not rsrc_size:
        return ""

    def offset(rva):
        for i in range(sections):
            size, address, raw_size, raw = struct.unpack_from("<IIII", data, optional + optional_size + i * 40 + 8)
            if address <= rva < address + max(size, raw_size):
                return raw + rva - address
        raise ValueError(f"{program}: RVA {rva:#x} outside the sections")

    base = offset(rsrc_rva)

    def entry(directory, wanted):
        named, ids = struct.unpack_from("<HH", data, base + directory + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", data, base + directory + 16 + i * 8)
            if wanted is None or name == wanted:
                return target
        return None

    level = 0
    for wanted in (24, 1, None):  # type, id, the first language
        target = entry(level, wanted)
        if target is None:
            return ""
        level = target & 0x7FFFFFFF
    rva, size = struct.unpack_from("<II", data, base + level)
    start = offset(rva)
    return data[start:start + size].decode("utf-8")

