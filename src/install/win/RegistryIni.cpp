#include "install/win/RegistryIni.h"

#include <windows.h>

#include <cstdio>
#include <iterator>

#include "base/Exceptions.h"
#include "common/ConstantExpansion.h"
#include "common/EntrySelection.h"
#include "common/InstallScope.h"
#include "common/InstallTrace.h"
#include "common/RunState.h"
#include "common/win/FsRedirection.h"
#include "common/win/Handles.h"
#include "common/win/IniFiles.h"
#include "common/win/Registry.h"
#include "install/EntryView.h"
#include "install/InstallProgress.h"
#include "install/win/InstallSteps.h"
#include "install/win/Rollback.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

// Indexed by the root handle value minus FirstRootKey, so the order must follow the Windows handle
// values: 0x80000002 gives index 2, HKEY_LOCAL_MACHINE.
constexpr const char* RootKeyNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                        "HKEY_USERS",        "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG",
                                        "HKEY_DYN_DATA"};
constexpr uint32_t FirstRootKey = 0x80000000;
// Query access is needed besides the write rights because the same handle later reads the old
// value for {olddata} and checks whether a value exists.
constexpr REGSAM KeyWriteAccess = KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
constexpr int64_t StepProgress = 1000;

template <typename TEntry>
bool Selected(const TEntry& Entry, const TInstallChoices& Choices) {
  return ShouldProcessEntry(&Choices.Components, &Choices.Tasks, Entry);
}

// ---- INI entries ----

// FileFlag is IniSectionFlag::CreatedFile when this entry created the file, else 0, with the
// record's view.
void AddIniUninstallRecords(TUninstallLog& Log, const TIniItem& Entry, const std::string& Filename,
                            const std::string& Section, const std::string& Key, int32_t FileFlag) {
  if (Entry.Options.Contains(ieUninstallDeleteSection))
    Log.AddEntry(utIniRemoveSection, {Filename, Section}, FileFlag);
  if (Entry.Options.Contains(ieUninstallDeleteEmptySection))
    Log.AddEntry(utIniRemoveSection, {Filename, Section}, IniSectionFlag::OnlyIfEmpty | FileFlag);
  if (Entry.Options.Contains(ieUninstallDeleteKey) && !Key.empty())
    Log.AddEntry(utIniRemoveKey, {Filename, Section, Key}, FileFlag);
}

// ---- registry entries ----

// One registry entry's key and value, their constants expanded, and the view it is written in.
struct TRegTarget {
  uint32_t RootKey;  // the root the entry writes: its own, or the user's classes (common/InstallScope.h)
  HKEY Root;
  std::string Subkey, ValueName;
  TView View;
};

[[noreturn]] void RaiseRegistryError(TSetupMessageID ID, const TRegTarget& Target) {
  throw Exception(FormatMsg(ID, {RootKeyName(Target.RootKey), Target.Subkey}));
}

// Creates or opens the key for writing; a Win32 error code.
LONG GetWritableKey(const TRegistryItem& Entry, const TRegTarget& Target, TRegKey& Key) {
  if (!Entry.Options.Contains(rgNoCreateKey)) return CreateRegKey(Target.Root, Target.Subkey, KeyWriteAccess, Key, Target.View);
  // Nothing would be written to it: an existing key is not even looked for.
  if (Entry.Typ == vtNone) return ERROR_FILE_NOT_FOUND;
  const LONG Error = RegOpenKeyExA(Target.Root, Target.Subkey.c_str(), 0, KeyWriteAccess | ViewAccess(Target.View),
                                  Key.Receive());
  if (Error != ERROR_SUCCESS) Key.Release();  // the system leaves no key behind on failure
  return Error;
}

bool UsesOldData(const TRegistryItem& Entry) { return Entry.ValueData.find("{olddata}") != std::string::npos; }

// The existing value for {olddata}: its text, and with rgKeepStringType its type replaces Type.
// Empty when the data does not use it or there is no readable string value.
std::string OldStringData(HKEY Key, const TRegistryItem& Entry, const std::string& ValueName, DWORD& Type) {
  std::string Old;
  DWORD OldType = 0;
  if (!UsesOldData(Entry) || !RegQueryStringValue(Key, ValueName, Old) ||
      RegQueryValueExA(Key, ValueName.c_str(), nullptr, &OldType, nullptr, nullptr) != ERROR_SUCCESS)
    return "";
  // Type is changed only after both reads succeeded; otherwise the caller's type stands. Example:
  // a vtString entry with rgKeepStringType whose data uses {olddata}, over an existing
  // REG_EXPAND_SZ value, is written as REG_EXPAND_SZ.
  if (Entry.Options.Contains(rgKeepStringType)) Type = OldType;
  return Old;
}

std::string OldMultiStringData(HKEY Key, const TRegistryItem& Entry, const std::string& ValueName) {
  std::string Old;
  if (!UsesOldData(Entry) || !RegReadMultiString(Key, ValueName, Old)) return "";
  return Old;
}

bool SetValue(HKEY Key, const std::string& Name, DWORD Type, const void* Data, size_t Size) {
  return RegSetValueExA(Key, Name.c_str(), 0, Type, static_cast<const BYTE*>(Data), static_cast<DWORD>(Size)) ==
         ERROR_SUCCESS;
}

// Writes the entry's value; false when the system refuses it or the stored data cannot be a
// value of its type.
bool SetEntryValue(HKEY Key, const TRegistryItem& Entry, const std::string& ValueName) {
  switch (Entry.Typ) {
    case vtString:
    case vtExpandString: {
      DWORD Type = Entry.Typ == vtString ? REG_SZ : REG_EXPAND_SZ;
      // This must stay a statement of its own: OldStringData may change Type, and the write below
      // has to see the changed one.
      const std::string Data = ExpandRegistryValueData(Entry, OldStringData(Key, Entry, ValueName, Type));
      return SetValue(Key, ValueName, Type, Data.c_str(), Data.size() + 1);
    }
    case vtMultiString: {
      const std::string Data = ExpandRegistryValueData(Entry, OldMultiStringData(Key, Entry, ValueName));
      // The data already ends with one zero and c_str supplies the second that closes the list:
      // "a{break}b" becomes a, 0, b, 0 and 0, which is 5 bytes.
      return SetValue(Key, ValueName, REG_MULTI_SZ, Data.c_str(), Data.size() + 1);
    }
    case vtDWord:
      // A number is exactly 4 bytes; anything else would leave a malformed value behind.
      return Entry.ValueData.size() == sizeof(DWORD) &&
             SetValue(Key, ValueName, REG_DWORD, Entry.ValueData.data(), Entry.ValueData.size());
    case vtBinary: return SetValue(Key, ValueName, REG_BINARY, Entry.ValueData.data(), Entry.ValueData.size());
    default: return false;
  }
}

// One attempt at the entry: the deletions it asks for first, then its key and value. Deletions
// never report; failures of the key and the value raise the registry error unless rgNoError.
void TryRegistryEntry(const TRegistryItem& Entry, const TRegTarget& Target) {
  const bool NoValue = Entry.Typ == vtNone;
  if (Entry.Options.Contains(rgDeleteKeyFirst)) SaveRegKeyTree(Target.Root, Target.Subkey, Target.View);
  SaveRegValue(Target.Root, Target.Subkey, Target.ValueName, Target.View);
  if (Entry.Options.Contains(rgDeleteKeyFirst)) {
    RegDeleteKeyTree(Target.Root, Target.Subkey, Target.View);
    if (NoValue) return;
  }
  if (Entry.Options.Contains(rgDeleteValueFirst) && NoValue) {
    if (TRegKey Key = OpenRegKey(Target.Root, Target.Subkey, KEY_SET_VALUE, Target.View))
      RegDeleteValueA(Key.Get(), Target.ValueName.c_str());
    return;
  }

  TRegKey Key;
  const LONG Error = GetWritableKey(Entry, Target, Key);
  if (Error != ERROR_SUCCESS) {
    if (Entry.Options.Contains(rgNoError)) return;
    if (Entry.Options.Contains(rgNoCreateKey) && Error == ERROR_FILE_NOT_FOUND) return;
    RaiseRegistryError(msgErrorRegCreateKey, Target);
  }
  if (Entry.Options.Contains(rgDeleteValueFirst)) RegDeleteValueA(Key.Get(), Target.ValueName.c_str());
  if (NoValue) return;
  if (Entry.Options.Contains(rgCreateValueIfMissing) && RegHasValue(Key.Get(), Target.ValueName)) return;
  if (!SetEntryValue(Key.Get(), Entry, Target.ValueName) && !Entry.Options.Contains(rgNoError))
    RaiseRegistryError(msgErrorRegWriteKey, Target);
}

void AddRegistryUninstallRecords(TUninstallLog& Log, const TRegistryItem& Entry, const TRegTarget& Target) {
  const auto Root = static_cast<int32_t>(Target.RootKey) | ViewRecordFlag(Target.View);
  if (Entry.Options.Contains(rgUninstallDeleteKey)) Log.AddEntry(utRegRemoveKeyTree, {Target.Subkey}, Root);
  if (Entry.Options.Contains(rgUninstallDeleteEmptyKey)) Log.AddEntry(utRegRemoveEmptyKey, {Target.Subkey}, Root);
  if (Entry.Options.Contains(rgUninstallDeleteValue))
    Log.AddEntry(utRegRemoveValue, {Target.Subkey, Target.ValueName}, Root);
  if (Entry.Options.Contains(rgUninstallClearValue))
    Log.AddEntry(utRegEmptyValue, {Target.Subkey, Target.ValueName}, Root);
}

}  // namespace

std::string RootKeyName(uint32_t RootKey) {
  // Values below FirstRootKey wrap to a huge index, and the test on the next line turns them away.
  // Past the table, 0x80000007 gives index 7 and comes out as "$80000007".
  const uint32_t Index = RootKey - FirstRootKey;
  if (RootKey >= FirstRootKey && Index < std::size(RootKeyNames)) return RootKeyNames[Index];
  char Text[16];
  std::snprintf(Text, sizeof Text, "$%.8X", static_cast<unsigned>(RootKey));
  return Text;
}

std::string ExpandRegistryValueData(const TRegistryItem& Entry, const std::string& OldData) {
  if (Entry.Typ != vtMultiString) return ExpandConstantsEx(Entry.ValueData, {{"olddata", OldData}});
  // The zero must be built as a one-character string, because a plain literal holding just a zero
  // would convert to an empty one.
  std::string Data = ExpandConstantsEx(Entry.ValueData, {{"olddata", OldData}, {"break", std::string(1, '\0')}});
  // An empty result also gets its zero; testing for empty first matters, as back() needs at least
  // one character.
  if (Data.empty() || Data.back() != '\0') Data += '\0';
  return Data;
}

void WriteIniItem(TUninstallLog& Log, const TIniItem& Entry, TInstallProgress& Progress, bool Is64BitInstallMode) {
  const TView View = ViewOfEntry(Is64BitInstallMode, Entry.Options.Contains(ieOtherView));
  const std::string Section = ExpandConstants(Entry.Section);
  const std::string Key = ExpandConstants(Entry.KeyName);
  const std::string Value = ExpandConstants(Entry.Value);
  const std::string Filename = ExpandConstants(Entry.Filename);
  // The file's operations see the entry's file system; the error box does not need to.
  const auto inView = [&](auto Operation) {
    TFsRedirection redirection(View);
    return Operation();
  };

  const bool Write = !Key.empty() && Entry.Options.Contains(ieHasValue) &&
                     !(Entry.Options.Contains(ieCreateKeyIfMissing) &&
                       inView([&] { return IniKeyExists(Section, Key, Filename); }));
  TraceInstall("Ini", Filename + " [" + Section + "] " + Key + (Write ? " written" : " not written"));
  const auto fileExists = [&] {
    return inView([&] { return GetFileAttributesA(IniFilePath(Filename).c_str()) != INVALID_FILE_ATTRIBUTES; });
  };
  const bool existedBefore = Filename.empty() || fileExists();
  // The records of a file this entry makes come first, so that a run killed while it writes
  // leaves the new file recorded; the undo of a key not written yet does nothing. An existing
  // file's records follow the write, as its earlier value is put back before they are undone.
  const bool creates = Write && !existedBefore;
  if (creates)
    AddIniUninstallRecords(Log, Entry, Filename, Section, Key, IniSectionFlag::CreatedFile | ViewRecordFlag(View));
  if (Write) inView([&] { SaveIniValue(Filename, Section, Key); return true; });
  if (Write)
    while (!inView([&] { return SetIniString(Section, Key, Value, Filename); }))
      if (AskAbortRetryIgnore(Progress, FormatMsg1(msgErrorIniEntry, Filename), MessageTable[msgEntryAbortRetryIgnore])) break;
  if (!creates) AddIniUninstallRecords(Log, Entry, Filename, Section, Key, ViewRecordFlag(View));
}

void WriteRegistryItem(TUninstallLog& Log, const TRegistryItem& Entry, TInstallProgress& Progress,
                       bool Is64BitInstallMode) {
  const TRegistryPlace Place = RegistryPlaceFor(InstallScopeOf(SetupData.Settings).value_or(TInstallScope::ByRights),
                                                Entry.RootKey, ExpandConstants(Entry.Subkey));
  const TRegTarget Target{Place.RootKey, RootKeyHandle(Place.RootKey), Place.Subkey, ExpandConstants(Entry.ValueName),
                          ViewOfEntry(Is64BitInstallMode, Entry.Options.Contains(rgOtherView))};
  TraceInstall("Registry", RootKeyName(Target.RootKey) + "\\" + Target.Subkey +
                               (Target.ValueName.empty() ? "" : ", value \"" + Target.ValueName + "\""));
  for (;;) {
    try {
      TryRegistryEntry(Entry, Target);
      break;
    } catch (const EAbort&) {
      throw;
    } catch (const std::exception& E) {
      TraceInstall("Error", E.what());
      if (AskAbortRetryIgnore(Progress, std::string(E.what()) + ".", MessageTable[msgEntryAbortRetryIgnore])) break;
    }
  }
  AddRegistryUninstallRecords(Log, Entry, Target);
}

void WriteIniItems(TUninstallLog& Log, const TInstallChoices& Choices, TInstallProgress& Progress,
                   bool Is64BitInstallMode) {
  for (const TIniItem& Entry : SetupData.ItemLists.Ini)
    if (Selected(Entry, Choices)) WriteIniItem(Log, Entry, Progress, Is64BitInstallMode);
  Progress.SetProgress(false, StepProgress);
}

void WriteRegistryItems(TUninstallLog& Log, const TInstallChoices& Choices, TInstallProgress& Progress,
                        bool Is64BitInstallMode) {
  for (const TRegistryItem& Entry : SetupData.ItemLists.Registry)
    if (Selected(Entry, Choices)) WriteRegistryItem(Log, Entry, Progress, Is64BitInstallMode);
  Progress.SetProgress(false, StepProgress);
}

}  // namespace cw
