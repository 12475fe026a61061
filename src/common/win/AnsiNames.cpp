#include "common/win/AnsiNames.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

namespace cw {

namespace {

bool FitsCodePage(const std::wstring& Name) {
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, Name.c_str(), -1, nullptr, 0, nullptr, &usedDefault);
  return n > 0 && !usedDefault;
}

std::wstring OwnFileWide() {
  std::vector<wchar_t> buffer(32768);
  const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  return n > 0 && n < buffer.size() ? std::wstring(buffer.data(), n) : std::wstring();
}

std::wstring TempDirWide() {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  return n > 0 && n <= MAX_PATH ? std::wstring(buffer, n) : std::wstring();
}

}  // namespace

std::wstring NameOutsideCodePage() {
  if (GetACP() == CP_UTF8) return {};
  std::vector<std::wstring> names{OwnFileWide()};
  int count = 0;
  if (LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) names.emplace_back(args[i]);
    LocalFree(args);
  }
  names.push_back(TempDirWide());
  for (const std::wstring& name : names)
    if (!name.empty() && !FitsCodePage(name)) return name;
  return {};
}

int RefuseNameOutsideCodePage(const std::wstring& Name, bool Quiet) {
  const std::wstring text = L"Setup cannot use the name\r\n\r\n" + Name +
                            L"\r\n\r\nbecause it holds characters that this version of Windows cannot pass to "
                            L"Setup. Please use a name in the characters of the system's own language, or run "
                            L"Setup on Windows 10 version 1903 or later.";
  if (!Quiet) MessageBoxW(nullptr, text.c_str(), L"Setup", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
  return 1;
}

}  // namespace cw
