#pragma once
// The uninstall key: where setup writes it, and the names of the values it writes there that a
// later setup of the same application reads back as its previous choices.
#include <cstdint>
#include <string>
#include <vector>

namespace cw {

constexpr const char* UninstallRegKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// "<UninstallRegKeyPath>\<UninstallKeyName>_cw1"
std::string UninstallSubkeyPath(const std::string& UninstallKeyName);

class TUninstallLog;

// The files an installation put in place, as its log records them (each once).
std::vector<std::string> InstalledFilePaths(const TUninstallLog& Log);
// A size in bytes as the "EstimatedSize" value gives it: kilobytes, rounded up.
uint32_t SizeInKilobytes(uint64_t Bytes);

constexpr const char* UninstallValueSetupVersion = "Cobaltwise: Setup Version";
constexpr const char* UninstallValueAppPath = "Cobaltwise: App Path";
constexpr const char* UninstallValueIconGroup = "Cobaltwise: Icon Group";
constexpr const char* UninstallValueUser = "Cobaltwise: User";
constexpr const char* UninstallValueSetupType = "Cobaltwise: Setup Type";
constexpr const char* UninstallValueSelectedComponents = "Cobaltwise: Selected Components";
constexpr const char* UninstallValueDeselectedComponents = "Cobaltwise: Deselected Components";
constexpr const char* UninstallValueSelectedTasks = "Cobaltwise: Selected Tasks";
constexpr const char* UninstallValueDeselectedTasks = "Cobaltwise: Deselected Tasks";

}  // namespace cw
