#include "install/win/RunEntries.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "common/ConstantExpansion.h"
#include "common/ErrorMessages.h"
#include "common/InstallTrace.h"
#include "common/PathNames.h"
#include "common/RunState.h"
#include "common/TextHelpers.h"
#include "common/win/ComUse.h"
#include "common/win/FileSystem.h"
#include "common/win/FsRedirection.h"
#include "common/win/Handles.h"
#include "common/win/MsgBox.h"
#include "common/win/Win32File.h"
#include "forms/Application.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

// The program's own directory when none is given; a name in quotes gives it without them.
std::string DefaultWorkingDir(const std::string& Filename, const std::string& WorkingDir) {
  // With no directory given, "C:\App\run.exe" in quotes yields C:\App. A program in a root keeps
  // the backslash, since C: alone would mean the current directory of that drive.
  return WorkingDir.empty() ? RemoveBackslashUnlessRoot(ExtractFilePath(RemoveQuotes(Filename))) : WorkingDir;
}

// Serves the messages until the process has ended; a failed wait ends the loop too.
void WaitForProcessEnd(HANDLE Process, TProcessMessagesProc ProcessMessagesProc) {
  // Result WAIT_OBJECT_0 means that the process has ended, and one more that input has arrived.
  // The queue is served before each wait, since the wait wakes for new input and not for messages
  // already seen.
  do {
    if (ProcessMessagesProc) ProcessMessagesProc();
  } while (MsgWaitForMultipleObjects(1, &Process, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1);
}

// Path as the shell, which keeps redirection on, must be given it to mean the file of View: in
// the 64-bit view on 64-bit Windows a path in the system folder becomes one in its Sysnative
// alias; anything else stays as it is.
std::string ShellPathInView(const std::string& Path, TView View) {
  if (View != TView::Bits64 || !Platform.IsWin64) return Path;
  const std::string system = RemoveBackslash(GetSystemDir());
  const bool inSystem = Path.size() >= system.size() && ComparePaths(Path.substr(0, system.size()), system) == 0 &&
                        (Path.size() == system.size() || Path[system.size()] == '\\');
  return inSystem ? PathCombine(GetWinDir(), "Sysnative") + Path.substr(system.size()) : Path;
}

void ShowStartError(const std::string& Filename, const std::string& Detail) {
  TraceInstall("Error", "cannot start " + Filename + ": " + Detail);
  MsgBox(FormatMsg1(msgErrorExecutingProgram, Filename) + "\r\n\r\n" + Detail, "", mbCriticalError, MB_OK);
}

}  // namespace

void ProcessApplicationMessages() { Application.ProcessMessages(); }

bool InstExec(const std::string& Filename, const std::string& Params, const std::string& WorkingDir,
              bool WaitUntilTerminated, bool WaitUntilIdle, int32_t ShowCmd, TProcessMessagesProc ProcessMessagesProc,
              int32_t& ErrorCode, TView View) {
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
  BOOL created;
  {
    TFsRedirection inView(View);  // only the start: the wait serves this program's windows
    created = CreateProcessA(nullptr, Buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             Dir.empty() ? nullptr : Dir.c_str(), &Startup, &Info);
  }
  if (!created) {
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
                   int32_t ShowCmd, int32_t& ErrorCode, TView View) {
  UseCom();  // shell extensions may use it
  // The shell loads its extensions while it works, so redirection stays on: the native system
  // folder is named by its alias instead.
  const std::string File = ShellPathInView(Filename, View);
  const std::string Dir = ShellPathInView(DefaultWorkingDir(Filename, WorkingDir), View);
  const auto Result = reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", File.c_str(), Params.c_str(),
                                                              Dir.empty() ? nullptr : Dir.c_str(), ShowCmd));
  if (Result > 32) return true;
  ErrorCode = static_cast<int32_t>(Result);
  return false;
}

bool ExecuteRunItem(const TRunItem& Entry, int32_t& ErrorCode, TView View) {
  const std::string Filename = ExpandConstants(Entry.Name);
  const bool SkipIfMissing = Entry.Options.Contains(rnSkipIfMissing);
  auto exists = [&](bool (*Test)(const std::string&)) {
    TFsRedirection inView(View);
    return Test(Filename);
  };
  if (!Entry.Options.Contains(rnShellExec)) {
    if (SkipIfMissing && !exists(FileExistsNotDir)) return true;
    if (InstExec(Filename, ExpandConstants(Entry.Parameters), ExpandConstants(Entry.WorkingDir),
                 Entry.WaitMode == rwWaitUntilTerminated, Entry.WaitMode == rwWaitUntilIdle, Entry.ShowCmd,
                 ProcessApplicationMessages, ErrorCode, View))
      return true;
    ShowStartError(Filename, FormatMsg(msgErrorFunctionFailedWithMessage,
                                       {"CreateProcess", std::to_string(ErrorCode),
                                        Win32ErrorText(static_cast<DWORD>(ErrorCode))}));
    return false;
  }
  if (SkipIfMissing && !exists(FileOrDirExists)) return true;
  if (InstShellExec(Filename, ExpandConstants(Entry.Parameters), ExpandConstants(Entry.WorkingDir), Entry.ShowCmd,
                    ErrorCode, View))
    return true;
  ShowStartError(Filename, FunctionFailedText("ShellExecute", ErrorCode));
  return false;
}

}  // namespace cw
