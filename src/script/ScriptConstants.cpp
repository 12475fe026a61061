/*
 * Joins two fixed lists and the setup message names into one table of named Longints, built at the
 * first request and shared afterwards. Names must differ even when case is ignored, because
 * registering the table stops at the first duplicate.
 */
#include "script/ScriptConstants.h"

#include "setupdata/Messages.h"

namespace cw {

namespace {

// Each group counts from 0, so a value has meaning only within its group: csWizard and wpLicense
// are both 1.
const TScriptConstant EnumerationConstants[] = {
    {"csStart", 0}, {"csWizard", 1}, {"csCopy", 2}, {"csFinished", 3}, {"csTerminate", 4},
    {"wpWelcome", 0}, {"wpLicense", 1}, {"wpPassword", 2}, {"wpInfoBefore", 3},
    {"wpSelectDir", 4}, {"wpSelectComponents", 5}, {"wpSelectProgramGroup", 6},
    {"wpSelectTasks", 7}, {"wpReady", 8}, {"wpInstalling", 9}, {"wpInfoAfter", 10},
    {"wpFinished", 11},
    {"mbInformation", 0}, {"mbConfirmation", 1}, {"mbError", 2}, {"mbCriticalError", 3},
    {"sfDesktop", 0}, {"sfStartMenu", 1}, {"sfPrograms", 2}, {"sfStartup", 3}, {"sfSendTo", 4},
    {"sfFonts", 5}, {"sfAppData", 6}, {"sfDocs", 7}, {"sfTemplates", 8}, {"sfFavorites", 9},
    {"sfLocalAppData", 10},
    {"srNo", 0}, {"srYes", 1}, {"srUnknown", 2},
    {"irInstall", 0}, {"irNotOnThisPlatform", 1}, {"irVerTooLow", 2}, {"irVerTooHigh", 3},
    {"irInvalid", 4},
};

// The casts are needed because braces do not allow narrowing an unsigned constant to int32_t. The
// short HK names repeat the values of the long ones.
const TScriptConstant NamedNumbers[] = {
    {"MB_OK", 0}, {"MB_OKCANCEL", 1}, {"MB_ABORTRETRYIGNORE", 2}, {"MB_YESNOCANCEL", 3},
    {"MB_YESNO", 4}, {"MB_RETRYCANCEL", 5},
    {"MB_DEFBUTTON1", 0}, {"MB_DEFBUTTON2", 0x100}, {"MB_DEFBUTTON3", 0x200},
    {"MB_SETFOREGROUND", 0x10000},
    {"IDOK", 1}, {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5}, {"IDYES", 6},
    {"IDNO", 7},
    {"HKEY_CLASSES_ROOT", int32_t(0x80000000)}, {"HKEY_CURRENT_USER", int32_t(0x80000001)},
    {"HKEY_LOCAL_MACHINE", int32_t(0x80000002)}, {"HKEY_USERS", int32_t(0x80000003)},
    {"HKEY_PERFORMANCE_DATA", int32_t(0x80000004)}, {"HKEY_CURRENT_CONFIG", int32_t(0x80000005)},
    {"HKEY_DYN_DATA", int32_t(0x80000006)},
    {"HKCR", int32_t(0x80000000)}, {"HKCU", int32_t(0x80000001)}, {"HKLM", int32_t(0x80000002)},
    {"HKU", int32_t(0x80000003)}, {"HKCC", int32_t(0x80000005)},
    {"SW_SHOWNORMAL", 1}, {"SW_SHOWMAXIMIZED", 3}, {"SW_SHOWMINNOACTIVE", 7},
};

std::vector<TScriptConstant> BuildScriptConstants() {
  std::vector<TScriptConstant> All(std::begin(EnumerationConstants),
                                   std::end(EnumerationConstants));
  // A message's value is its index in SetupMessageNames, so reordering those names changes the
  // numbers scripts see.
  for (int ID = 0; ID < SetupMessageCount; ++ID) All.push_back({SetupMessageNames[ID], ID});
  All.insert(All.end(), std::begin(NamedNumbers), std::end(NamedNumbers));
  return All;
}

}  // namespace

// The entries keep pointers to the names, not copies, and the returned reference stays valid until
// the program ends.
const std::vector<TScriptConstant>& ScriptConstants() {
  static const std::vector<TScriptConstant> All = BuildScriptConstants();
  return All;
}

}  // namespace cw
