#include "setupdata/SetupData.h"

#include <cstring>

#include "base/Exceptions.h"

namespace cw {

namespace {

template <typename T>
concept HasVersionRequirement = requires(T t) {
  t.MinVersion;
  t.OnlyBelowVersion;
};

// Reads Count records of one kind. Entries with a version requirement are kept only when
// KeepEntry says so; the list grows as records arrive, so a corrupt count fails at the end of
// the block instead of allocating ahead.
template <typename T>
void ReadItemList(TBlockReader& Reader, std::vector<T>& List, int32_t Count,
                  const TSetupDataReader::TKeepEntryFunc* KeepEntry) {
  if (Count < 0) throw EZlibDataError();
  for (int32_t i = 0; i < Count; ++i) {
    T item{};
    ReadRecord(Reader, item);
    if constexpr (HasVersionRequirement<T>) {
      if (!(*KeepEntry)(item.MinVersion, item.OnlyBelowVersion)) continue;
    }
    List.push_back(std::move(item));
  }
}

template <typename T>
void WriteItemList(TBlockWriter& Writer, const std::vector<T>& List) {
  for (const T& item : List) WriteRecord(Writer, item);
}

int32_t CountOf(size_t Size) {
  if (Size > 0x7FFFFFFF) throw Exception("Too many entries for the setup data format");
  return static_cast<int32_t>(Size);
}

// The header as written: a copy of the caller's with every count taken from its list.
TInstallHeader HeaderWithCounts(const TSetupData& Data) {
  TInstallHeader h = Data.InstallHeader;
  const TItemLists& l = Data.ItemLists;
  h.TypeCount = CountOf(l.Types.size());
  h.ComponentCount = CountOf(l.Components.size());
  h.TaskCount = CountOf(l.Tasks.size());
  h.DirCount = CountOf(l.Dirs.size());
  h.FileCount = CountOf(l.Files.size());
  h.FileDataCount = CountOf(l.FileData.size());
  h.ShortcutCount = CountOf(l.Shortcuts.size());
  h.IniCount = CountOf(l.Ini.size());
  h.RegistryCount = CountOf(l.Registry.size());
  h.InstallDeleteCount = CountOf(l.InstallDeletes.size());
  h.UninstallDeleteCount = CountOf(l.UninstallDeletes.size());
  h.RunCount = CountOf(l.Runs.size());
  h.UninstallRunCount = CountOf(l.UninstallRuns.size());
  return h;
}

}  // namespace

// Initialised from the text; the rest of the 64 bytes is zero.
const uint8_t SetupDataTag[64] = "Cobaltwise Setup Data (2.0.8) with Zub (2.0.3)";

bool ReadSetupDataTag(TStream& File) {
  uint8_t bytes[64];
  size_t got = 0;
  while (got < sizeof(bytes)) {
    const size_t n = File.Read(bytes + got, sizeof(bytes) - got);
    if (n == 0) return false;  // a file too short to hold the tag is not setup data
    got += n;
  }
  return std::memcmp(bytes, SetupDataTag, sizeof(bytes)) == 0;
}

TSetupDataReader::TSetupDataReader(TStream& File)
    : File(File), Reader(std::make_unique<TBlockReader>(File)) {}

TSetupDataReader::~TSetupDataReader() = default;

void TSetupDataReader::ReadInstallHeader(TSetupData& Data) {
  ReadRecord(*Reader, Data.InstallHeader);
  ReadRecord(*Reader, Data.WindowFontSettings);
}

void TSetupDataReader::ReadRest(TSetupData& Data, const TKeepEntryFunc& KeepEntry) {
  const TInstallHeader& h = Data.InstallHeader;
  TItemLists& l = Data.ItemLists;
  l = TItemLists{};
  Data.WizardBitmap = ReadBitmap(*Reader);
  Data.WizardSmallBitmap = ReadBitmap(*Reader);
  ReadItemList(*Reader, l.Types, h.TypeCount, &KeepEntry);
  ReadItemList(*Reader, l.Components, h.ComponentCount, &KeepEntry);
  ReadItemList(*Reader, l.Tasks, h.TaskCount, &KeepEntry);
  ReadItemList(*Reader, l.Dirs, h.DirCount, &KeepEntry);
  ReadItemList(*Reader, l.Files, h.FileCount, &KeepEntry);
  ReadItemList(*Reader, l.Shortcuts, h.ShortcutCount, &KeepEntry);
  ReadItemList(*Reader, l.Ini, h.IniCount, &KeepEntry);
  ReadItemList(*Reader, l.Registry, h.RegistryCount, &KeepEntry);
  ReadItemList(*Reader, l.InstallDeletes, h.InstallDeleteCount, &KeepEntry);
  ReadItemList(*Reader, l.UninstallDeletes, h.UninstallDeleteCount, &KeepEntry);
  ReadItemList(*Reader, l.Runs, h.RunCount, &KeepEntry);
  ReadItemList(*Reader, l.UninstallRuns, h.UninstallRunCount, &KeepEntry);

  // The file location block follows the main block; destroying the first reader leaves the
  // file right after the main block's last chunk.
  Reader.reset();
  Reader = std::make_unique<TBlockReader>(File);
  ReadItemList(*Reader, l.FileData, h.FileDataCount, nullptr);
}

void WriteSetupData(TStream& File, const TSetupData& Data, bool Compress) {
  const TInstallHeader header = HeaderWithCounts(Data);
  const TItemLists& l = Data.ItemLists;
  File.WriteBuffer(SetupDataTag, sizeof(SetupDataTag));

  TBlockWriter main(File, Compress);
  WriteRecord(main, header);
  WriteRecord(main, Data.WindowFontSettings);
  WriteBitmap(main, Data.WizardBitmap);
  WriteBitmap(main, Data.WizardSmallBitmap);
  WriteItemList(main, l.Types);
  WriteItemList(main, l.Components);
  WriteItemList(main, l.Tasks);
  WriteItemList(main, l.Dirs);
  WriteItemList(main, l.Files);
  WriteItemList(main, l.Shortcuts);
  WriteItemList(main, l.Ini);
  WriteItemList(main, l.Registry);
  WriteItemList(main, l.InstallDeletes);
  WriteItemList(main, l.UninstallDeletes);
  WriteItemList(main, l.Runs);
  WriteItemList(main, l.UninstallRuns);
  main.Finish();

  TBlockWriter locations(File, Compress);
  WriteItemList(locations, l.FileData);
  locations.Finish();
}

}  // namespace cw
