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
                  const TSetupDataReader::TKeepEntryFunc* KeepEntry, const TRecordLayout& Layout = LayoutOf<T>()) {
  if (Count < 0) throw EZlibDataError();
  for (int32_t i = 0; i < Count; ++i) {
    T item{};
    ReadRecord(Reader, Layout, &item);
    if constexpr (HasVersionRequirement<T>) {
      if (!(*KeepEntry)(item.MinVersion, item.OnlyBelowVersion)) continue;
    }
    List.push_back(std::move(item));
  }
}

template <typename T>
void WriteItemList(TBlockWriter& Writer, const std::vector<T>& List, const TRecordLayout& Layout = LayoutOf<T>()) {
  for (const T& item : List) WriteRecord(Writer, Layout, &item);
}

const TRecordLayout& FileDataLayout(TSetupDataFormat Format) {
  return Format == TSetupDataFormat::Solid ? SolidFileDataLayout() : LayoutOf<TFileDataItem>();
}

int32_t CountOf(size_t Size) {
  if (Size > 0x7FFFFFFF) throw Exception("Too many entries for the setup data format");
  return static_cast<int32_t>(Size);
}

// The header as written: a copy of the caller's with every count taken from its list.
TInstallHeader HeaderWithCounts(const TSetupData& Data) {
  TInstallHeader h = Data.InstallHeader;
  const TItemLists& l = Data.ItemLists;
  ForEachMainList(l, h, [](const auto& List, int32_t& Count) { Count = CountOf(List.size()); });
  h.FileDataCount = CountOf(l.FileData.size());
  return h;
}

}  // namespace

// Initialised from the text; the rest of the 64 bytes is zero.
const uint8_t SetupDataTag[64] = "Cobaltwise Setup Data (2.0.8) with Zub (2.0.3)";
const uint8_t SolidSetupDataTag[64] = "Cobaltwise Setup Data (2.1.0) with Zub (2.0.3)";
const uint8_t SettingsSetupDataTag[64] = "Cobaltwise Setup Data (2.2.0) with Zub (2.0.3)";
const uint8_t SolidSettingsSetupDataTag[64] = "Cobaltwise Setup Data (2.3.0) with Zub (2.0.3)";

namespace {

struct TKnownTag {
  const uint8_t* Tag;
  TSetupDataKind Kind;
};
const TKnownTag KnownTags[] = {{SetupDataTag, {TSetupDataFormat::PerFile, false}},
                               {SolidSetupDataTag, {TSetupDataFormat::Solid, false}},
                               {SettingsSetupDataTag, {TSetupDataFormat::PerFile, true}},
                               {SolidSettingsSetupDataTag, {TSetupDataFormat::Solid, true}}};

const uint8_t* TagOf(const TSetupData& Data) {
  const bool withSettings = !Data.Settings.Empty();
  for (const TKnownTag& t : KnownTags)
    if (t.Kind.Format == Data.Format && t.Kind.WithSettings == withSettings) return t.Tag;
  return SetupDataTag;
}

void ReadSettings(TBlockReader& Reader, TSetupSettings& Settings) {
  TSetupSettingsHeader header;
  ReadRecord(Reader, header);
  std::vector<TSetupSetting> read;
  ReadItemList(Reader, read, header.Count, nullptr);
  Settings.Assign(std::move(read));
}

void WriteSettings(TBlockWriter& Writer, const TSetupSettings& Settings) {
  TSetupSettingsHeader header;
  header.Count = CountOf(Settings.All().size());
  WriteRecord(Writer, header);
  WriteItemList(Writer, Settings.All());
}

}  // namespace

bool ReadSetupDataTag(TStream& File, TSetupDataKind* Kind) {
  uint8_t bytes[64];
  size_t got = 0;
  while (got < sizeof(bytes)) {
    const size_t n = File.Read(bytes + got, sizeof(bytes) - got);
    if (n == 0) return false;  // a file too short to hold the tag is not setup data
    got += n;
  }
  for (const TKnownTag& t : KnownTags)
    if (std::memcmp(bytes, t.Tag, sizeof(bytes)) == 0) {
      if (Kind) *Kind = t.Kind;
      return true;
    }
  return false;
}

TSetupDataReader::TSetupDataReader(TStream& File, TSetupDataKind Kind)
    : File(File), Kind(Kind), Reader(std::make_unique<TBlockReader>(File)) {}

TSetupDataReader::~TSetupDataReader() = default;

void TSetupDataReader::ReadInstallHeader(TSetupData& Data) {
  ReadRecord(*Reader, Data.InstallHeader);
  ReadRecord(*Reader, Data.WindowFontSettings);
  Data.Settings = TSetupSettings{};
  if (Kind.WithSettings) ReadSettings(*Reader, Data.Settings);
}

void TSetupDataReader::ReadRest(TSetupData& Data, const TKeepEntryFunc& KeepEntry) {
  const TInstallHeader& h = Data.InstallHeader;
  TItemLists& l = Data.ItemLists;
  l = TItemLists{};
  Data.WizardBitmap = ReadBitmap(*Reader);
  Data.WizardSmallBitmap = ReadBitmap(*Reader);
  ForEachMainList(l, h, [&](auto& List, int32_t Count) { ReadItemList(*Reader, List, Count, &KeepEntry); });

  // The file location block follows the main block; destroying the first reader leaves the
  // file right after the main block's last chunk.
  Reader.reset();
  Reader = std::make_unique<TBlockReader>(File);
  ReadItemList(*Reader, l.FileData, h.FileDataCount, nullptr, FileDataLayout(Kind.Format));
  Data.Format = Kind.Format;
}

void WriteSetupData(TStream& File, const TSetupData& Data, bool Compress) {
  const TInstallHeader header = HeaderWithCounts(Data);
  const TItemLists& l = Data.ItemLists;
  File.WriteBuffer(TagOf(Data), sizeof(SetupDataTag));

  TBlockWriter main(File, Compress);
  WriteRecord(main, header);
  WriteRecord(main, Data.WindowFontSettings);
  if (!Data.Settings.Empty()) WriteSettings(main, Data.Settings);
  WriteBitmap(main, Data.WizardBitmap);
  WriteBitmap(main, Data.WizardSmallBitmap);
  ForEachMainList(l, header, [&](const auto& List, int32_t) { WriteItemList(main, List); });
  main.Finish();

  TBlockWriter locations(File, Compress);
  WriteItemList(locations, l.FileData, FileDataLayout(Data.Format));
  locations.Finish();
}

}  // namespace cw
