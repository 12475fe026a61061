#!/usr/bin/env python3
"""Checks the include structure of src/.

Each folder under src/ is a layer. A file may include headers of its own folder and of the
folders below it, never of a folder above. The order, lowest first:

    base       exceptions, byte streams, little-endian integers
    pascal     the Pascal script interpreter
    setupdata  the setup data container, its records and messages
    common     the run state, constants, utilities, version checks, entry selection
    forms      the form layer over Win32 windows
    install    the install engine and the uninstall log
    script     the script host and the support functions
    wizard     the wizard's choice model and texts; the wizard form (win/)
    main       the main window and the step machine
    uninstall  the uninstaller's run (setup.exe is also the uninstaller)
    startup    the program entry, startup and shutdown
    loader     the loader and the registration program

Code that calls Windows lives in a win/ subfolder or in a folder that exists only on Windows
(main, forms, loader); everything else is the portable core, which must include none of it.

Exits 1 and lists every offending include; a folder missing from the order is an error too.
"""
import pathlib
import re
import sys

LAYERS = ["base", "pascal", "setupdata", "common", "forms", "install", "script", "wizard", "main",
          "uninstall", "startup", "loader"]
WINDOWS_ONLY = {"main", "forms", "loader"}

# Includes allowed for now, as (including file, included header) relative to src/. None are left.
TEMPORARY_EXCEPTIONS = set()

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
WINDOWS_HEADERS = re.compile(r"^(windows|winuser|winbase|winreg|shlobj|shellapi|objbase|ole2|"
                             r"commctrl|commdlg|richedit|ddeml|wincrypt|winnls|wtypes)\.h$", re.I)


def is_windows_code(rel):
    parts = rel.parts
    return parts[0] in WINDOWS_ONLY or "win" in parts[1:-1]


def check(src):
    problems = []
    excepted = set()
    rank = {name: i for i, name in enumerate(LAYERS)}
    for folder in sorted(p.name for p in src.iterdir() if p.is_dir()):
        if folder not in rank:
            problems.append(f"src/{folder}/: not in the layer order of scripts/check-layers.py")
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp", ".def"))
    for path in files:
        rel = path.relative_to(src)
        layer = rel.parts[0]
        if layer not in rank:
            continue
        windows = is_windows_code(rel)
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, name = m.groups()
            where = f"src/{rel}:{number}: {name}"
            if kind == "<":
                if not windows and WINDOWS_HEADERS.match(name):
                    problems.append(f"{where}: portable code includes a Windows header")
                continue
            target = pathlib.PurePosixPath(name)
            if target.parts[0] not in rank:
                continue  # a file of the same folder, named without its folder
            if (str(rel), name) in TEMPORARY_EXCEPTIONS:
                excepted.add((str(rel), name))
                continue
            if rank[target.parts[0]] > rank[layer]:
                problems.append(f"{where}: {layer} includes {target.parts[0]}, a higher layer")
            elif not windows and is_windows_code(target):
                problems.append(f"{where}: portable code includes Windows code")
    for file, name in sorted(TEMPORARY_EXCEPTIONS - excepted):
        problems.append(f"src/{file}: no longer includes {name}: remove it from the exceptions")
    return problems


def main():
    src = pathlib.Path(__file__).resolve().parent.parent / "src"
    problems = check(src)
    for p in problems:
        print(p)
    if problems:
        print(f"layer check: {len(problems)} include(s) against the layer order")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
