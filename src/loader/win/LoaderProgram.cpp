// The loader: one file that carries setup.exe and everything it installs. It writes setup.exe
// into a fresh directory of its own, starts it with "/SL3", its window, its own file and the
// three offsets (then the user's switches unchanged), waits while answering its window, restarts
// Windows when setup asks it to, removes the directory and ends with setup's exit code.
#include <windows.h>

#include "common/CmdLineTail.h"
#include "common/win/Handles.h"
#include "common/win/SystemLibrary.h"
#include "common/win/SystemRestart.h"
#include "loader/SetupCommand.h"
#include "loader/Text.h"
#include "loader/win/LoaderPayload.h"
#include "loader/win/RunDirectory.h"

namespace cw {
namespace {

// The loader's own failures, before setup.exe runs; otherwise it ends with setup's exit code.
constexpr int ExitLoaderFailed = 1;
// setup.exe asks for the restart with this message and wParam when it ends.
constexpr UINT WM_LOADER_RESTART = WM_USER + 150;
constexpr WPARAM RestartRequestCode = 10000;

bool RestartRequested = false;

void ShowError(const TText& Text) {
  // Unattended the exit code alone reports the failure.
  if (NamesUnattendedSwitch(CmdTailStart(GetCommandLineA()))) return;
  MessageBoxA(nullptr, Text.c_str(), "Setup", MB_OK | MB_ICONSTOP | MB_SETFOREGROUND | MB_TASKMODAL);
}

// What, an empty line, and the system's text for the error code.
void ShowError(const char* What, const char* Name, DWORD Code) {
  TText Text(What);
  Text.Append(Name).Append(".\n\n");
  char Buffer[512] = {};
  DWORD Length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, Code, 0, Buffer,
                                sizeof Buffer, nullptr);
  while (Length > 0 && static_cast<unsigned char>(Buffer[Length - 1]) <= ' ') --Length;
  if (Length)
    Text.Append(Buffer, Length);
  else
    Text.Append("Error ").AppendNumber(Code).Append('.');
  ShowError(Text);
}

void ShowDamaged() {
  ShowError(TText(
      "This setup file is damaged or incomplete, so it cannot be started.\n\n"
      "Please get a new copy of it, for example by downloading it again."));
}

LRESULT CALLBACK LoaderWndProc(HWND Window, UINT Message, WPARAM W, LPARAM L) {
  if (Message == WM_LOADER_RESTART && W == RestartRequestCode) {
    RestartRequested = true;
    return 0;
  }
  return DefWindowProcA(Window, Message, W, L);
}

// A message-only window, or where the system has none (Windows 95, NT 4.0) a hidden one.
HWND CreateLoaderWindow(HINSTANCE Instance) {
  WNDCLASSA Class{};
  Class.lpfnWndProc = LoaderWndProc;
  Class.hInstance = Instance;
  Class.lpszClassName = "CwLoaderWindow";
  RegisterClassA(&Class);
  if (const HWND Window = CreateWindowA(Class.lpszClassName, "Setup", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Instance,
                                        nullptr))
    return Window;
  return CreateWindowA(Class.lpszClassName, "Setup", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, Instance, nullptr);
}

// Waits for the process to end, dispatching messages meanwhile: setup.exe sends the restart
// request and waits for the answer.
DWORD WaitPumping(HANDLE Process) {
  for (;;) {
    const DWORD Wait = MsgWaitForMultipleObjects(1, &Process, FALSE, INFINITE, QS_ALLINPUT);
    if (Wait == WAIT_OBJECT_0 || Wait == WAIT_FAILED) break;
    MSG Message;
    while (PeekMessageA(&Message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&Message);
      DispatchMessageA(&Message);
    }
  }
  DWORD Code = 0;
  if (!GetExitCodeProcess(Process, &Code)) Code = ExitLoaderFailed;
  return Code;
}

// Starts setup.exe with the loader's own show command; false with the error code.
bool StartSetup(const char* Program, TText& CommandLine, PROCESS_INFORMATION& Process, DWORD& Error) {
  STARTUPINFOA Own{};
  Own.cb = sizeof Own;
  GetStartupInfoA(&Own);
  STARTUPINFOA Start{};
  Start.cb = sizeof Start;
  Start.dwFlags = Own.dwFlags & STARTF_USESHOWWINDOW;
  Start.wShowWindow = Own.wShowWindow;
  if (CreateProcessA(Program, CommandLine.Buffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Start, &Process))
    return true;
  Error = GetLastError();
  return false;
}

// Everything up to the restart; the run directory is gone when this returns.
int RunLoader(HINSTANCE Instance) {
  char OwnFile[MAX_PATH + 1] = {};
  const DWORD OwnLength = GetModuleFileNameA(nullptr, OwnFile, MAX_PATH);
  TLoaderPayload Payload;
  DWORD Error = 0;
  switch (OwnLength == 0 || OwnLength >= MAX_PATH ? TPayloadResult::ReadFailed : Payload.Open(OwnFile, Error)) {
    case TPayloadResult::Done: break;
    case TPayloadResult::Damaged: ShowDamaged(); return ExitLoaderFailed;
    default: ShowError("Setup could not read its own file ", OwnFile, Error); return ExitLoaderFailed;
  }

  TRunDirectory Dir;
  if (!Dir.Create(Error)) {
    ShowError("Setup could not create a folder for its files in the temporary folder", "", Error);
    return ExitLoaderFailed;
  }
  const TText Program = Dir.FilePath("setup.exe");
  switch (Payload.WriteProgram(Program.c_str(), Error)) {
    case TPayloadResult::Done: break;
    case TPayloadResult::Damaged: ShowDamaged(); return ExitLoaderFailed;
    case TPayloadResult::ReadFailed: ShowError("Setup could not read its own file ", OwnFile, Error); return ExitLoaderFailed;
    case TPayloadResult::WriteFailed: ShowError("Setup could not write ", Program.c_str(), Error); return ExitLoaderFailed;
  }
  Payload.Close();

  const HWND Window = CreateLoaderWindow(Instance);
  TText CommandLine = SetupCommandLine(Program.c_str(), reinterpret_cast<uintptr_t>(Window), OwnFile,
                                       Payload.Trailer(), CmdTailStart(GetCommandLineA()));
  PROCESS_INFORMATION Process{};
  if (!StartSetup(Program.c_str(), CommandLine, Process, Error)) {
    ShowError("Setup could not start ", Program.c_str(), Error);
    if (Window) DestroyWindow(Window);
    return ExitLoaderFailed;
  }
  CloseHandle(Process.hThread);
  const DWORD ExitCode = WaitPumping(Process.hProcess);
  CloseHandle(Process.hProcess);
  if (Window) DestroyWindow(Window);
  return static_cast<int>(ExitCode);
}

void RestartAfterSetup() {
#ifdef CW_LOADER_RECORD_RESTART
  // The test build records the request instead of restarting the test machine.
  char Log[MAX_PATH];
  if (GetEnvironmentVariableA("CW_LOADER_RESTART_LOG", Log, sizeof Log)) {
    const TFileHandle File(CreateFileA(Log, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD Written = 0;
    if (File) WriteFile(File.Get(), "restart\r\n", 9, &Written, nullptr);
  }
#else
  const bool OnNT = (GetVersion() & 0x80000000u) == 0;
  if (!RequestSystemRestart(OnNT))
    MessageBoxA(nullptr, "Setup could not restart the computer. Please restart it yourself to complete the installation.",
                "Setup", MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
#endif
}

}  // namespace
}  // namespace cw

int WINAPI WinMain(HINSTANCE Instance, HINSTANCE, LPSTR, int) {
  cw::RestrictDllSearchToSystem();
  const int ExitCode = cw::RunLoader(Instance);
  if (cw::RestartRequested) cw::RestartAfterSetup();
  return ExitCode;
}
