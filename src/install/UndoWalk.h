#pragma once
// One undo pass over an uninstall log (TUninstallLog::UndoAll): newest record first, each record
// freed as soon as it is handled, every error recorded without stopping the pass.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "install/UninstallLog.h"

namespace cw {

class TUndoWalk {
public:
  TUndoWalk(TUninstallLog& Log, bool CallFromUninstaller);
  bool Run(const TUninstallLog::TDeleteUninstallerFilesCallback& DeleteUninstallerFiles);

private:
  using TStrings = std::array<std::string, 10>;

  void UndoRecord(size_t Index, const TStrings& D);
  void RunUninstallPrograms(size_t FromIndex);
  void RunProgram(const TStrings& D, int32_t Flags);
  void DeleteDirOrPattern(const TStrings& D, int32_t Flags);
  void DeleteInstalledFile(const TStrings& D, int32_t Flags);
  bool DeleteFileOf(const std::string& Name, int32_t Flags);
  void DeleteMenuEntry(const TStrings& D);
  void RemoveRegistryEntry(uint16_t Typ, uint32_t Root, const TStrings& D);
  void Finish(const TUninstallLog::TDeleteUninstallerFilesCallback& DeleteUninstallerFiles);
  // Removes Dir once the removed directories below it have disappeared (at most 5 s of waiting).
  bool RemoveDirWaiting(const std::string& Dir, TSimpleStringList* DirsNotRemoved);
  bool RemovedSubdirStillVisible(const std::string& Dir);

  TUninstallLog& Log;
  TUndoOperations& Ops;
  const bool CallFromUninstaller;
  bool Result = true;
  bool NotifyAssociations = false;
  bool ProgmanConnected = false;
  bool KeepDirsNotRemoved = false;
  TSimpleStringList ChangeNotifyDirs, RunOnceIds, RemovedDirs, DirsNotRemoved;
  // The uninstall keys the uninstaller removes at the end: the record's ExtraData (root and
  // registry view) and the subkey.
  std::vector<std::pair<uint32_t, std::string>> DeferredUninstallKeys;
};

// Program Manager's description of a group ("name",path,count,...) says it has no items left:
// after a quote, a second quote, a comma and a second comma comes the digit 0.
bool ProgmanGroupIsEmpty(const std::string& Reply);

}  // namespace cw
