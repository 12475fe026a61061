#!/usr/bin/env python3
"""Install benchmark: setup.exe against the machine's limit and against NSIS, in one run.

Every payload is installed by these programs, run in alternating rounds (each round runs every
program once, in a rotated order) so that the load of a shared machine falls on all of them alike:
  setup       setup.exe /VERYSILENT, from setup data built by cwbuild (zstd solid blocks, the
              default)
  setup-zlib  the same from a per-file zlib build ("Compression": "zlib")
  limit       tests/fixtures/InflateWrite.cpp: reads each compressed record, inflates it and
              writes the file; the least a Win32 program must do for the payload
  limit+temp  the limit writing each file to a new temporary file beside its destination and
              renaming it into place through the open handle: the operations setup.exe must make
              to keep an existing file intact until its replacement is complete
  nsis        an NSIS installer of the same files (makensis of Debian's nsis package, zlib, run
              as a black box with /S)
  msi         on the big payload, a Windows Installer package of the same files (wixl of Debian's
              wixl package, installed by msiexec /qn) when wixl is there

Payloads: big (20 files of 10 MiB), many (5,000 files of 2-20 KiB in 50 folders) and an empty
setup (no files; the limit is then a program that does nothing). Prints the median wall time of
each program, its spread (lowest-highest), the ratios, and the peak memory (VmHWM of the started
Wine process) of setup.exe and NSIS.

Then an ablation on the many payload: the limit with each per-file operation of setup.exe added
alone, to show what each costs and what remains; and the time per file of setup.exe and the
limit+temp at 1,000 and 10,000 files (100 a folder), which should be the same.

Run inside the project's Wine environment, when the machine is quiet if possible:
    scripts/wine-run --python bench/install_bench.py [--runs N] [--quick] [--only NAME]
                                                     [--cpus LIST] [--keep]
--quick makes 3 rounds and leaves out the time-per-file check; --cpus runs every program
pinned to the given processors (taskset -c LIST).
"""

import argparse
import hashlib
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import zlib
from pathlib import Path

SOURCE_DIR = Path(__file__).resolve().parents[1]


def winpath(path: Path) -> str:
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def content(rng: random.Random, size: int) -> bytes:
    """Compressible about 2:1: each 4 KiB holds 2 KiB of noise and 2 KiB of a repeated phrase."""
    out = bytearray()
    phrase = b"the quick brown fox installs the lazy dog " * 50
    while len(out) < size:
        out += rng.randbytes(2048) + phrase[:2048]
    return bytes(out[:size])


def large_files(rng):
    return {f"big/file{i:02}.bin": content(rng, 10 << 20) for i in range(20)}


def small_files(rng, count, folders):
    return {f"dir{i % folders:03}/file{i:05}.dat": content(rng, rng.randint(2048, 20480)) for i in range(count)}


# ---- building the installers ----

def make_payload(folder: Path, files: dict) -> None:
    for name, data in files.items():
        path = folder / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)


def build_ours(work: Path, files: dict, args, compression="zstd", name="setup") -> Path:
    desc = {
        "Setup": {"ProductName": "Bench", "ProductIdent": "Bench", "DefaultInstallDir": "{pf}\\Bench",
                  "Options": ["hfCreateProductDir"], "Compression": compression},
        "Files": [{"Source": f"src/{n}", "TargetName": "{app}\\" + n.replace("/", "\\")} for n in files],
    }
    (work / f"{name}.json").write_text(json.dumps(desc))
    out = work / name
    subprocess.run([str(args.native / "cwbuild"), str(work / f"{name}.json"), "-o", str(out)], check=True,
                   stdout=subprocess.DEVNULL)
    shutil.copyfile(args.setup_exe, out / "setup.exe")
    return out


def record_list(setup: Path, files: dict, dest: Path) -> Path:
    """The limit program's input: where each file's record is and where it goes. Records are
    matched to files by their contents."""
    by_digest = {hashlib.sha1(data).digest(): name for name, data in files.items()}
    lines = []
    for slice_file in sorted(setup.glob("*-*.bin")):
        blob = slice_file.read_bytes()
        pos = 12
        while pos + 4 <= len(blob) and blob[pos:pos + 4] == b"zlb\x1a":
            d = zlib.decompressobj()
            data = d.decompress(blob[pos + 4:])
            size = len(blob) - (pos + 4) - len(d.unused_data)
            name = by_digest[hashlib.sha1(data).digest()]
            lines.append(f"{winpath(slice_file)}|{pos}|{size}|{winpath(dest / name)}")
            pos += 4 + size
    assert len(lines) == len(files), "records and files do not match"
    path = setup.parent / "records.txt"
    path.write_text("".join(line + "\r\n" for line in lines))
    return path


def nsis_script(files, source_of, compressor, uninstaller, name) -> list:
    """An NSIS script installing files (names with / between folders) under $INSTDIR, the
    sources named by source_of(name); with uninstaller, one that removes the folder again."""
    lines = ['Name "Install Bench"', f'OutFile "{name}"', 'InstallDir "$PROGRAMFILES\\NsisBench"',
             "RequestExecutionLevel user", f"SetCompressor {compressor}", "Section"]
    by_folder = {}
    for n in files:
        by_folder.setdefault(n.rpartition("/")[0], []).append(n)
    for folder in sorted(by_folder):
        path = "$INSTDIR" + ("\\" + folder.replace("/", "\\") if folder else "")
        lines.append(f'SetOutPath "{path}"')
        lines += [f'File "{source_of(n)}"' for n in by_folder[folder]]
    if uninstaller:
        lines += ['WriteUninstaller "$INSTDIR\\uninst.exe"', "SectionEnd", 'Section "Uninstall"',
                  'SetOutPath "$TEMP"', 'RMDir /r "$INSTDIR"']
    lines.append("SectionEnd")
    return lines


def build_nsis(work: Path, files: dict, source_of=lambda n: f"src/{n}", compressor="zlib", uninstaller=False,
               name="nsis-setup.exe") -> Path:
    """makensis (zlib, or e.g. "/SOLID lzma") on nsis_script's script; the installer's path."""
    lines = nsis_script(files, source_of, compressor, uninstaller, name)
    script = work / (name + ".nsi")
    script.write_text("\n".join(lines) + "\n")
    subprocess.run(["makensis", "-V1", script.name], cwd=work, check=True, stdout=subprocess.DEVNULL)
    return work / name


def build_msi(work: Path, files: dict, source_of=lambda n: f"src/{n}") -> Path:
    """A per-machine package with one component per file, installed under TARGETDIR."""
    def ident(prefix, text):
        return prefix + hashlib.sha1(text.encode()).hexdigest()[:20]

    def guid(text):
        h = hashlib.md5(text.encode()).hexdigest().upper()
        return f"{{{h[0:8]}-{h[8:12]}-{h[12:16]}-{h[16:20]}-{h[20:32]}}}"

    # The folder tree: folder path -> its subfolders and files.
    tree = {"": ([], [])}
    for n in sorted(files):
        parts = n.split("/")
        for depth in range(1, len(parts)):
            folder, parent = "/".join(parts[:depth]), "/".join(parts[:depth - 1])
            if folder not in tree:
                tree[folder] = ([], [])
                tree[parent][0].append(folder)
        tree["/".join(parts[:-1])][1].append(n)
    comps = []

    def emit(folder) -> list:
        out = []
        for n in tree[folder][1]:
            cid = ident("C", n)
            out.append(f'<Component Id="{cid}" Guid="{guid(n)}"><File Id="{ident("F", n)}" '
                       f'Name="{n.rpartition("/")[2]}" Source="{source_of(n)}" KeyPath="yes"/></Component>')
            comps.append(cid)
        for sub in tree[folder][0]:
            out.append(f'<Directory Id="{ident("D", sub)}" Name="{sub.rpartition("/")[2]}">')
            out += emit(sub)
            out.append("</Directory>")
        return out

    body = emit("")
    wxs = ['<?xml version="1.0" encoding="utf-8"?>',
           '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">',
           '<Product Id="*" Name="MsiBench" Language="1033" Version="1.0.0" Manufacturer="Bench" '
           'UpgradeCode="{6D1C2B9A-3F4E-4A51-9C8D-2E7F0A1B3C4D}">',
           '<Package InstallerVersion="200" Compressed="yes" InstallScope="perMachine"/>',
           '<Media Id="1" Cabinet="bench.cab" EmbedCab="yes"/>',
           '<Directory Id="TARGETDIR" Name="SourceDir">'] + body + ['</Directory>',
           '<Feature Id="All" Level="1">'] + [f'<ComponentRef Id="{c}"/>' for c in comps] + [
           '</Feature>', '</Product>', '</Wix>']
    (work / "bench.wxs").write_text("\n".join(wxs) + "\n")
    subprocess.run(["wixl", "-o", "bench.msi", "bench.wxs"], cwd=work, check=True, stdout=subprocess.DEVNULL)
    return work / "bench.msi"


# ---- timing ----

# Runs programs and reports their wall time and peak memory. It is a small process of its own,
# started before any payload exists: a child's peak memory counts from the process it was forked
# from, and this script holds the payloads in memory.
TIMER = """
import json, os, subprocess, sys, time
for line in sys.stdin:
    cmd = json.loads(line)
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    print(json.dumps({"seconds": time.perf_counter() - start, "peak_kib": usage.ru_maxrss,
                      "code": os.waitstatus_to_exitcode(status)}), flush=True)
"""


class Timer:
    def __init__(self, cpus):
        self.prefix = ["taskset", "-c", cpus] if cpus else []
        self.proc = subprocess.Popen([sys.executable, "-c", TIMER], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True)

    def run(self, cmd) -> tuple:
        """Wall time (s) and peak resident memory (KiB) of one program run."""
        self.proc.stdin.write(json.dumps(self.prefix + [str(c) for c in cmd]) + "\n")
        self.proc.stdin.flush()
        result = json.loads(self.proc.stdout.readline())
        if result["code"] != 0:
            raise RuntimeError(f"{cmd[1]} failed with exit code {result['code']}")
        return result["seconds"], result["peak_kib"]


class Program:
    """A program timed on a payload; Undo, when given, runs (untimed) after every run."""

    def __init__(self, name, cmd, dest, undo=None):
        self.name, self.cmd, self.dest, self.undo = name, cmd, dest, undo
        self.times, self.peaks = [], []

    @property
    def median(self):
        return statistics.median(self.times)

    def spread(self):
        return f"{min(self.times):.2f}-{max(self.times):.2f}"


def verify(dest: Path, files: dict, name: str) -> None:
    for rel, data in files.items():
        path = dest / rel
        if not path.is_file() or path.read_bytes() != data:
            raise RuntimeError(f"{name}: {path} differs from its source")


def time_programs(programs, files, rounds, timer):
    """Alternating rounds; every program's first run is checked against the payload."""
    for r in range(rounds):
        order = programs[r % len(programs):] + programs[:r % len(programs)]
        for p in order:
            shutil.rmtree(p.dest, ignore_errors=True)
            seconds, peak = timer.run(p.cmd)
            p.times.append(seconds)
            p.peaks.append(peak)
            if r == 0 and files:
                verify(p.dest, files, p.name)
            if p.undo:
                timer.run(p.undo)
            shutil.rmtree(p.dest, ignore_errors=True)


def limit_cmd(args, records, *options):
    return ["wine", args.win32 / "fixtures" / "cwfix_inflate.exe", *options, winpath(records)]


def setup_cmd(setup: Path, dest: Path):
    return ["wine", setup / "setup.exe", "/VerySilent", "/NoRestart", f"/DIR={winpath(dest)}"]


def prepare(label, files, args, with_peers=True):
    """Builds setup data (and the peers' installers) for files in a fresh folder."""
    work = args.work / label
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    make_payload(work / "src", files)
    setup = build_ours(work, files, args)
    # The limit inflates zlib records: a per-file build of the same files gives them.
    records = record_list(build_ours(work, files, args, "zlib", "setup-zlib"), files, work / "limit")
    peers = {}
    if with_peers and args.nsis:
        peers["nsis"] = build_nsis(work, files)
    if with_peers and args.wixl and label == "big":
        peers["msi"] = build_msi(work, files)
    return work, setup, records, peers


# ---- the tables ----

ROWS = []  # (payload, {program name: Program}, files, data size)


def run_payload(label, files, args):
    work, setup, records, peers = prepare(label, files, args)
    programs = [Program("setup", setup_cmd(setup, work / "installed"), work / "installed"),
                Program("setup-zlib", setup_cmd(work / "setup-zlib", work / "installed"), work / "installed"),
                Program("limit", limit_cmd(args, records), work / "limit")]
    if files:
        programs.append(Program("limit+temp", limit_cmd(args, records, "--temp", "--rename-nt"), work / "limit"))
    else:
        # Nothing to install: the limit is a program that starts and ends.
        next(p for p in programs if p.name == "limit").name = "no-op"
    if "nsis" in peers:
        programs.append(Program("nsis", ["wine", peers["nsis"], "/S", f"/D={winpath(work / 'nsis')}"], work / "nsis"))
    if "msi" in peers:
        # The package stays registered after an install: it is removed again before the next.
        msi_dest, package = work / "msi", winpath(peers["msi"])
        programs.append(Program("msi", ["wine", "msiexec", "/qn", "/i", package, f"TARGETDIR={winpath(msi_dest)}"],
                                msi_dest, undo=["wine", "msiexec", "/qn", "/x", package]))
    time_programs(programs, files, args.runs, args.timer)
    by_name = {p.name: p for p in programs}
    data_size = sum(f.stat().st_size for f in setup.iterdir() if f.name != "setup.exe")
    ROWS.append((label, by_name, files, data_size))
    print_payload(label, by_name, files, data_size)
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)


def print_payload(label, by_name, files, data_size):
    total = sum(len(d) for d in files.values())
    print(f"\n{label}: {len(files)} files, {total / (1 << 20):.1f} MiB; setup data {data_size / (1 << 20):.1f} MiB; "
          f"{len(next(iter(by_name.values())).times)} rounds")
    base = by_name.get("limit") or by_name.get("no-op")
    for p in by_name.values():
        peak = max(p.peaks) / 1024
        print(f"  {p.name:11} median {p.median:7.2f} s  ({p.spread()})  {p.median / base.median:5.2f}x {base.name}"
              f"  peak {peak:6.1f} MiB")
    s = by_name["setup"]
    for other in ("setup-zlib", "limit+temp", "nsis", "msi"):
        if other in by_name:
            print(f"  setup / {other}: {s.median / by_name[other].median:.2f}")


def print_summary():
    print("\n| payload | setup.exe /VERYSILENT | setup.exe, zlib data | limit | limit + temp & rename | NSIS /S | MSI (wixl) |")
    print("|---|---|---|---|---|---|---|")
    for label, p, files, _ in ROWS:
        s = p["setup"]
        base = p.get("limit") or p["no-op"]
        z = p["setup-zlib"]
        cells = [f"{s.median:.2f} s ({s.median / base.median:.2f}x limit)",
                 f"{z.median:.2f} s ({z.median / base.median:.2f}x limit)",
                 f"{base.median:.2f} s" + (" (no-op program)" if base.name == "no-op" else "")]
        if "limit+temp" in p:
            t = p["limit+temp"]
            cells.append(f"{t.median:.2f} s (ours {s.median / t.median:.2f}x)")
        else:
            cells.append("-")
        for peer in ("nsis", "msi"):
            cells.append(f"{p[peer].median:.2f} s (ours {s.median / p[peer].median:.2f}x)" if peer in p else "-")
        print(f"| {label}: {len(files)} files | " + " | ".join(cells) + " |")
    print("\nPeak memory (VmHWM of the started Wine process; the aim: setup.exe no higher than NSIS plus "
          "the setup data):")
    for label, p, _, data_size in ROWS:
        if "nsis" in p:
            s, n = max(p["setup"].peaks) / 1024, max(p["nsis"].peaks) / 1024
            print(f"  {label:6} setup.exe {s:6.1f} MiB, NSIS {n:6.1f} MiB + setup data {data_size / (1 << 20):5.1f} MiB"
                  f" = {n + data_size / (1 << 20):6.1f} MiB")


# Each of setup.exe's per-file operations, added alone to the limit.
ABLATION = [
    ("temp file, renamed by name", ["--temp"]),
    ("temp file, renamed through the handle (NtSetInformationFile)", ["--temp", "--rename-nt"]),
    ("temp file, renamed through the handle (SetFileInformationByHandle)", ["--temp", "--rename-setinfo"]),
    ("temp file created by its exact name (no case-insensitive search), renamed through the handle",
     ["--temp", "--temp-exact", "--rename-nt"]),
    ("destination probed first", ["--probe-dest"]),
    ("destination directory probed for every file", ["--probe-dir"]),
    ("file times set", ["--times"]),
    ("full path name asked twice", ["--full-path"]),
    ("all that setup.exe does (handle rename, probe, times, full path)",
     ["--temp", "--rename-nt", "--probe-dest", "--times", "--full-path"]),
]


def run_ablation(files, args):
    work, setup, records, _ = prepare("ablation", files, args, with_peers=False)
    dest = work / "limit"
    programs = [Program("limit", limit_cmd(args, records), dest)]
    programs += [Program(name, limit_cmd(args, records, *options), dest) for name, options in ABLATION]
    programs.append(Program("setup.exe", setup_cmd(setup, work / "installed"), work / "installed"))
    time_programs(programs, files, args.runs, args.timer)
    base = programs[0].median
    print(f"\nAblation on {len(files)} files ({len(programs[0].times)} rounds): the limit plus one operation")
    print("| program | median | spread | over the limit | per file |")
    print("|---|---|---|---|---|")
    for p in programs:
        extra = p.median - base
        print(f"| {p.name} | {p.median:.2f} s | {p.spread()} | {extra:+.2f} s | {extra / len(files) * 1000:+.3f} ms |")
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)


def run_scaling(rng, args):
    """Time per file at 1,000 and 10,000 files, 100 a folder; the empty setup's time is taken off."""
    print("\nTime per file (start-up of an empty run taken off), 100 files a folder:")
    empty = {}
    work, setup, records, _ = prepare("scale-empty", {}, args, with_peers=False)
    programs = [Program("setup", setup_cmd(setup, work / "installed"), work / "installed"),
                Program("limit+temp", limit_cmd(args, records, "--temp", "--rename-nt"), work / "limit")]
    time_programs(programs, {}, args.scale_runs, args.timer)
    empty = {p.name: p.median for p in programs}
    per_file = {}
    for count in (1000, 10000):
        files = small_files(rng, count, count // 100)
        work, setup, records, _ = prepare(f"scale-{count}", files, args, with_peers=False)
        programs = [Program("setup", setup_cmd(setup, work / "installed"), work / "installed"),
                    Program("limit+temp", limit_cmd(args, records, "--temp", "--rename-nt"), work / "limit")]
        time_programs(programs, files, args.scale_runs, args.timer)
        for p in programs:
            per_file[(p.name, count)] = (p.median - empty[p.name]) / count * 1000
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    for name in ("setup", "limit+temp"):
        a, b = per_file[(name, 1000)], per_file[(name, 10000)]
        print(f"  {name:11} {a:.3f} ms at 1,000 files, {b:.3f} ms at 10,000 files (ratio {b / a:.2f}; 1.00 is flat)")


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--native", type=Path, default=Path(os.environ.get("CW_NATIVE_BUILD_DIR", SOURCE_DIR / "build" / "native")))
    p.add_argument("--win32", type=Path, default=Path(os.environ.get("CW_WIN32_BUILD_DIR", SOURCE_DIR / "build" / "win32")))
    p.add_argument("--setup-exe", type=Path, default=None,
                   help="the setup.exe to time (default: the shipping build beside the Windows tree)")
    p.add_argument("--work", type=Path, default=None)
    p.add_argument("--runs", type=int, default=11, help="rounds per payload; medians are printed")
    p.add_argument("--quick", action="store_true", help="3 rounds, no time-per-file check")
    p.add_argument("--only", choices=["big", "many", "empty", "ablation", "scale"], action="append")
    p.add_argument("--cpus", default=None, help="run every program pinned to these processors (taskset -c)")
    p.add_argument("--keep", action="store_true", help="keep the payloads and installers")
    args = p.parse_args()
    if args.quick:
        args.runs = min(args.runs, 3)
    args.scale_runs = max(3, args.runs // 2)
    args.setup_exe = args.setup_exe or args.win32.parent / "win32-ship" / "setup.exe"
    args.work = args.work or args.native / "install-bench"
    args.nsis = shutil.which("makensis") is not None
    args.wixl = shutil.which("wixl") is not None
    if not args.nsis:
        print("makensis not found (Debian package nsis): NSIS is left out", file=sys.stderr)
    args.timer = Timer(args.cpus)
    wanted = set(args.only or ["big", "many", "empty", "ablation"] + ([] if args.quick else ["scale"]))
    rng = random.Random(20240611)

    if "big" in wanted:
        run_payload("big", large_files(rng), args)
    many = small_files(rng, 5000, 50)
    if "many" in wanted:
        run_payload("many", many, args)
    if "empty" in wanted:
        run_payload("empty", {}, args)
    print_summary()
    if "ablation" in wanted:
        run_ablation(many, args)
    if "scale" in wanted:
        run_scaling(rng, args)


if __name__ == "__main__":
    sys.exit(main())
