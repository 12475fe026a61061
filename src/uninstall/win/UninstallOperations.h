#pragma once
// The undo operations as the uninstaller needs them: a file that is in use is deleted at the
// next restart instead (and counts as removed), and every directory that could not be removed
// is remembered, so that the finishing copy can try again once the uninstaller has gone.
#include <string>
#include <vector>

#include "install/win/UndoOperations.h"

namespace cw {

class TUninstallOperations : public TWin32UndoOperations {
public:
  TFileDeletion RemoveFile(const std::string& Name) override;
  bool RemoveDir(const std::string& Dir) override;

  // The files that could not be deleted, not even at the next restart.
  const std::vector<std::string>& FailedFiles() const { return Failed; }
  // The files left for the next restart, in the order they were met.
  const std::vector<std::string>& RestartDeletes() const { return PendingFiles; }
  // The directories whose last removal failed and that still exist, in the order they failed
  // (deeper directories first, as the log is undone newest first).
  std::vector<std::string> DirsLeft() const;
  // Queues the directories left that hold a file left for the restart, so that they go at the
  // same restart after their files (Windows NT only; the Windows 95 family cannot do that).
  void QueueDirsOfRestartDeletes();

private:
  std::vector<std::string> PendingFiles, Failed;
  std::vector<std::string> FailedDirs;
};

}  // namespace cw
