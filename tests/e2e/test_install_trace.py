"""The optional install trace (/LOG=file): a run whose second file is damaged writes a trace that
names each step, the file that failed with its error, and the undo actions of the rollback; a
successful run traces its registry and INI writes."""

import re
import subprocess

import cwtest
from cwtest import run_program, winpath
from test_install_files import MESSAGES, payload


def trace_setup(name: str, extra: dict):
    work = cwtest.work_dir(f"trace_{name}")
    payload(work / "src", {"first.txt": 1000, "second.bin": 40_000})
    desc = {
        "Setup": {"ProductName": "Trace Test", "ProductIdent": f"TraceTest{name}",
                  "DefaultInstallDir": "{pf}\\Trace Test", "Options": ["hfCreateProductDir"]},
        "Files": [{"Source": "src/first.txt", "TargetName": "{app}\\first.txt"},
                  {"Source": "src/second.bin", "TargetName": "{app}\\second.bin"}],
        "Messages": MESSAGES, **extra,
    }
    out = cwtest.build_setup(desc, work / "setup", base_dir=work)
    cwtest.install_program(out)
    return work, out


def run_traced(work, out, expect=(), exit_code=0):
    app, trace = work / "app", work / "trace.log"
    result = run_program(out / "setup.exe", ["/VerySilent", "/NoRestart", f"/DIR={winpath(app)}",
                                             f"/LOG={winpath(trace)}"], expect, timeout=120).check()
    assert result.exit_code == exit_code
    return app, trace.read_text(errors="replace").splitlines()


def test_a_failed_run_traces_the_failing_file_and_every_undo_action():
    work, out = trace_setup("failure", {})
    slice_file = next(out.glob("*-1.bin"))
    data = bytearray(slice_file.read_bytes())
    data[len(data) - 5000] ^= 0xFF  # inside second.bin's compressed data
    slice_file.write_bytes(bytes(data))
    app, lines = run_traced(work, out, expect=[("E2E damaged source", "Abort")], exit_code=3)  # rolled back
    assert not app.exists()
    text = "\n".join(lines)
    assert lines[0].startswith("Install trace started ")
    assert all(re.match(r"^ +\d+\.\d{3}  \S", l) for l in lines[1:]), text
    first, second = winpath(app / "first.txt"), winpath(app / "second.bin")
    assert f"File      {first} (new)" in text
    errors = [l for l in lines if "  Error  " in l]
    assert any(second in l and "E2E damaged source" in l for l in errors), text
    assert any("cancelled" in l or "failed" in l for l in errors), text
    undo = [l.split("Undo      ", 1)[1] for l in lines if "  Undo  " in l]
    assert undo[0].startswith("rolling back"), text
    assert f"delete file: {first}" in undo, text
    assert any(u.startswith("delete: ") and winpath(app) in u for u in undo), text
    # The undo follows the failure and the steps come before both.
    order = [next(i for i, l in enumerate(lines) if key in l) for key in ("  Step  ", "  Error  ", "  Undo  ")]
    assert order == sorted(order), text


def test_a_successful_run_traces_its_registry_and_ini_writes():
    work, out = trace_setup("success", {
        "Ini": [{"Filename": "{app}\\tool.ini", "Section": "Main", "KeyName": "Path", "Value": "{app}"}],
        "Registry": [{"RootKey": "HKCU", "Subkey": "Software\\Trace Test E2E", "Typ": "string",
                      "ValueName": "Path", "ValueData": "{app}",
                      "Options": ["rgUninstallDeleteKey"]}]})
    app, lines = run_traced(work, out)
    text = "\n".join(lines)
    assert (app / "second.bin").exists()
    assert f"Ini       {winpath(app / 'tool.ini')} [Main] Path written" in text
    assert 'Registry  HKEY_CURRENT_USER\\Software\\Trace Test E2E, value "Path"' in text
    assert "the installation is complete" in text
    assert "  Undo  " not in text and "  Error  " not in text
    # Each step of the run says when it ended, counted from the process's creation: the steps
    # before the trace opened too, and the times never go back.
    times = [(m[1], float(m[2])) for m in re.finditer(r"  Time      (.+): ([\d.]+) ms after the process was created", text)]
    steps = [step for step, _ in times]
    assert steps[0].startswith("program entry") and steps.index("messages loaded") < steps.index("setup data read"), text
    assert "installation done" in steps and steps[-1].startswith("shutdown done"), text
    assert 0 < times[0][1] and [ms for _, ms in times] == sorted(ms for _, ms in times), text
    # The key is this test's own; removed so that the next run starts clean.
    subprocess.run(["wine", "reg", "delete", "HKCU\\Software\\Trace Test E2E", "/f"],
                   capture_output=True, stdin=subprocess.DEVNULL)
