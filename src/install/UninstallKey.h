#pragma once
// The uninstall key: where setup writes it, and the names of the values it writes there that a
// later setup of the same application reads back as its previous choices.
#include <string>

namespace cw {

constexpr const char* UninstallRegKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// "<UninstallRegKeyPath>\<UninstallKeyName>_cw1"
std::string UninstallSubkeyPath();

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
