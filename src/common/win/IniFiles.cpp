#include "common/win/IniFiles.h"

#include <windows.h>

#include "common/TextHelpers.h"

namespace cw {

namespace {

// Section and Key may be null: the list of section names or of a section's keys.
std::string ReadProfile(const char* Section, const char* Key, const char* Default,
                        size_t BufferSize, const std::string& FileName) {
  std::string buffer(BufferSize, '\0');
  const DWORD n =
      FileName.empty()
          ? GetProfileStringA(Section, Key, Default, buffer.data(), static_cast<DWORD>(BufferSize))
          : GetPrivateProfileStringA(Section, Key, Default, buffer.data(),
                                     static_cast<DWORD>(BufferSize), FileName.c_str());
  buffer.resize(n);
  return buffer;
}

bool WriteProfile(const char* Section, const char* Key, const char* Value,
                  const std::string& FileName) {
  return FileName.empty() ? WriteProfileStringA(Section, Key, Value) != 0
                          : WritePrivateProfileStringA(Section, Key, Value, FileName.c_str()) != 0;
}

// Removing a section's last key leaves its header behind: a file of nothing but headers and blank
// lines holds no entries any more.
bool HasOnlySectionHeaders(const std::string& Text) {
  size_t start = 0;
  while (start < Text.size()) {
    size_t end = Text.find('\n', start);
    if (end == std::string::npos) end = Text.size();
    const std::string line = Trim(Text.substr(start, end - start));
    if (!line.empty() && (line.front() != '[' || line.back() != ']')) return false;
    start = end + 1;
  }
  return true;
}

// A file longer than this has entries; it is not read to the end.
constexpr size_t MaxEmptyIniFileSize = 64 * 1024;

}  // namespace

std::string GetIniString(const std::string& Section, const std::string& Key,
                         const std::string& Default, const std::string& FileName) {
  return ReadProfile(Section.c_str(), Key.c_str(), Default.c_str(), MaxIniValueLength + 1,
                     FileName);
}

int32_t GetIniInt(const std::string& Section, const std::string& Key, int32_t Default, int32_t Min,
                  int32_t Max, const std::string& FileName) {
  int32_t value;
  if (!TryStrToInt(GetIniString(Section, Key, "", FileName), value)) return Default;
  if (Min != Max && (value < Min || value > Max)) return Default;
  return value;
}

bool GetIniBool(const std::string& Section, const std::string& Key, bool Default,
                const std::string& FileName) {
  return GetIniInt(Section, Key, Default ? 1 : 0, 0, 0, FileName) != 0;
}

bool IniKeyExists(const std::string& Section, const std::string& Key, const std::string& FileName) {
  // A key without a value returns "" for either default; a missing key returns the default.
  auto readsSentinel = [&](const char* Sentinel) {
    return ReadProfile(Section.c_str(), Key.c_str(), Sentinel, 8, FileName) == Sentinel;
  };
  return !(readsSentinel("x1234x") && readsSentinel("x5678x"));
}

std::string IniFilePath(const std::string& FileName) {
  if (FileName.find_first_of("\\/:") != std::string::npos) return FileName;
  char windowsDir[MAX_PATH] = {};
  const UINT n = GetWindowsDirectoryA(windowsDir, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return FileName;
  return std::string(windowsDir, n) + "\\" + FileName;
}

bool DeleteIniFileIfEmpty(const std::string& FileName) {
  const std::string path = IniFilePath(FileName);
  // The profile functions may cache a file; flushing makes the read below see what they wrote.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (text.size() <= MaxEmptyIniFileSize && ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
    text.append(buffer, got);
  CloseHandle(file);
  return text.size() <= MaxEmptyIniFileSize && HasOnlySectionHeaders(text) && DeleteFileA(path.c_str());
}

bool IsIniSectionEmpty(const std::string& Section, const std::string& FileName) {
  return ReadProfile(Section.c_str(), nullptr, "", 256, FileName).empty();
}

bool SetIniString(const std::string& Section, const std::string& Key, const std::string& Value,
                  const std::string& FileName) {
  return WriteProfile(Section.c_str(), Key.c_str(), Value.c_str(), FileName);
}

bool SetIniInt(const std::string& Section, const std::string& Key, int32_t Value,
               const std::string& FileName) {
  return SetIniString(Section, Key, std::to_string(Value), FileName);
}

bool SetIniBool(const std::string& Section, const std::string& Key, bool Value,
                const std::string& FileName) {
  return SetIniString(Section, Key, Value ? "1" : "0", FileName);
}

bool DeleteIniEntry(const std::string& Section, const std::string& Key,
                    const std::string& FileName) {
  return WriteProfile(Section.c_str(), Key.c_str(), nullptr, FileName);
}

bool DeleteIniSection(const std::string& Section, const std::string& FileName) {
  return WriteProfile(Section.c_str(), nullptr, nullptr, FileName);
}

}  // namespace cw
