// Reads a program's version resource and icons back through the system, for the end-to-end
// tests of the files cwbuild writes.
//
//   cwfileinfo FILE
//     Prints one JSON object: "version" (the fixed file version, "a.b.c.d"), "strings" (the
//     English string table: CompanyName, FileDescription, FileVersion, LegalCopyright,
//     ProductName, ProductVersion, those present) and "icons" (how many icons the file has).
//     Exits with 1 when the file has no version resource.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "WindowWatch.h"

using testkit::JsonString;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cwfileinfo FILE\n");
    return 2;
  }
  DWORD Handle = 0;
  const DWORD Size = GetFileVersionInfoSizeA(argv[1], &Handle);
  std::vector<char> Info(Size);
  VS_FIXEDFILEINFO* Fixed = nullptr;
  UINT Length = 0;
  if (Size == 0 || !GetFileVersionInfoA(argv[1], 0, Size, Info.data()) ||
      !VerQueryValueA(Info.data(), "\\", reinterpret_cast<void**>(&Fixed), &Length) || !Fixed) {
    std::fprintf(stderr, "no version resource\n");
    return 1;
  }
  char Version[64];
  std::snprintf(Version, sizeof Version, "%u.%u.%u.%u", unsigned(HIWORD(Fixed->dwFileVersionMS)),
                unsigned(LOWORD(Fixed->dwFileVersionMS)), unsigned(HIWORD(Fixed->dwFileVersionLS)),
                unsigned(LOWORD(Fixed->dwFileVersionLS)));
  std::string Strings;
  for (const char* Key : {"CompanyName", "FileDescription", "FileVersion", "LegalCopyright", "ProductName",
                          "ProductVersion"}) {
    char* Value = nullptr;
    const std::string Path = std::string("\\StringFileInfo\\040904B0\\") + Key;
    if (!VerQueryValueA(Info.data(), Path.c_str(), reinterpret_cast<void**>(&Value), &Length) || !Value) continue;
    Strings += (Strings.empty() ? "" : ", ") + JsonString(Key) + ": " + JsonString(Value);
  }
  const UINT Icons = ExtractIconExA(argv[1], -1, nullptr, nullptr, 0);
  std::printf("{\"version\": %s, \"strings\": {%s}, \"icons\": %u}\n", JsonString(Version).c_str(), Strings.c_str(),
              Icons);
  return 0;
}
