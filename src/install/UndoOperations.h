#pragma once
// Everything the uninstall log does to the machine, as one interface: the undo actions of its
// records, its data file and its error box. The Windows layer implements it with the Win32 API
// (install/win/UndoOperations.h); unit tests use a recording fake.
//
// Results follow one rule: a Boolean says whether the operation succeeded; the log decides which
// failures count. Only OpenLogFile and DecrementSharedCount (a counter key that cannot be opened)
// raise; the undo reports such an exception and goes on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Stream.h"
#include "common/Architecture.h"

namespace cw {

enum class TLogFileAccess {
  ReadDenyWrite,    // read; others may read but not write
  CreateExclusive,  // read and write, created or truncated, no sharing
  OpenExclusive,    // read and write, must exist, no sharing
};

enum class TFileDeletion { Deleted, NotFound, Failed };

enum class TShellChange {
  DirRemoved,           // SHCNE_RMDIR, a path
  FileDeleted,          // SHCNE_DELETE, a path
  DirUpdated,           // SHCNE_UPDATEDIR, a path, flushed
  AssociationsChanged,  // SHCNE_ASSOCCHANGED, no path
};

// Access rights asked for when a registry key is opened; may be combined.
enum TRegKeyAccess : unsigned { raQuery = 1, raSetValue = 2, raEnumerate = 4 };

// Removes one directory for DelTree; True when it was removed.
using TDirRemover = std::function<bool(const std::string& Dir)>;

class TUndoOperations {
public:
  virtual ~TUndoOperations() = default;

  // Everything that follows, up to the next call, acts in View: the registry's 64-bit view and
  // the native file system, or the 32-bit ones (the start). The undo selects each record's own.
  virtual void SelectView(TView View) = 0;

  // The data file; failure raises the runtime's file I/O exception.
  virtual std::unique_ptr<TStream> OpenLogFile(const std::string& Filename, TLogFileAccess Access) = 0;
  // A stop-icon box with an OK button and no owner.
  virtual void ShowErrorBox(const std::string& Text, const std::string& Caption) = 0;

  // Files and directories.
  virtual bool FileOrDirExists(const std::string& Name) = 0;
  virtual bool DirExists(const std::string& Name) = 0;
  virtual TFileDeletion RemoveFile(const std::string& Name) = 0;
  virtual bool RemoveDir(const std::string& Dir) = 0;
  // Deletes the files and directories below Path; directories are removed through RemoveDir.
  virtual bool DelTree(const std::string& Path, bool IsDir, bool DeleteFiles, bool DeleteSubdirsAlso,
                       const TDirRemover& RemoveDir) = 0;
  // So that no directory being removed is the current one.
  virtual void SetCurrentDirToWindowsDir() = 0;
  virtual void Sleep(unsigned Milliseconds) = 0;

  // Shared-file counters, COM servers, type libraries and fonts.
  // True when the counter reached zero and was deleted.
  virtual bool DecrementSharedCount(const std::string& Filename) = 0;
  virtual bool UnregisterServer(const std::string& Filename) = 0;
  virtual bool UnregisterTypeLibrary(const std::string& Filename) = 0;
  // Removes the font's registration entry (the registry's font key on the Windows 95 family,
  // WIN.INI's [Fonts] elsewhere); False only when the font key cannot be opened.
  virtual bool DeleteFontRegistration(const std::string& FontName) = 0;
  virtual bool UnloadFontResource(const std::string& FontFile) = 0;
  virtual void BroadcastFontChange() = 0;

  // INI files; an empty file name means WIN.INI.
  virtual void DeleteIniEntry(const std::string& Filename, const std::string& Section, const std::string& Key) = 0;
  virtual void DeleteIniSection(const std::string& Filename, const std::string& Section) = 0;
  virtual bool IsIniSectionEmpty(const std::string& Filename, const std::string& Section) = 0;
  // Deletes the file when no entry is left in it (only section headers and blank lines).
  virtual void DeleteIniFileIfEmpty(const std::string& Filename) = 0;

  // The registry; Root is a root key's handle value (0x80000002 = HKEY_LOCAL_MACHINE).
  virtual bool RegKeyOpens(uint32_t Root, const std::string& Subkey, unsigned Access) = 0;
  virtual bool RegDeleteKeyTree(uint32_t Root, const std::string& Subkey) = 0;
  virtual bool RegRemoveKey(uint32_t Root, const std::string& Subkey) = 0;
  // Sets the value to an empty REG_SZ.
  virtual bool RegSetEmptyString(uint32_t Root, const std::string& Subkey, const std::string& ValueName) = 0;
  virtual bool RegQueryCounts(uint32_t Root, const std::string& Subkey, uint32_t& SubKeys, uint32_t& Values) = 0;
  virtual bool RegValueExists(uint32_t Root, const std::string& Subkey, const std::string& ValueName) = 0;
  virtual bool RegRemoveValue(uint32_t Root, const std::string& Subkey, const std::string& ValueName) = 0;

  // Programs: True when the program was started.
  virtual bool ExecProgram(const std::string& Filename, const std::string& Params, const std::string& WorkingDir,
                           bool WaitUntilTerminated, bool WaitUntilIdle, int ShowCmd) = 0;
  virtual bool ShellExecProgram(const std::string& Filename, const std::string& Params,
                                const std::string& WorkingDir, int ShowCmd) = 0;

  virtual void NotifyShell(TShellChange Change, const std::string& Path) = 0;

  // Program Manager through DDE (service and topic "PROGMAN").
  virtual bool ProgmanConnect() = 0;
  virtual bool ProgmanExecute(const std::string& Command) = 0;
  virtual bool ProgmanRequest(const std::string& Item, std::string& Reply) = 0;
  virtual void ProgmanDisconnect() = 0;
};

// Windows show commands used by the run records.
constexpr int ShowCmdNormal = 1;       // SW_SHOWNORMAL
constexpr int ShowCmdMaximized = 3;    // SW_SHOWMAXIMIZED
constexpr int ShowCmdMinNoActive = 7;  // SW_SHOWMINNOACTIVE

}  // namespace cw
