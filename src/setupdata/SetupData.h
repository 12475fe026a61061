#pragma once
// The loaded setup data: header, font settings, wizard bitmaps and the thirteen entry lists,
// and the reading (setup runtime) and writing (cwbuild) of its container:
//   64-byte SetupDataTag | main block | file location block.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Stream.h"
#include "setupdata/BlockReader.h"
#include "setupdata/BlockWriter.h"
#include "setupdata/SetupRecords.h"

namespace cw {

// "Cobaltwise Setup Data (2.0.8) with Zub (2.0.3)" padded with zero bytes to 64.
extern const uint8_t SetupDataTag[64];

struct TItemLists {
  std::vector<TTypeItem> Types;
  std::vector<TComponentItem> Components;
  std::vector<TTaskItem> Tasks;
  std::vector<TDirItem> Dirs;
  std::vector<TFileItem> Files;
  std::vector<TFileDataItem> FileData;
  std::vector<TShortcutItem> Shortcuts;
  std::vector<TIniItem> Ini;
  std::vector<TRegistryItem> Registry;
  std::vector<TDeleteItem> InstallDeletes;
  std::vector<TDeleteItem> UninstallDeletes;
  std::vector<TRunItem> Runs;
  std::vector<TRunItem> UninstallRuns;
};

struct TSetupData {
  TInstallHeader InstallHeader;
  TWindowFontSettings WindowFontSettings;
  std::vector<uint8_t> WizardBitmap, WizardSmallBitmap;  // bitmap files; empty = none
  TItemLists ItemLists;
};

// Step-by-step reading, so that startup can check the platform between the header and the
// rest. The stream is positioned just after the 64-byte tag. Data errors raise EZlibDataError.
class TSetupDataReader {
public:
  explicit TSetupDataReader(TStream& File);
  ~TSetupDataReader();
  // TInstallHeader, then TWindowFontSettings.
  void ReadInstallHeader(TSetupData& Data);
  // Whether an entry with these version requirements stays in its list.
  using TKeepEntryFunc = std::function<bool(const TVersionRequirement& MinVersion,
                                            const TVersionRequirement& OnlyBelowVersion)>;
  // The two bitmaps and the twelve entry lists of the main block, keeping the entries with a
  // version requirement only when KeepEntry says so; then the file location block.
  void ReadRest(TSetupData& Data, const TKeepEntryFunc& KeepEntry);

private:
  TStream& File;
  std::unique_ptr<TBlockReader> Reader;
};

// Checks the tag at the stream's position (reads 64 bytes); false when it differs.
bool ReadSetupDataTag(TStream& File);

// The whole container, written at the stream's position: tag, main block, file location block.
// Header counts are taken from the lists.
void WriteSetupData(TStream& File, const TSetupData& Data, bool Compress = true);

}  // namespace cw
