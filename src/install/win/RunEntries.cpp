#include "install/win/RunEntries.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "common/ConstantExpansion.h"
#include "common/ErrorMessages.h"
#include "common/InstallTrace.h"
#include "common/PathNames.h"
#include "common/TextHelpers.h"
#include "common/win/ComUse.h"
#include "common/win/FileSystem.h"
#include "common/win/Handles.h"
#include "common/win/MsgBox.h"
#include "common/win/Win32File.h"
#include "forms/Application.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

// The program's own directory when none is given; a name in quotes gives it without them.
std::string DefaultWorkingDir(const std::string& Filename, const std::string& WorkingDir) {
  return WorkingDir.empty() ? RemoveBackslashUnlessRoot(ExtractFilePath(RemoveQuotes(Filename))) : WorkingDir;
}

// Serves the messages until the process has ended; a failed wait ends the loop too.
void WaitForProcessEnd(HANDLE Process, TProcessMessagesProc ProcessMessagesProc) {
  do {
    if (ProcessMessagesProc) ProcessMessagesProc();
  } while (MsgWaitForMultipleObjects(1, &Process, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1);
}

void ShowStartError(const std::string& Filename, const std::string& Detail) {
  TraceInstall("Error", "cannot start " + Filename + ": " + Detail);
  MsgBox(FormatMsg1(msgErrorExecutingProgram, Filename) + "\r\n\r\n" + Detail, "", mbCriticalError, MB_OK);
}

}  // namespace

void ProcessApplicationMessages() { Application.ProcessMessages(); }

bool InstExec(const std::string& Filename, const std::string& Params, const std::string& WorkingDir,
              bool WaitUntilTerminated, bool WaitUntilIdle, int32_t ShowCmd, TProcessMessagesProc ProcessMessagesProc,
              int32_t& ErrorCode) {
  const std::string CommandLine = AddQuotes(Filename) + " " + Params;
  const std::string Dir = DefaultWorkingDir(Filename, WorkingDir);
  // CreateProcess may write into the command line, so it gets a buffer of its own.
  std::vector<char> Buffer(CommandLine.begin(), CommandLine.end());
  Buffer.push_back('\0');
  STARTUPINFOA Startup{};
  Startup.cb = sizeof Startup;
  Startup.dwFlags = STARTF_USESHOWWINDOW;
  Startup.wShowWindow = static_cast<WORD>(ShowCmd);
  PROCESS_INFORMATION Info{};
  if (!CreateProcessA(nullptr, Buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, Dir.empty() ? nullptr : Dir.c_str(),
                      &Startup, &Info)) {
    ErrorCode = static_cast<int32_t>(GetLastError());
    return false;
  }
  CloseHandle(Info.hThread);
  TKernelHandle Process(Info.hProcess);
  if (WaitUntilIdle) WaitForInputIdle(Process.Get(), INFINITE);
  if (WaitUntilTerminated) WaitForProcessEnd(Process.Get(), ProcessMessagesProc);
  return true;
}

bool InstShellExec(const std::string& Filename, const std::string& Params, const std::string& WorkingDir,
                   int32_t ShowCmd, int32_t& ErrorCode) {
  UseCom();  // shell extensions may use it
  const std::string Dir = DefaultWorkingDir(Filename, WorkingDir);
  const auto Result = reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", Filename.c_str(), Params.c_str(),
                                                              Dir.empty() ? nullptr : Dir.c_str(), ShowCmd));
  if (Result > 32) return true;
  ErrorCode = static_cast<int32_t>(Result);
  return false;
}

bool ExecuteRunItem(const TRunItem& Entry, int32_t& ErrorCode) {
  const std::string Filename = ExpandConstants(Entry.Name);
  const bool SkipIfMissing = Entry.Options.Contains(rnSkipIfMissing);
  if (!Entry.Options.Contains(rnShellExec)) {
    if (SkipIfMissing && !FileExistsNotDir(Filename)) return true;
    if (InstExec(Filename, ExpandConstants(Entry.Parameters), ExpandConstants(Entry.WorkingDir),
                 Entry.WaitMode == rwWaitUntilTerminated, Entry.WaitMode == rwWaitUntilIdle, Entry.ShowCmd,
                 ProcessApplicationMessages, ErrorCode))
      return true;
    ShowStartError(Filename, FormatMsg(msgErrorFunctionFailedWithMessage,
                                       {"CreateProcess", std::to_string(ErrorCode),
                                        Win32ErrorText(static_cast<DWORD>(ErrorCode))}));
    return false;
  }
  if (SkipIfMissing && !FileOrDirExists(Filename)) return true;
  if (InstShellExec(Filename, ExpandConstants(Entry.Parameters), ExpandConstants(Entry.WorkingDir), Entry.ShowCmd,
                    ErrorCode))
    return true;
  ShowStartError(Filename, FunctionFailedText("ShellExecute", ErrorCode));
  return false;
}

}  // namespace cw
