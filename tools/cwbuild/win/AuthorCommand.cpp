// cwbuild.exe runs the author's command through cmd.exe. The file's path is not written into
// the command line: it is handed over in an environment variable that cmd expands inside
// quotes, where none of its characters is syntax (a Windows path holds no quote) and, on
// Windows, the expanded text is not expanded again (Wine's cmd does expand a %NAME% in it).
#include "cwbuild/AuthorCommand.h"

#include <windows.h>

#include "base/Exceptions.h"

namespace cw {

namespace {

const wchar_t* const FileVariable = L"CW_SIGN_FILE";

// Closes a handle when it goes out of scope.
struct THandle {
  HANDLE H = nullptr;
  ~THandle() {
    if (H && H != INVALID_HANDLE_VALUE) CloseHandle(H);
  }
};

[[noreturn]] void CannotStart() {
  throw Exception("cannot run the sign command: error " + std::to_string(GetLastError()));
}

std::wstring Wide(const std::string& Utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), static_cast<int>(Utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), static_cast<int>(Utf8.size()), wide.data(), n);
  return wide;
}

// cmd.exe of the system folder, never one found on a search path.
std::wstring SystemShell() {
  wchar_t folder[MAX_PATH];
  const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) CannotStart();
  return std::wstring(folder, n) + L"\\cmd.exe";
}

}  // namespace

TCommandResult RunWithFileArgument(const std::string& Command, const std::filesystem::path& File) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  THandle readEnd, writeEnd, input;
  if (!CreatePipe(&readEnd.H, &writeEnd.H, &inherited, 0) ||
      !SetHandleInformation(readEnd.H, HANDLE_FLAG_INHERIT, 0))
    CannotStart();
  input.H = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
  if (input.H == INVALID_HANDLE_VALUE) CannotStart();
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = input.H;
  start.hStdOutput = start.hStdError = writeEnd.H;
  const std::wstring shell = SystemShell();
  std::wstring line = L"\"" + shell + L"\" /d /s /c \"" + Wide(Command) + L" \"%" + FileVariable + L"%\"\"";
  SetEnvironmentVariableW(FileVariable, File.wstring().c_str());
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(shell.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                      nullptr, &start, &process);
  SetEnvironmentVariableW(FileVariable, nullptr);
  if (!started) CannotStart();
  THandle processHandle{process.hProcess}, threadHandle{process.hThread};
  CloseHandle(writeEnd.H);
  writeEnd.H = nullptr;
  std::string output;
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(readEnd.H, buffer, sizeof buffer, &n, nullptr) && n > 0) output.append(buffer, n);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  return {code == 0, "exit code " + std::to_string(code), output};
}

}  // namespace cw
