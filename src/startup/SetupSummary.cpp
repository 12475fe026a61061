#include "startup/SetupSummary.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/CommaText.h"
#include "common/RunState.h"
#include "setupdata/Crc32.h"

namespace cw {

namespace {

constexpr int64_t MaxSize = 2147483647;

int32_t ClampToInt32(int64_t V) { return static_cast<int32_t>(std::min<int64_t>(V, MaxSize)); }

// The size of each file entry: its location's size, or the size of the external files.
std::vector<int64_t> FileEntrySizes(TItemLists& Lists, const TExternalFilesSizeFunc& ExternalFilesSize) {
  std::vector<int64_t> sizes;
  for (TFileItem& f : Lists.Files) {
    int64_t size = 0;
    // A location index past the end of the list counts as size 0. For external files the record
    // gets the clamped size, while the sums use the full one.
    if (f.DataIndex >= 0 && static_cast<size_t>(f.DataIndex) < Lists.FileData.size())
      size = Lists.FileData[static_cast<size_t>(f.DataIndex)].UncompressedSize;
    else if (f.DataIndex < 0)
      f.ExternalFileSize = ClampToInt32(size = ExternalFilesSize(f));
    // Pushed for size 0 too, so that index i here stays index i in Lists.Files.
    sizes.push_back(size);
  }
  return sizes;
}

}  // namespace

std::string UninstallKeyNameOf(const std::string& ProductIdent) {
  // 48 + 1 + 8 = 57, so a shortened name just meets the limit up to which an identifier is used
  // unchanged.
  if (ProductIdent.size() <= 57) return ProductIdent;
  char crc[9];
  std::snprintf(crc, sizeof crc, "%.8X", CRC32Of(ProductIdent.data(), ProductIdent.size()));
  return ProductIdent.substr(0, 48) + "~" + crc;
}

void ComputeSummaryFlags(bool UsingNewGUI, TSetupSummary& Summary) {
  const TItemLists& lists = SetupData.ItemLists;
  const TFlagSet<THeaderFlag>& options = SetupData.InstallHeader.Options;
  Summary.CustomTypeExists = std::any_of(lists.Types.begin(), lists.Types.end(),
                                 [](const TTypeItem& t) { return t.Options.Contains(tyCustom); });
  Summary.ComponentsExist = !lists.Components.empty();
  Summary.ShortcutsExist = !lists.Shortcuts.empty() ||
                   (options.Contains(hfUninstallable) &&
                    (options.Contains(hfAlwaysUninstallShortcut) || !UsingNewGUI));
  Summary.TaskShortcutsExist = std::any_of(lists.Shortcuts.begin(), lists.Shortcuts.end(),
                                   [](const TShortcutItem& s) { return !s.Tasks.empty(); });
  Summary.TasksExist = !lists.Tasks.empty();
}

uint32_t ComputeDiskSpace(const TExternalFilesSizeFunc& ExternalFilesSize) {
  TItemLists& lists = SetupData.ItemLists;
  const std::vector<int64_t> fileSizes = FileEntrySizes(lists, ExternalFilesSize);
  int64_t required = SetupData.InstallHeader.ExtraSpaceNeeded;
  for (size_t i = 0; i < lists.Files.size(); ++i) {
    const TFileItem& f = lists.Files[i];
    if (f.Components.empty() && f.Tasks.empty() && f.Check.empty()) required += fileSizes[i];
  }
  for (TComponentItem& c : lists.Components) {
    int64_t size = c.ExtraSpaceNeeded;
    for (size_t i = 0; i < lists.Files.size(); ++i) {
      const TFileItem& f = lists.Files[i];
      if (f.Tasks.empty() && f.Check.empty() && CommaTextContainsName(f.Components, c.Name))
        size += fileSizes[i];
    }
    c.Size = ClampToInt32(size);
  }
  for (TTypeItem& t : lists.Types) {
    int64_t size = 0;
    for (const TComponentItem& c : lists.Components)
      if (CommaTextContainsName(c.Types, t.Name) &&
          (!t.Options.Contains(tyCustom) || c.Options.Contains(cpFixed)))
        size += c.Size;
    t.Size = ClampToInt32(size);
  }
  if (!lists.Types.empty()) {
    const auto smallest = std::min_element(
        lists.Types.begin(), lists.Types.end(),
        [](const TTypeItem& a, const TTypeItem& b) { return a.Size < b.Size; });
    required += smallest->Size;
  }
  return static_cast<uint32_t>(std::clamp<int64_t>(required, 0, 0xFFFFFFFF));
}

}  // namespace cw
