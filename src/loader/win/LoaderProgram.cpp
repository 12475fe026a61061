// The loader: one file that carries setup.exe and everything it installs. It writes setup.exe
// into a fresh directory of its own, starts it with "/SL3", its window, its own file and the
// three offsets (then the user's switches unchanged), waits while answering its window, restarts
// Windows when setup asks it to, removes the directory and ends with setup's exit code.
#include <windows.h>

#include <string>

#include "common/win/SystemLibrary.h"
#include "common/win/SystemRestart.h"
#include "loader/SetupCommand.h"
#include "loader/win/LoaderPayload.h"
#include "loader/win/RunDirectory.h"
#include "common/CmdLineParams.h"

namespace cw {
namespace {

// The loader's own failures, before setup.exe runs; otherwise it ends with setup's exit code.
constexpr int ExitLoaderFailed = 1;
// setup.exe asks for the restart with this message and wParam when it ends.
constexpr UINT WM_LOADER_RESTART = WM_USER + 150;
constexpr WPARAM RestartRequestCode = 10000;

bool RestartRequested = false;

void ShowError(const std::string& Text) {
  MessageBoxA(nullptr, Text.c_str(), "Setup", MB_OK | MB_ICONSTOP | MB_SETFOREGROUND | MB_TASKMODAL);
}

std::string ErrorText(DWORD Code) {
  char Buffer[512] = {};
  if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, Code, 0, Buffer,
                      sizeof Buffer, nullptr))
    wsprintfA(Buffer, "Error %lu.", Code);
  std::string Text = Buffer;
  while (!Text.empty() && (Text.back() == '\r' || Text.back() == '\n' || Text.back() == ' ')) Text.pop_back();
  return Text;
}

void ShowDamaged() {
  ShowError(
      "This setup file is damaged or incomplete, so it cannot be started.\n\n"
      "Please get a new copy of it, for example by downloading it again.");
}

LRESULT CALLBACK LoaderWndProc(HWND Window, UINT Message, WPARAM W, LPARAM L) {
  if (Message == WM_LOADER_RESTART && W == RestartRequestCode) {
    RestartRequested = true;
    return 0;
  }
  return DefWindowProcA(Window, Message, W, L);
}

// A hidden top-level window (not a message-only one, which Windows 95 and NT 4.0 lack).
HWND CreateLoaderWindow(HINSTANCE Instance) {
  WNDCLASSA Class{};
  Class.lpfnWndProc = LoaderWndProc;
  Class.hInstance = Instance;
  Class.lpszClassName = "CwLoaderWindow";
  RegisterClassA(&Class);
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
bool StartSetup(const std::string& Program, std::string CommandLine, PROCESS_INFORMATION& Process, DWORD& Error) {
  STARTUPINFOA Own{};
  Own.cb = sizeof Own;
  GetStartupInfoA(&Own);
  STARTUPINFOA Start{};
  Start.cb = sizeof Start;
  Start.dwFlags = Own.dwFlags & STARTF_USESHOWWINDOW;
  Start.wShowWindow = Own.wShowWindow;
  if (CreateProcessA(Program.c_str(), CommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Start,
                     &Process))
    return true;
  Error = GetLastError();
  return false;
}

std::string OwnFileName() {
  char Path[MAX_PATH + 1] = {};
  const DWORD Length = GetModuleFileNameA(nullptr, Path, MAX_PATH);
  return Length > 0 && Length < MAX_PATH ? std::string(Path, Length) : std::string();
}

// Everything up to the restart; the run directory is gone when this returns.
int RunLoader(HINSTANCE Instance) {
  const std::string OwnFile = OwnFileName();
  TLoaderPayload Payload;
  DWORD Error = 0;
  switch (OwnFile.empty() ? TPayloadResult::ReadFailed : Payload.Open(OwnFile, Error)) {
    case TPayloadResult::Done: break;
    case TPayloadResult::Damaged: ShowDamaged(); return ExitLoaderFailed;
    default: ShowError("Setup could not read its own file " + OwnFile + ".\n\n" + ErrorText(Error)); return ExitLoaderFailed;
  }

  TRunDirectory Dir;
  if (!Dir.Create(Error)) {
    ShowError("Setup could not create a folder for its files in the temporary folder.\n\n" + ErrorText(Error));
    return ExitLoaderFailed;
  }
  const std::string Program = Dir.FilePath("setup.exe");
  switch (Payload.WriteProgram(Program, Error)) {
    case TPayloadResult::Done: break;
    case TPayloadResult::Damaged: ShowDamaged(); return ExitLoaderFailed;
    case TPayloadResult::ReadFailed:
      ShowError("Setup could not read its own file " + OwnFile + ".\n\n" + ErrorText(Error));
      return ExitLoaderFailed;
    case TPayloadResult::WriteFailed:
      ShowError("Setup could not write " + Program + ".\n\n" + ErrorText(Error));
      return ExitLoaderFailed;
  }
  Payload.Close();

  const HWND Window = CreateLoaderWindow(Instance);
  const std::string CommandLine = SetupCommandLine(Program, reinterpret_cast<uintptr_t>(Window), OwnFile,
                                                   Payload.Trailer(), CmdTailOf(GetCommandLineA()));
  PROCESS_INFORMATION Process{};
  if (!StartSetup(Program, CommandLine, Process, Error)) {
    ShowError("Setup could not start " + Program + ".\n\n" + ErrorText(Error));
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
    const HANDLE File = CreateFileA(Log, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD Written = 0;
    if (File != INVALID_HANDLE_VALUE) WriteFile(File, "restart\r\n", 9, &Written, nullptr), CloseHandle(File);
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
