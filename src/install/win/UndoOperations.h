#pragma once
// The uninstall log's operations on a real Windows machine.
#include <windows.h>
#include <memory>
#include <string>

#include "install/UndoOperations.h"
#include "install/win/DDE.h"

namespace cw {

class TWin32UndoOperations : public TUndoOperations {
public:
  TWin32UndoOperations() = default;
  ~TWin32UndoOperations() override;
  // An instance owns its DDE handles; a copy would release them a second time.
  TWin32UndoOperations(const TWin32UndoOperations&) = delete;
  TWin32UndoOperations& operator=(const TWin32UndoOperations&) = delete;

  void SelectView(TView NewView) override { View = NewView; }
  std::unique_ptr<TStream> OpenLogFile(const std::string& Filename, TLogFileAccess Access) override;
  void ShowErrorBox(const std::string& Text, const std::string& Caption) override;

  bool FileOrDirExists(const std::string& Name) override;
  bool DirExists(const std::string& Name) override;
  // Tells a file that was not there from one that could not be deleted. A read-only file is
  // deleted as well.
  TFileDeletion RemoveFile(const std::string& Name) override;
  bool RemoveDir(const std::string& Dir) override;
  // RemoveDir is the caller's own way to remove a directory, not the method above.
  bool DelTree(const std::string& Path, bool IsDir, bool DeleteFiles, bool DeleteSubdirsAlso,
               const TDirRemover& RemoveDir) override;
  void SetCurrentDirToWindowsDir() override;
  void Sleep(unsigned Milliseconds) override;

  bool DecrementSharedCount(const std::string& Filename) override;
  bool UnregisterServer(const std::string& Filename) override;
  bool UnregisterTypeLibrary(const std::string& Filename) override;
  bool DeleteFontRegistration(const std::string& FontName) override;
  bool UnloadFontResource(const std::string& FontFile) override;
  void BroadcastFontChange() override;

  void DeleteIniEntry(const std::string& Filename, const std::string& Section, const std::string& Key) override;
  void DeleteIniSection(const std::string& Filename, const std::string& Section) override;
  void DeleteIniFileIfEmpty(const std::string& Filename) override;
  bool IsIniSectionEmpty(const std::string& Filename, const std::string& Section) override;

  // Access combines ra flags, not Win32 access rights. Root, here and below, is the number of a
  // predefined root key.
  bool RegKeyOpens(uint32_t Root, const std::string& Subkey, unsigned Access) override;
  bool RegDeleteKeyTree(uint32_t Root, const std::string& Subkey) override;
  bool RegRemoveKey(uint32_t Root, const std::string& Subkey) override;
  bool RegSetEmptyString(uint32_t Root, const std::string& Subkey, const std::string& ValueName) override;
  // Leaves SubKeys and Values untouched when it returns false.
  bool RegQueryCounts(uint32_t Root, const std::string& Subkey, uint32_t& SubKeys, uint32_t& Values) override;
  bool RegValueExists(uint32_t Root, const std::string& Subkey, const std::string& ValueName) override;
  bool RegRemoveValue(uint32_t Root, const std::string& Subkey, const std::string& ValueName) override;

  bool ExecProgram(const std::string& Filename, const std::string& Params, const std::string& WorkingDir,
                   bool WaitUntilTerminated, bool WaitUntilIdle, int ShowCmd) override;
  bool ShellExecProgram(const std::string& Filename, const std::string& Params, const std::string& WorkingDir,
                        int ShowCmd) override;

  void NotifyShell(TShellChange Change, const std::string& Path) override;

  // True at once when a conversation is already open, so repeated calls share it.
  bool ProgmanConnect() override;
  bool ProgmanExecute(const std::string& Command) override;
  // Reply is meaningful only when the result is true.
  bool ProgmanRequest(const std::string& Item, std::string& Reply) override;
  void ProgmanDisconnect() override;

private:
  TView View = TView::Bits32;
  // DDEML is initialised while Program Manager is connected to.
  std::unique_ptr<TDDE> Dde;
  // Belongs to Dde and must be freed before it. Created by the first ProgmanConnect, even if the
  // connection itself then fails.
  HSZ ProgmanName = nullptr;
  // Null until a connection succeeds; ProgmanExecute and ProgmanRequest return false while it is.
  HCONV ProgmanConv = nullptr;
};

// The instance the setup runtime's logs use.
TWin32UndoOperations& Win32UndoOperations();

}  // namespace cw
