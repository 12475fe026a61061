#pragma once
// The loaded setup data: header, font settings, wizard bitmaps and the thirteen entry lists,
// and the reading (setup runtime) and writing (cwbuild) of its container:
//   64-byte tag | main block | file location block.
// The tag names the format. The formats have the same main block but for the settings; they
// differ in the file data: the per-file format keeps each file as a zlib record of its own, the
// solid format also has solid blocks of several files, and its file location records say where
// in its block a file starts (SolidFileDataLayout). Each has a settings variant whose main block
// holds the setup's named settings right after the font settings (SetupSettings.h).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Stream.h"
#include "setupdata/BlockReader.h"
#include "setupdata/BlockWriter.h"
#include "setupdata/SetupRecords.h"
#include "setupdata/SetupSettings.h"

namespace cw {

// "Cobaltwise Setup Data (2.0.8) with Zub (2.0.3)" padded with zero bytes to 64: per-file zlib.
extern const uint8_t SetupDataTag[64];
// "Cobaltwise Setup Data (2.1.0) with Zub (2.0.3)" padded with zero bytes to 64: solid blocks.
extern const uint8_t SolidSetupDataTag[64];
// "Cobaltwise Setup Data (2.2.0) ..." and "(2.3.0) ...": per-file and solid, with settings.
extern const uint8_t SettingsSetupDataTag[64];
extern const uint8_t SolidSettingsSetupDataTag[64];

enum class TSetupDataFormat : uint8_t { PerFile, Solid };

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

// The entry lists of the main block in their order in the file, each with its count in the
// header: F(List, Count) for each. The file location list (FileData) is the other block's.
template <typename TLists, typename THeader, typename F>
void ForEachMainList(TLists& L, THeader& H, F&& Visit) {
  Visit(L.Types, H.TypeCount);
  Visit(L.Components, H.ComponentCount);
  Visit(L.Tasks, H.TaskCount);
  Visit(L.Dirs, H.DirCount);
  Visit(L.Files, H.FileCount);
  Visit(L.Shortcuts, H.ShortcutCount);
  Visit(L.Ini, H.IniCount);
  Visit(L.Registry, H.RegistryCount);
  Visit(L.InstallDeletes, H.InstallDeleteCount);
  Visit(L.UninstallDeletes, H.UninstallDeleteCount);
  Visit(L.Runs, H.RunCount);
  Visit(L.UninstallRuns, H.UninstallRunCount);
}

struct TSetupData {
  TInstallHeader InstallHeader;
  TWindowFontSettings WindowFontSettings;
  std::vector<uint8_t> WizardBitmap, WizardSmallBitmap;  // bitmap files; empty = none
  TItemLists ItemLists;
  TSetupSettings Settings;  // written in a settings format when not empty
  TSetupDataFormat Format = TSetupDataFormat::PerFile;
};

// What the tag says: the file data's format and whether the main block has settings.
struct TSetupDataKind {
  TSetupDataFormat Format = TSetupDataFormat::PerFile;
  bool WithSettings = false;
};

// Step-by-step reading, so that startup can check the platform between the header and the
// rest. The stream is positioned just after the 64-byte tag. Data errors raise EZlibDataError.
class TSetupDataReader {
public:
  explicit TSetupDataReader(TStream& File, TSetupDataKind Kind = {});
  ~TSetupDataReader();
  // TInstallHeader, then TWindowFontSettings and the settings.
  void ReadInstallHeader(TSetupData& Data);
  // Whether an entry with these version requirements stays in its list.
  using TKeepEntryFunc = std::function<bool(const TVersionRequirement& MinVersion,
                                            const TVersionRequirement& OnlyBelowVersion)>;
  // The two bitmaps and the twelve entry lists of the main block, keeping the entries with a
  // version requirement only when KeepEntry says so; then the file location block.
  void ReadRest(TSetupData& Data, const TKeepEntryFunc& KeepEntry);

private:
  TStream& File;
  TSetupDataKind Kind;
  std::unique_ptr<TBlockReader> Reader;
};

// Checks the tag at the stream's position (reads 64 bytes); false when it is no format's.
bool ReadSetupDataTag(TStream& File, TSetupDataKind* Kind = nullptr);

// The whole container, written at the stream's position: tag, main block, file location block,
// in Data.Format, with settings when Data.Settings has any. Header counts are taken from the lists.
void WriteSetupData(TStream& File, const TSetupData& Data, bool Compress = true);

}  // namespace cw
