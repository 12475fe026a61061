#include "common/win/Elevation.h"

#include <windows.h>
#include <shellapi.h>

#include <fstream>

#include "common/RunState.h"
#include "common/win/WindowsVersion.h"

namespace cw {

namespace {

bool WaitForExitCode(HANDLE Process, unsigned long& ExitCode) {
  WaitForSingleObject(Process, INFINITE);
  DWORD Code = 0;
  const bool Known = GetExitCodeProcess(Process, &Code) != FALSE;
  CloseHandle(Process);
  ExitCode = Code;
  return Known;
}

bool ShellRunAndWait(const char* Verb, const std::string& Program, const std::string& Parameters,
                     unsigned long& ExitCode) {
  SHELLEXECUTEINFOA Info{};
  Info.cbSize = sizeof Info;
  Info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  Info.lpVerb = Verb;
  Info.lpFile = Program.c_str();
  Info.lpParameters = Parameters.c_str();
  Info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExA(&Info) || !Info.hProcess) return false;
  return WaitForExitCode(Info.hProcess, ExitCode);
}

#ifdef CW_TEST_HOOKS

std::string TestEnv(const char* Name) {
  char Value[MAX_PATH] = {};
  const DWORD Length = GetEnvironmentVariableA(Name, Value, sizeof Value);
  return Length && Length < sizeof Value ? std::string(Value, Length) : std::string();
}

bool TokenRightsGivenByTestKit(TTokenRights& Rights) {
  const std::string Given = TestEnv("CwTestToken");
  if (Given == "elevated") Rights = trElevated;
  else if (Given == "filtered") Rights = trFiltered;
  else if (Given == "standard") Rights = trStandardUser;
  else return false;
  return true;
}

bool RunAsRecordedForTestKit(const std::string& Program, const std::string& Parameters, bool& Started,
                             unsigned long& ExitCode) {
  const std::string Record = TestEnv("CwTestRunAsRecord");
  if (Record.empty()) return false;
  std::ofstream(Record, std::ios::app) << Program << "\n" << Parameters << "\n";
  if (!TestEnv("CwTestRunAsDeclined").empty()) return true;  // the user said No: nothing started
  SetEnvironmentVariableA("CwTestToken", "elevated");
  Started = ShellRunAndWait("open", Program, Parameters, ExitCode);
  return true;
}

#else

bool TokenRightsGivenByTestKit(TTokenRights&) { return false; }
bool RunAsRecordedForTestKit(const std::string&, const std::string&, bool&, unsigned long&) { return false; }

#endif

}  // namespace

TTokenRights TokenRightsOfThisRun() {
  TTokenRights Rights = trStandardUser;
  if (TokenRightsGivenByTestKit(Rights)) return Rights;
  return DetectTokenRights();
}

bool ElevationExists() { return Platform.OnNTPlatform && (Platform.OSVersion >> 24) >= 6; }

bool RunElevatedAndWait(const std::string& Program, const std::string& Parameters, unsigned long& ExitCode) {
  bool Started = false;
  if (RunAsRecordedForTestKit(Program, Parameters, Started, ExitCode)) return Started;
  return ShellRunAndWait("runas", Program, Parameters, ExitCode);
}

}  // namespace cw
