#!/usr/bin/env python3
"""Real-payload benchmark: an application of today's size, built and installed by cwbuild and by
its peers, in one run.

The payload is what the machine has: the Windows DLLs over 1 MB that ship with Wine, a few of
Wine's Windows programs and the Python standard library tree (about 1,500 files, 450 MB). It is
built by
  cwbuild zlib    cwbuild --single-file, "Compression": "zlib" (each file on its own)
  cwbuild zstd    cwbuild --single-file, the default (zstd solid blocks)
  nsis zlib       makensis (Debian's nsis, a black box), SetCompressor zlib
  nsis lzma       makensis, SetCompressor /SOLID lzma
  msi             wixl (Debian's wixl), installed by msiexec
and the script prints each one's build time (median of --build-runs), output size, and the
install (/VERYSILENT, /S, /qn) and uninstall times under Wine, medians of --runs alternating
rounds (each round installs and uninstalls with every program, in a rotated order, so that the
load of a shared machine falls on all of them alike). The first install of each is compared with
the payload, and every uninstall must leave nothing. Then the aims, reported, never asserted:
output <= 1.0x NSIS solid LZMA's, install <= 0.5x NSIS solid LZMA's and <= NSIS zlib's, build
<= 0.5x makensis zlib's.

    scripts/wine-run --python bench/real_payload_bench.py [--runs N] [--build-runs N] [--keep] [--reuse]

The work folder is build/native/bench-real-payload (removed at the end unless --keep).
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from install_bench import SOURCE_DIR, Timer, build_msi, build_nsis, setup_cmd, winpath  # noqa: E402

WINE_DLLS = Path("/usr/lib/i386-linux-gnu/wine/i386-windows")
PROGRAMS = ["wordpad.exe", "winecfg.exe", "explorer.exe"]


def python_tree() -> Path:
    return Path(f"/usr/lib/python{sys.version_info.major}.{sys.version_info.minor}")


def payload() -> dict:
    """Installed name (with / between folders) -> source file."""
    files = {}
    for dll in sorted(WINE_DLLS.glob("*.dll")):
        if dll.stat().st_size > 1 << 20:
            files[f"wine/{dll.name}"] = dll
    for name in PROGRAMS:
        files[f"programs/{name}"] = WINE_DLLS / name
    tree = python_tree()
    for path in sorted(tree.rglob("*")):
        if path.is_file() and not path.is_symlink():
            files["python/" + path.relative_to(tree).as_posix()] = path
    return files


def elapsed(build) -> tuple:
    start = time.perf_counter()
    result = build()
    return time.perf_counter() - start, result


def build_cwbuild(work: Path, files: dict, compression: str, args) -> Path:
    name = f"cw-{compression}"
    desc = {
        "Setup": {"ProductName": "Real Bench", "ProductIdent": "Real Bench " + compression,
                  "DefaultInstallDir": "{pf}\\Real Bench", "Compression": compression,
                  "Options": ["hfCreateProductDir", "hfUninstallable"]},
        "Files": [{"Source": str(src), "TargetName": "{app}\\" + n.replace("/", "\\")} for n, src in files.items()],
    }
    (work / f"{name}.json").write_text(json.dumps(desc))
    out = work / f"{name}.exe"
    subprocess.run([str(args.native / "cwbuild"), str(work / f"{name}.json"), "--single-file", str(out),
                    "--setup-program", str(args.ship / "setup.exe"), "--loader-program", str(args.ship / "cwloader.exe"),
                    "--uninstaller", str(args.ship / "unins.exe")],
                   check=True, stdout=subprocess.DEVNULL)
    return out


class Peer:
    """One way of building and installing the payload."""

    def __init__(self, name, build, install, uninstall):
        self.name, self.build, self.install, self.uninstall = name, build, install, uninstall
        self.build_times, self.install_times, self.uninstall_times = [], [], []
        self.output = None
        self.left = 0  # files an uninstall left behind, over all rounds

    def size(self) -> int:
        return self.output.stat().st_size


def median(values) -> float:
    return statistics.median(values)


def verify(dest: Path, files: dict, name: str):
    for rel, src in files.items():
        path = dest / rel
        if not path.is_file() or path.stat().st_size != src.stat().st_size or path.read_bytes() != src.read_bytes():
            raise RuntimeError(f"{name}: {path} differs from {src}")


def leftovers(dest: Path) -> list:
    """Files an uninstall left; NSIS's uninstaller, run in place, cannot delete its own file."""
    return [p for p in dest.rglob("*") if p.is_file() and p.name != "uninst.exe"] if dest.exists() else []


def left_after(path: Path, seconds: float) -> int:
    """How many files are still there once the uninstall has had Seconds to finish."""
    deadline = time.monotonic() + seconds
    while leftovers(path) and time.monotonic() < deadline:
        time.sleep(0.05)
    return len(leftovers(path))


def make_peers(work: Path, files: dict, args) -> list:
    source = lambda n: str(files[n])  # noqa: E731
    peers = []
    for compression in ("zlib", "zstd"):
        def install(dest, c=compression):
            return ["wine", work / f"cw-{c}.exe", "/VerySilent", "/NoRestart", f"/DIR={winpath(dest)}"]
        peers.append(Peer(f"cwbuild {compression}", lambda c=compression: build_cwbuild(work, files, c, args), install,
                          lambda dest: ["wine", dest / "unins000.exe", "/VERYSILENT"]))
    if shutil.which("makensis"):
        for label, compressor in (("zlib", "zlib"), ("lzma", "/SOLID lzma")):
            name = f"nsis-{label}.exe"
            peers.append(Peer(f"nsis {label}",
                              lambda c=compressor, n=name: build_nsis(work, files, source, c, True, n),
                              lambda dest, n=name: ["wine", work / n, "/S", f"/D={winpath(dest)}"],
                              lambda dest: ["wine", dest / "uninst.exe", "/S", f"_?={winpath(dest)}"]))
    if shutil.which("wixl"):
        package = winpath(work / "bench.msi")
        # wixl takes only sources named relative to its folder.
        relative = lambda n: os.path.relpath(files[n], work)  # noqa: E731
        peers.append(Peer("msi", lambda: build_msi(work, files, relative),
                          lambda dest: ["wine", "msiexec", "/qn", "/i", package, f"TARGETDIR={winpath(dest)}"],
                          lambda dest: ["wine", "msiexec", "/qn", "/x", package]))
    return peers


def run_rounds(peers, files, work, args):
    for r in range(args.runs):
        order = peers[r % len(peers):] + peers[:r % len(peers)]
        for p in order:
            dest = work / ("installed-" + p.name.replace(" ", "-"))
            shutil.rmtree(dest, ignore_errors=True)
            seconds, _ = args.timer.run(p.install(dest))
            p.install_times.append(seconds)
            if r == 0:
                verify(dest, files, p.name)
            seconds, _ = args.timer.run(p.uninstall(dest))
            p.uninstall_times.append(seconds)
            # Our uninstaller's copy deletes the uninstaller after its process has ended (not timed).
            p.left += left_after(dest, 60 if p.name.startswith("cwbuild") else 0)
            shutil.rmtree(dest, ignore_errors=True)


def report(peers, files, args):
    total = sum(src.stat().st_size for src in files.values())
    print(f"\nPayload: {len(files)} files, {total / 1e6:.1f} MB; {args.runs} rounds, builds the median of "
          f"{args.build_runs}; {os.cpu_count()} cores (a shared machine: other work ran beside it)")
    print("\n| | build | output | install | uninstall | files left by the uninstalls |")
    print("|---|---|---|---|---|---|")
    for p in peers:
        print(f"| {p.name} | {median(p.build_times):.1f} s | {p.size() / 1e6:.1f} MB | "
              f"{median(p.install_times):.2f} s ({min(p.install_times):.2f}-{max(p.install_times):.2f}) | "
              f"{median(p.uninstall_times):.2f} s | {p.left} |")
    by = {p.name: p for p in peers}
    ours = by["cwbuild zstd"]
    print("\nAims (reported, not asserted):")
    if "nsis lzma" in by and "nsis zlib" in by:
        lz, zl = by["nsis lzma"], by["nsis zlib"]
        aims = [
            ("output <= 1.0x NSIS solid LZMA", ours.size() / lz.size(), 1.0),
            ("install <= 0.5x NSIS solid LZMA", median(ours.install_times) / median(lz.install_times), 0.5),
            ("install <= 1.0x NSIS zlib", median(ours.install_times) / median(zl.install_times), 1.0),
            ("build <= 0.5x makensis zlib", median(ours.build_times) / median(zl.build_times), 0.5),
        ]
        for text, ratio, aim in aims:
            print(f"  {text:34} {ratio:5.2f}x  {'met' if ratio <= aim else 'missed'}")


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--native", type=Path, default=Path(os.environ.get("CW_NATIVE_BUILD_DIR", SOURCE_DIR / "build" / "native")))
    p.add_argument("--ship", type=Path, default=SOURCE_DIR / "build" / "win32-ship",
                   help="the shipping programs (setup.exe, cwloader.exe, unins.exe)")
    p.add_argument("--runs", type=int, default=5, help="install and uninstall rounds; medians are printed")
    p.add_argument("--build-runs", type=int, default=1, help="builds of each; the median is printed")
    p.add_argument("--keep", action="store_true")
    p.add_argument("--reuse", action="store_true",
                   help="take the installers and build times of the last run kept with --keep instead of building")
    args = p.parse_args()
    args.timer = Timer(None)
    work = args.native / "bench-real-payload"
    builds = work / "builds.json"
    if not (args.reuse and builds.exists()):
        shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True, exist_ok=True)
    files = payload()
    peers = make_peers(work, files, args)
    if args.reuse and builds.exists():
        kept = json.loads(builds.read_text())
        for peer in peers:
            peer.build_times, peer.output = kept[peer.name]["times"], Path(kept[peer.name]["output"])
    else:
        for r in range(args.build_runs):
            for peer in peers[r % len(peers):] + peers[:r % len(peers)]:
                seconds, peer.output = elapsed(peer.build)
                peer.build_times.append(seconds)
                print(f"built {peer.name} in {seconds:.1f} s: {peer.size() / 1e6:.1f} MB", flush=True)
        builds.write_text(json.dumps({p.name: {"times": p.build_times, "output": str(p.output)} for p in peers}))
    run_rounds(peers, files, work, args)
    report(peers, files, args)
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
