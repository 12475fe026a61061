#include "install/win/Rollback.h"

#include <algorithm>
#include <vector>

#include "common/PathNames.h"
#include "common/win/FileSystem.h"
#include "common/win/FsRedirection.h"
#include "common/win/Handles.h"
#include "common/win/IniFiles.h"
#include "common/win/Registry.h"
#include "install/win/RandomNames.h"

namespace cw {

namespace {

TRollbackJournal* Active = nullptr;
const char* const SessionManagerKey = "System\\CurrentControlSet\\Control\\Session Manager";
const char* const PendingRenamesValue = "PendingFileRenameOperations";

// Predefined root handles are sign-extended on 64-bit Windows; the cut to 32 bits makes
// 0xFFFFFFFF80000002 the same 0x80000002 that RootKeyHandle takes when restoring.
uint32_t RootValue(HKEY Root) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Root)); }

// ---- reading what is there ----

bool ReadValue(HKEY Key, const std::string& Name, TSavedRegValue& Value) {
  Value.Name = Name;
  DWORD Type = 0, Size = 0;
  if (RegQueryValueExA(Key, Name.c_str(), nullptr, &Type, nullptr, &Size) != ERROR_SUCCESS) return false;
  Value.Data.resize(Size);
  if (RegQueryValueExA(Key, Name.c_str(), nullptr, &Type, Value.Data.data(), &Size) != ERROR_SUCCESS) return false;
  Value.Data.resize(Size);
  Value.Type = Type;
  Value.Existed = true;
  return true;
}

void ReadTree(HKEY Key, TSavedRegKey& Tree, TView View) {
  DWORD SubKeys = 0, MaxSubKeyLen = 0, Values = 0, MaxValueNameLen = 0, MaxValueLen = 0;
  if (RegQueryInfoKeyA(Key, nullptr, nullptr, nullptr, &SubKeys, &MaxSubKeyLen, nullptr, &Values, &MaxValueNameLen,
                       &MaxValueLen, nullptr, nullptr) != ERROR_SUCCESS)
    return;
  std::vector<char> Name(std::max(MaxValueNameLen, MaxSubKeyLen) + 2);
  std::vector<BYTE> Data(MaxValueLen + 1);
  for (DWORD I = 0; I < Values; ++I) {
    DWORD NameSize = static_cast<DWORD>(Name.size()), DataSize = static_cast<DWORD>(Data.size()), Type = 0;
    if (RegEnumValueA(Key, I, Name.data(), &NameSize, nullptr, &Type, Data.data(), &DataSize) != ERROR_SUCCESS)
      continue;
    Tree.Values.push_back({std::string(Name.data(), NameSize), true, Type,
                           std::vector<uint8_t>(Data.begin(), Data.begin() + DataSize)});
  }
  for (DWORD I = 0; I < SubKeys; ++I) {
    DWORD NameSize = static_cast<DWORD>(Name.size());
    if (RegEnumKeyExA(Key, I, Name.data(), &NameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) continue;
    const std::string SubName(Name.data(), NameSize);
    if (TRegKey Sub = OpenRegKey(Key, SubName, KEY_READ, View)) {
      Tree.Subkeys.emplace_back();
      Tree.Subkeys.back().Name = SubName;
      ReadTree(Sub.Get(), Tree.Subkeys.back(), View);
    }
  }
}

bool KeyExists(HKEY Root, const std::string& Key, TView View) {
  return static_cast<bool>(OpenRegKey(Root, Key, KEY_QUERY_VALUE, View));
}

// The shortest leading part of Key that does not exist, or empty when Key exists.
std::string FirstMissingKey(HKEY Root, const std::string& Key, TView View) {
  if (KeyExists(Root, Key, View)) return "";
  std::string Missing = Key;
  for (;;) {
    const size_t Slash = Missing.rfind('\\');
    if (Slash == std::string::npos || Slash == 0) return Missing;
    const std::string Parent = Missing.substr(0, Slash);
    if (KeyExists(Root, Parent, View)) return Missing;
    Missing = Parent;
  }
}

// ---- putting it back ----

bool WriteTree(HKEY Key, const TSavedRegKey& Tree, TView View) {
  bool Ok = true;
  for (const TSavedRegValue& V : Tree.Values)
    Ok &= RegSetValueExA(Key, V.Name.c_str(), 0, V.Type, V.Data.data(), static_cast<DWORD>(V.Data.size())) ==
          ERROR_SUCCESS;
  for (const TSavedRegKey& Sub : Tree.Subkeys) {
    TRegKey Child;
    if (CreateRegKey(Key, Sub.Name, KEY_ALL_ACCESS, Child, View) != ERROR_SUCCESS) {
      Ok = false;
      continue;
    }
    Ok &= WriteTree(Child.Get(), Sub, View);
  }
  return Ok;
}

class TWin32RollbackOperations : public TRollbackOperations {
public:
  void SelectView(TView NewView) override { View = NewView; }
  bool RestoreRegValue(uint32_t Root, const std::string& Key, const TSavedRegValue& V) override {
    TRegKey K = OpenRegKey(RootKeyHandle(Root), Key, KEY_SET_VALUE | KEY_QUERY_VALUE, View);
    if (!K) return !V.Existed;
    if (!V.Existed) {
      const LONG R = RegDeleteValueA(K.Get(), V.Name.c_str());
      return R == ERROR_SUCCESS || R == ERROR_FILE_NOT_FOUND;
    }
    return RegSetValueExA(K.Get(), V.Name.c_str(), 0, V.Type, V.Data.data(), static_cast<DWORD>(V.Data.size())) ==
           ERROR_SUCCESS;
  }
  bool DeleteRegKeyTree(uint32_t Root, const std::string& Key) override {
    return !KeyExists(RootKeyHandle(Root), Key, View) || cw::RegDeleteKeyTree(RootKeyHandle(Root), Key, View);
  }
  bool RemoveEmptyRegKey(uint32_t Root, const std::string& Key) override {
    DWORD SubKeys = 0, Values = 0;
    {
      TRegKey K = OpenRegKey(RootKeyHandle(Root), Key, KEY_QUERY_VALUE, View);
      if (!K) return true;
      if (RegQueryInfoKeyA(K.Get(), nullptr, nullptr, nullptr, &SubKeys, nullptr, nullptr, &Values, nullptr, nullptr,
                           nullptr, nullptr) != ERROR_SUCCESS || SubKeys || Values)
        return false;
    }
    return DeleteRegKey(RootKeyHandle(Root), Key, View) == ERROR_SUCCESS;
  }
  bool RestoreRegKeyTree(uint32_t Root, const std::string& Key, const TSavedRegKey& Tree) override {
    TRegKey K;
    if (CreateRegKey(RootKeyHandle(Root), Key, KEY_ALL_ACCESS, K, View) != ERROR_SUCCESS) return false;
    return WriteTree(K.Get(), Tree, View);
  }
  bool RestoreIniValue(const std::string& File, const std::string& Section, const std::string& Name, bool Existed,
                       const std::string& Value) override {
    TFsRedirection inView(View);
    return Existed ? SetIniString(Section, Name, Value, File) : DeleteIniEntry(Section, Name, File);
  }
  bool RemoveCreatedFile(const std::string& Path) override {
    TFsRedirection inView(View);
    if (DeleteFileA(Path.c_str())) return true;
    const DWORD Code = GetLastError();
    return Code == ERROR_FILE_NOT_FOUND || Code == ERROR_PATH_NOT_FOUND;
  }
  bool MoveBack(const std::string& Backup, const std::string& Path) override {
    TFsRedirection inView(View);
    const DWORD Attributes = GetFileAttributesA(Path.c_str());
    if (Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_READONLY))
      SetFileAttributesA(Path.c_str(), Attributes & ~FILE_ATTRIBUTE_READONLY);
    if (!RemoveCreatedFile(Path)) return false;
    return MoveFileA(Backup.c_str(), Path.c_str()) != FALSE;
  }
  bool SetAttributes(const std::string& Path, uint32_t Attributes) override {
    TFsRedirection inView(View);
    return SetFileAttributesA(Path.c_str(), Attributes) != FALSE;
  }
  bool CancelRestartMove(const std::string& Source) override {
    TRegKey K = OpenRegKey(HKEY_LOCAL_MACHINE, SessionManagerKey, KEY_QUERY_VALUE | KEY_SET_VALUE);
    TSavedRegValue Value;
    if (!K || !ReadValue(K.Get(), PendingRenamesValue, Value)) return true;
    // Each string ends with a zero and the list with one more; a deletion's target is empty.
    std::string Data(Value.Data.begin(), Value.Data.end());
    if (Data.size() >= 2 && Data.ends_with(std::string(2, '\0'))) Data.pop_back();
    if (!Data.empty() && Data.back() == '\0') Data.pop_back();
    std::vector<std::string> Items;
    for (size_t Start = 0; Start <= Data.size();) {
      const size_t End = std::min(Data.find('\0', Start), Data.size());
      Items.push_back(Data.substr(Start, End - Start));
      Start = End + 1;
    }
    // Written without the list's final zero, a last deletion's empty target looks missing.
    if (Items.size() % 2) Items.emplace_back();
    if (!DropQueuedMove(Items, Source)) return true;
    if (Items.empty()) return RegDeleteValueA(K.Get(), PendingRenamesValue) == ERROR_SUCCESS;
    std::string Joined;
    for (const std::string& Item : Items) Joined += Item + '\0';
    Joined += '\0';
    return RegSetValueExA(K.Get(), PendingRenamesValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(Joined.data()),
                          static_cast<DWORD>(Joined.size())) == ERROR_SUCCESS;
  }
  bool RemoveEmptyDir(const std::string& Path) override {
    TFsRedirection inView(View);
    if (RemoveDirectoryA(Path.c_str())) return true;
    return !DirExists(Path) || GetLastError() == ERROR_DIR_NOT_EMPTY;
  }

private:
  TView View = TView::Bits32;
};

// An entry of the file system the thread sees now; registry entries set their view.
TJournalEntry Entry(TJournalKind Kind) {
  TJournalEntry E;
  E.Kind = Kind;
  E.View = CurrentFileView();
  return E;
}

void AddKeyCreated(HKEY Root, const std::string& Key, const std::string& Missing, TView View) {
  TJournalEntry E = Entry(TJournalKind::RegKeyCreated);
  E.View = View;
  E.Root = RootValue(Root);
  E.Key = Key;
  E.Path = Missing;
  Active->Add(std::move(E));
}

// A journal entry must never break the install step that makes it.
template <typename F>
void Guarded(F Body) {
  if (!Active) return;
  try {
    Body();
  } catch (...) {
  }
}

}  // namespace

TRollbackOperations& Win32RollbackOperations() {
  static TWin32RollbackOperations Ops;
  return Ops;
}

// Scopes nest: the previous journal comes back when this one ends, so they must end in reverse
// order, and the journal must outlive its scope.
TRollbackScope::TRollbackScope(TRollbackJournal& Journal) : Previous(Active) { Active = &Journal; }
TRollbackScope::~TRollbackScope() { Active = Previous; }

TRollbackJournal* ActiveJournal() { return Active; }

void CommitRollbackJournal() {
  if (!Active) return;
  // A backup still in use, such as a program that is running, cannot be deleted yet; the null
  // target asks Windows to delete it at the next restart.
  for (const std::string& Backup : Active->Commit())
    if (!DeleteFileA(Backup.c_str())) MoveFileExA(Backup.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

void SaveRegValue(HKEY Root, const std::string& Key, const std::string& Name, TView View) {
  Guarded([&] {
    TRegKey K = OpenRegKey(Root, Key, KEY_QUERY_VALUE, View);
    if (!K) {
      const std::string Missing = FirstMissingKey(Root, Key, View);
      if (!Missing.empty()) AddKeyCreated(Root, Key, Missing, View);
      return;
    }
    TJournalEntry E = Entry(TJournalKind::RegValue);
    E.View = View;
    E.Root = RootValue(Root);
    E.Key = Key;
    ReadValue(K.Get(), Name, E.Value);
    Active->Add(std::move(E));
  });
}

void SaveRegKeyCreation(HKEY Root, const std::string& Key, TView View) {
  Guarded([&] {
    const std::string Missing = FirstMissingKey(Root, Key, View);
    if (!Missing.empty()) AddKeyCreated(Root, Key, Missing, View);
  });
}

void SaveRegKeyTree(HKEY Root, const std::string& Key, TView View) {
  Guarded([&] {
    if (Key.empty()) return;
    TRegKey K = OpenRegKey(Root, Key, KEY_READ, View);
    if (!K) return;
    TJournalEntry E = Entry(TJournalKind::RegKeyTree);
    E.View = View;
    E.Root = RootValue(Root);
    E.Key = Key;
    ReadTree(K.Get(), E.Tree, View);
    Active->Add(std::move(E));
  });
}

void SaveIniValue(const std::string& File, const std::string& Section, const std::string& Key) {
  Guarded([&] {
    if (File.empty()) {
      // WIN.INI may live partly in the registry on NT: its value is restored through the system.
      TJournalEntry E = Entry(TJournalKind::IniValue);
      E.Section = Section;
      E.Name = Key;
      E.Existed = IniKeyExists(Section, Key, "");
      if (E.Existed) E.Text = GetIniString(Section, Key, "", "");
      Active->Add(std::move(E));
    } else if (!FileOrDirExists(File)) {
      // With no file yet there is no old content to keep; undoing deletes the file with the values
      // written to it.
      SaveFileCreation(File);
    } else if (!Active->HasBackupOf(File)) {
      // The system's INI writer may change the layout of lines it did not write, so the file is
      // kept whole, once.
      SaveFileCopy(File);
    }
  });
}

void SaveFileCreation(const std::string& Path) {
  Guarded([&] {
    TJournalEntry E = Entry(TJournalKind::FileCreated);
    E.Path = Path;
    Active->Add(std::move(E));
  });
}

void SaveFileCopy(const std::string& Path) {
  Guarded([&] {
    if (Active->BackupDir.empty() || !FileExistsNotDir(Path)) return;
    const std::string Backup = GenerateUniqueName(Active->BackupDir, ".bak");
    if (!CopyFileA(Path.c_str(), Backup.c_str(), TRUE)) return;
    TJournalEntry E = Entry(TJournalKind::FileMovedAside);
    E.Path = Path;
    E.Backup = Backup;
    Active->Add(std::move(E));
  });
}

void SaveFileAttributes(const std::string& Path) {
  Guarded([&] {
    const DWORD Attributes = GetFileAttributesA(Path.c_str());
    if (Attributes == INVALID_FILE_ATTRIBUTES) return;
    TJournalEntry E = Entry(TJournalKind::FileAttributes);
    E.Path = Path;
    E.Number = Attributes;
    Active->Add(std::move(E));
  });
}

bool MoveFileAside(const std::string& Path) {
  if (!Active || Active->BackupDir.empty()) return DeleteFileA(Path.c_str()) != FALSE;
  std::string Backup;
  try {
    Backup = GenerateUniqueName(Active->BackupDir, ".bak");
  } catch (...) {
    return DeleteFileA(Path.c_str()) != FALSE;
  }
  TJournalEntry E = Entry(TJournalKind::FileMovedAside);
  E.Path = Path;
  E.Backup = Backup;
  // MoveFile renames on the same volume and copies across volumes.
  if (!MoveFileA(Path.c_str(), Backup.c_str())) return false;
  try {
    Active->Add(std::move(E));
  } catch (...) {
    MoveFileA(Backup.c_str(), Path.c_str());
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  return true;
}

// Keeps the source path of a move queued for the restart, by which CancelRestartMove finds it in
// the pending list.
void NoteRestartMove(const std::string& Source) {
  Guarded([&] {
    TJournalEntry E = Entry(TJournalKind::RestartMove);
    E.Path = Source;
    Active->Add(std::move(E));
  });
}

void NoteDirCreated(const std::string& Path) {
  Guarded([&] {
    TJournalEntry E = Entry(TJournalKind::DirCreated);
    E.Path = Path;
    Active->Add(std::move(E));
  });
}

}  // namespace cw
