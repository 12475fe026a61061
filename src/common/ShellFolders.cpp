#include "common/ShellFolders.h"

#include <array>

#include "common/PathNames.h"
#include "common/RunState.h"

namespace cw {

namespace {

struct TShellFolderInfo {
  int UserNumber, CommonNumber;
  const char* UserName;
  const char* CommonName;
};

// Indexed by TShellFolderID, so the rows must keep the order of that enum. Folders with a single
// variant repeat the same number and name in both columns.
constexpr TShellFolderInfo ShellFolderTable[ShellFolderIDCount] = {
    {0x10, 0x19, "userdesktop", "commondesktop"},
    {0x0B, 0x16, "userstartmenu", "commonstartmenu"},
    {0x02, 0x17, "userprograms", "commonprograms"},
    {0x07, 0x18, "userstartup", "commonstartup"},
    {0x09, 0x09, "sendto", "sendto"},
    {0x14, 0x14, "fonts", "fonts"},
    {0x1A, 0x23, "userappdata", "commonappdata"},
    {0x05, 0x2E, "userdocs", "commondocs"},
    {0x15, 0x2D, "usertemplates", "commontemplates"},
    {0x06, 0x1F, "userfavorites", "commonfavorites"},
    {0x1C, 0x1C, "localappdata", "localappdata"},
};

constexpr int CreateFolderFlag = 0x8000;  // SHGetFolderPathA creates a missing folder

struct TCachedFolder {
  std::string Path;
  bool Read = false;
};

TShellFolderLookup FolderLookup;
std::array<std::array<TCachedFolder, ShellFolderIDCount>, 2> FolderCache;

std::string LookupOnce(bool Common, TShellFolderID ID) {
  TCachedFolder& entry = FolderCache[Common ? 1 : 0][ID];
  // While no lookup is installed the entry is not marked as read, so a later call tries again. An
  // empty answer from a lookup is kept and not asked for a second time.
  if (entry.Read || !FolderLookup) return entry.Path;
  const bool viaFolderPath = ShellFolderUsesFolderPath(ID);
  // The flag belongs to SHGetFolderPathA alone: the user's documents folder is requested as 0x05 |
  // 0x8000 = 0x8005, the desktop as plain 0x10.
  const int number = ShellFolderNumber(Common, ID) | (viaFolderPath ? CreateFolderFlag : 0);
  entry.Path = RemoveBackslashUnlessRoot(FolderLookup(number, viaFolderPath));
  entry.Read = true;
  return entry.Path;
}

}  // namespace

int ShellFolderNumber(bool Common, TShellFolderID ID) {
  return Common ? ShellFolderTable[ID].CommonNumber : ShellFolderTable[ID].UserNumber;
}

const char* ShellFolderConstantName(bool Common, TShellFolderID ID) {
  return Common ? ShellFolderTable[ID].CommonName : ShellFolderTable[ID].UserName;
}

bool ShellFolderUsesFolderPath(TShellFolderID ID) {
  return ID == sfAppData || ID == sfDocs || ID == sfLocalAppData;
}

// Folders already cached keep the earlier lookup's answers until ClearShellFolderCache is called.
void SetShellFolderLookup(TShellFolderLookup Lookup) { FolderLookup = std::move(Lookup); }

std::string GetShellFolder(bool Common, TShellFolderID ID) {
  if (!Platform.UsingNewGUI) return std::string();
  if (!Platform.PerMachine) Common = false;
  std::string path = LookupOnce(Common, ID);
  if (path.empty() && Common) path = LookupOnce(false, ID);
  return path;
}

void ClearShellFolderCache() { FolderCache = {}; }

}  // namespace cw
