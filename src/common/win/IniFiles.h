#pragma once
// INI file helpers. An empty FileName means the Windows WIN.INI file. Values are read into a
// 1024-byte buffer, so at most 1023 characters come back.
#include <cstdint>
#include <string>

namespace cw {

constexpr size_t MaxIniValueLength = 1023;

std::string GetIniString(const std::string& Section, const std::string& Key,
                         const std::string& Default, const std::string& FileName);
// Decimal or "$"-hexadecimal; Default when absent, empty, not a number, or (when Min != Max)
// outside Min..Max.
int32_t GetIniInt(const std::string& Section, const std::string& Key, int32_t Default, int32_t Min,
                  int32_t Max, const std::string& FileName);
bool GetIniBool(const std::string& Section, const std::string& Key, bool Default,
                const std::string& FileName);
// The key exists, even with an empty value.
bool IniKeyExists(const std::string& Section, const std::string& Key, const std::string& FileName);
// The file as the profile functions find it: a name without a folder is in the Windows folder.
std::string IniFilePath(const std::string& FileName);
// Deletes the INI file when no entry is left in it (only section headers and blank lines); false
// when it has entries or comments, is missing or cannot be deleted.
bool DeleteIniFileIfEmpty(const std::string& FileName);
// The section has no keys (also when it does not exist).
bool IsIniSectionEmpty(const std::string& Section, const std::string& FileName);

bool SetIniString(const std::string& Section, const std::string& Key, const std::string& Value,
                  const std::string& FileName);
bool SetIniInt(const std::string& Section, const std::string& Key, int32_t Value,
               const std::string& FileName);
bool SetIniBool(const std::string& Section, const std::string& Key, bool Value,
                const std::string& FileName);
bool DeleteIniEntry(const std::string& Section, const std::string& Key,
                    const std::string& FileName);
bool DeleteIniSection(const std::string& Section, const std::string& FileName);

}  // namespace cw
