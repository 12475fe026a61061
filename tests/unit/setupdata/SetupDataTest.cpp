/*
 * Writes whole setup data sets to a memory stream, loads them back and compares the result, or
 * damages the bytes and expects an error. SampleData builds the input and Load does the reading,
 * always as tag, then install header, then the rest, because each step continues at the stream
 * position where the last one stopped. The lists hold different record types, so generic visitors
 * walk them and the layout tables turn their entries into comparable bytes. Separate tests cover
 * filtering by Windows version, the tags of the formats, the settings and wrong entry counts.
 */
#include "setupdata/SetupData.h"

#include <gtest/gtest.h>

#include <cstring>

#include "BlockFixtures.h"
#include "base/Exceptions.h"
#include "common/VersionCheck.h"

namespace cw {
namespace {

using test::TBytes;

// The top byte is the major version, the next the minor and the low 16 bits the build, so these
// are 5.0.2195 and 4.10.1998. The flag selects which part of a requirement applies.
const TOSVersionInfo WindowsNT5{true, 0x05000000u + 2195, 0};
const TOSVersionInfo Windows98{false, 0x040A0000u + 1998, 0};
const TVersionRequirement AnyWindows{0x04000000u, 0x04000000u, 0};

// Calls Visit(list) for each of the thirteen lists, in storage order of TItemKind.
template <typename L, typename F> void ForEachList(L& Lists, F&& Visit) {
  Visit(Lists.Types); Visit(Lists.Components); Visit(Lists.Tasks); Visit(Lists.Dirs);
  // FileData comes sixth, at index 5, which is also its index among the header's counts in
  // BadCountsAreDataErrors.
  Visit(Lists.Files); Visit(Lists.FileData); Visit(Lists.Shortcuts); Visit(Lists.Ini);
  Visit(Lists.Registry); Visit(Lists.InstallDeletes); Visit(Lists.UninstallDeletes);
  Visit(Lists.Runs); Visit(Lists.UninstallRuns);
}

// The kind must have at least one string. SampleData calls this only for kinds with a MinVersion,
// which leaves out the file locations and their empty string table.
template <typename T> std::string& FirstString(T& Item) {
  return *LayoutOf<T>().Strings.at(0).Address(&Item);
}

// The zero after each string keeps the boundaries visible: "ab", "c" and "a", "bc" would otherwise
// encode alike. The const_cast only satisfies Address; the item is not changed.
template <typename T> TBytes Encoded(const T& Item) {
  const TRecordLayout& layout = LayoutOf<T>();
  TBytes bytes(layout.FixedSize);
  EncodeFixedPart(layout, &Item, bytes.data());
  for (const auto& s : layout.Strings) {
    const std::string& text = *s.Address(const_cast<T*>(&Item));
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
  }
  return bytes;
}

// Count entries of every kind, valid on any Windows, with distinct contents.
TSetupData SampleData(int Count) {
  TSetupData d;
  d.InstallHeader.ProductName = "Sample";
  // Longer than a 4096-byte chunk, so the header cannot fit in one.
  d.InstallHeader.ScriptText = std::string(10000, 's');
  d.InstallHeader.MinVersion = AnyWindows;
  d.InstallHeader.QuietLevel = qlVerySilent;
  d.InstallHeader.Options.Bits = 0xFCull << 32 | 0x2;  // hfUninstallable and unused bits 34..39
  d.WindowFontSettings.DialogFontName = "Dialog Font";
  d.WindowFontSettings.DialogFontSize = -11;
  d.WizardBitmap = test::PatternBytes(30000, 1);
  d.WizardSmallBitmap = test::PatternBytes(500, 2);
  int serial = 0;
  ForEachList(d.ItemLists, [&](auto& list) {
    using T = typename std::decay_t<decltype(list)>::value_type;
    for (int i = 0; i < Count; ++i) {
      T item{};
      // serial runs on across the lists, so no two entries share a number: with a Count of 3 the
      // types get 1 to 3 and the components 4 to 6.
      const TBytes fixed = test::PatternBytes(LayoutOf<T>().FixedSize, ++serial);
      DecodeFixedPart(LayoutOf<T>(), &item, fixed.data());
      // The pattern also filled the version fields, and such arbitrary limits could get the entry
      // dropped on loading. They are replaced by 4.0 as the minimum and no upper limit.
      if constexpr (requires { item.MinVersion; }) {
        item.MinVersion = AnyWindows;
        item.OnlyBelowVersion = {};
        FirstString(item) = "entry" + std::to_string(serial);
      }
      list.push_back(item);
    }
  });
  return d;
}

// File must stand at the start of the tag. The kind found there tells the reader which format
// follows, and ReadRest must get the same object that ReadInstallHeader filled.
TSetupData Load(TStream& File, const TOSVersionInfo& OS = WindowsNT5) {
  TSetupDataKind kind;
  EXPECT_TRUE(ReadSetupDataTag(File, &kind));
  TSetupData loaded;
  TSetupDataReader reader(File, kind);
  reader.ReadInstallHeader(loaded);
  reader.ReadRest(loaded, KeepEntriesFor(OS));
  return loaded;
}

TEST(SetupData, RoundTripsEverythingAndEndsAfterTheLastBlock) {
  for (bool compress : {true, false}) {
    const TSetupData original = SampleData(3);
    TMemoryStream file;
    WriteSetupData(file, original, compress);
    EXPECT_EQ(original.InstallHeader.TypeCount, 0);  // the caller's header is left alone

    file.Seek(0, TSeekOrigin::soBeginning);
    const TSetupData loaded = Load(file);
    // The reader must consume exactly what was written, neither leaving bytes behind nor reading
    // ahead.
    EXPECT_EQ(file.Position(), file.Size());
    EXPECT_EQ(loaded.InstallHeader.ProductName, "Sample");
    EXPECT_EQ(loaded.InstallHeader.ScriptText, original.InstallHeader.ScriptText);
    // The sample's own counts stay 0, so the 3 can only come from the writer, which takes it from
    // the list size.
    EXPECT_EQ(loaded.InstallHeader.TypeCount, 3);
    EXPECT_EQ(loaded.InstallHeader.FileDataCount, 3);
    EXPECT_EQ(loaded.InstallHeader.QuietLevel, qlVerySilent);
    EXPECT_TRUE(loaded.InstallHeader.Options.Contains(hfUninstallable));
    // The stray bits 34 to 39 set in the sample must not turn up as any of these flags.
    for (int f = hfCreateProductDir; f <= hfReadyShowsGroup; ++f)
      EXPECT_FALSE(loaded.InstallHeader.Options.Contains(static_cast<THeaderFlag>(f)));
    EXPECT_EQ(loaded.WindowFontSettings.DialogFontName, "Dialog Font");
    EXPECT_EQ(loaded.WindowFontSettings.DialogFontSize, -11);
    EXPECT_EQ(loaded.WizardBitmap, original.WizardBitmap);
    EXPECT_EQ(loaded.WizardSmallBitmap, original.WizardSmallBitmap);

    // Indexed by list, then by entry. Encoding to bytes gives the differing record types one form,
    // so a single comparison covers contents, order and list sizes.
    std::vector<std::vector<TBytes>> want, got;
    auto collect = [](std::vector<std::vector<TBytes>>& into) {
      return [&into](const auto& list) {
        into.emplace_back();
        for (const auto& item : list) into.back().push_back(Encoded(item));
      };
    };
    ForEachList(original.ItemLists, collect(want));
    ForEachList(loaded.ItemLists, collect(got));
    EXPECT_EQ(got, want);
  }
}

TEST(SetupData, EmptyHeaderAndEmptyBitmapsLoad) {
  TMemoryStream file;
  WriteSetupData(file, TSetupData{});
  file.Seek(0, TSeekOrigin::soBeginning);
  const TSetupData loaded = Load(file);
  EXPECT_TRUE(loaded.WizardBitmap.empty());
  EXPECT_TRUE(loaded.WizardSmallBitmap.empty());
  ForEachList(loaded.ItemLists, [](const auto& list) { EXPECT_TRUE(list.empty()); });
}

// Entries failing their version requirement on the running Windows are dropped from every
// list of the main block; the file locations are never filtered.
TEST(SetupData, DropsEntriesNotForThisWindows) {
  TSetupData data = SampleData(2);
  ForEachList(data.ItemLists, [](auto& list) {
    // A zero NT part means "not for NT", so the second entry of each versioned list should vanish
    // there but stay on Windows 98.
    if constexpr (requires { list[0].MinVersion; }) list[1].MinVersion.WinNTPart = 0;
  });
  auto dir = [](const char* name, TVersionRequirement min, TVersionRequirement below) {
    TDirItem d;
    d.Name = name;
    d.MinVersion = min;
    d.OnlyBelowVersion = below;
    return d;
  };
  // On NT 5.0.2195 the third fails because 5.0 is an exclusive upper limit already reached, and
  // the fourth because it needs 6.0. On 98 only the first fails, its Windows part being 0; the
  // limit of the third has no Windows part and so does not apply.
  data.ItemLists.Dirs = {
      dir("nt-only", {0, 0x04000000u, 0}, {}),
      dir("no-upper-limit", AnyWindows, {0, 0, 0}),
      dir("below-nt5", AnyWindows, {0, 0x05000000u, 0}),
      dir("needs-nt6", {0x04000000u, 0x06000000u, 0}, {}),
  };
  TMemoryStream file;
  WriteSetupData(file, data);

  file.Seek(0, TSeekOrigin::soBeginning);
  const TSetupData onNT = Load(file, WindowsNT5);
  ForEachList(onNT.ItemLists, [](const auto& list) {
    using T = typename std::decay_t<decltype(list)>::value_type;
    // The directories are left out because their list was replaced by four entries and is checked
    // by name below.
    if constexpr (requires(T t) { t.MinVersion; } && !std::is_same_v<T, TDirItem>) {
      EXPECT_EQ(list.size(), 1u);
    }
  });
  EXPECT_EQ(onNT.ItemLists.FileData.size(), 2u);
  std::vector<std::string> names;
  for (const auto& d : onNT.ItemLists.Dirs) names.push_back(d.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"nt-only", "no-upper-limit"}));

  // The same bytes load differently here, so filtering happens on reading and the file keeps every
  // entry.
  file.Seek(0, TSeekOrigin::soBeginning);
  const TSetupData on98 = Load(file, Windows98);
  names.clear();
  for (const auto& d : on98.ItemLists.Dirs) names.push_back(d.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"no-upper-limit", "below-nt5", "needs-nt6"}));
  EXPECT_EQ(on98.ItemLists.Types.size(), 2u);
}

TEST(SetupData, TagIsComparedOverAll64Bytes) {
  const std::string text = "Cobaltwise Setup Data (2.0.8) with Zub (2.0.3)";
  TBytes tag(64, 0);
  std::memcpy(tag.data(), text.data(), text.size());
  EXPECT_EQ(TBytes(SetupDataTag, SetupDataTag + 64), tag);

  TMemoryStream good(tag);
  EXPECT_TRUE(ReadSetupDataTag(good));
  // The first byte, one inside the 46-character text and the last byte of the zero padding.
  for (size_t at : {0, 20, 63}) {
    TBytes bad = tag;
    bad[at] ^= 0x3F;
    TMemoryStream file(bad);
    EXPECT_FALSE(ReadSetupDataTag(file)) << at;
  }
  TMemoryStream shortFile(TBytes(tag.begin(), tag.begin() + 40));
  EXPECT_FALSE(ReadSetupDataTag(shortFile));
}

TEST(SetupData, SettingsTakeTheSettingsFormatsAndRoundTrip) {
  for (TSetupDataFormat format : {TSetupDataFormat::PerFile, TSetupDataFormat::Solid}) {
    TSetupData data = SampleData(2);
    data.Format = format;
    TMemoryStream plain;
    WriteSetupData(plain, data);
    const uint8_t* oldTag = format == TSetupDataFormat::Solid ? SolidSetupDataTag : SetupDataTag;
    EXPECT_EQ(std::memcmp(plain.Data.data(), oldTag, 64), 0);  // no settings: the older format

    data.Settings.Set("InstallScope", "user");
    data.Settings.SetInt("Cost", 120000);
    // The explicit length keeps the leading zero byte, which would otherwise end the string at
    // once.
    data.Settings.Set("Hash", std::string("\0\xff\x01", 3));
    data.Settings.Set("InstallScope", "machine");  // replaces
    TMemoryStream file;
    WriteSetupData(file, data);
    const uint8_t* newTag = format == TSetupDataFormat::Solid ? SolidSettingsSetupDataTag : SettingsSetupDataTag;
    EXPECT_EQ(std::memcmp(file.Data.data(), newTag, 64), 0);
    file.Seek(0, TSeekOrigin::soBeginning);
    const TSetupData loaded = Load(file);
    EXPECT_EQ(file.Position(), file.Size());
    // Four calls leave three settings, since the second InstallScope replaced the first.
    EXPECT_EQ(loaded.Settings.All().size(), 3u);
    EXPECT_EQ(loaded.Settings.Get("InstallScope"), "machine");
    EXPECT_EQ(loaded.Settings.GetInt("Cost"), 120000);
    EXPECT_EQ(loaded.Settings.Get("Hash"), std::string("\0\xff\x01", 3));
    EXPECT_EQ(loaded.Settings.Get("Absent", "dflt"), "dflt");
    EXPECT_EQ(loaded.ItemLists.Types.size(), 2u);
    EXPECT_EQ(loaded.Format, format);
  }
}

TEST(SetupData, DamagedSettingsAreDataErrors) {
  TSetupSettings settings;
  // Unlike Set, Assign refuses a repeated name instead of replacing the value.
  EXPECT_THROW(settings.Assign({{"A", "1"}, {"B", "2"}, {"A", "3"}}), EZlibDataError);
  // Assign accepts any text as a value; trailing characters, an empty value and overflow only fail
  // once GetInt parses them. A missing name is no error and gives the default.
  settings.Assign({{"N", "12x"}, {"E", ""}, {"Big", "99999999999999999999999"}});
  for (const char* name : {"N", "E", "Big"}) EXPECT_THROW(settings.GetInt(name), EZlibDataError) << name;
  EXPECT_EQ(settings.GetInt("Missing", -4), -4);
}

// A stored setup file whose main block fits one chunk, with one count replaced (and the chunk
// CRC repaired, so only the count is wrong).
TBytes WithCount(const TSetupData& Data, size_t CountIndex, uint32_t Count) {
  TMemoryStream file;
  WriteSetupData(file, Data, false);
  TBytes bytes = file.Data;
  // The 64-byte tag, the 12-byte block header and the CRC of the first chunk come before the data,
  // which therefore starts at 80.
  const size_t area = 64 + 12 + 4;
  size_t at = area;
  // Steps over the header's 21 strings, each a 4-byte length and its characters. The counts start
  // 32 bytes into the fixed part, so index 5 lies at 52.
  for (int s = 0; s < 21; ++s) at += 4 + test::LE32At(bytes, at);
  test::PutLE32At(bytes, at + 32 + 4 * CountIndex, Count);
  const size_t chunk = std::min<size_t>(4096, test::LE32At(bytes, 64 + 8));
  // Must follow the change of the count, or the reader would meet a CRC mismatch instead of the
  // bad count.
  test::PutLE32At(bytes, area - 4, CRC32Of(bytes.data() + area, chunk));
  return bytes;
}

TEST(SetupData, BadCountsAreDataErrors) {
  // Emptying the large bitmap and the script keeps the main block within one chunk, as WithCount
  // requires.
  TSetupData data = SampleData(0);
  data.WizardBitmap.clear();
  data.InstallHeader.ScriptText.clear();
  data.ItemLists.Types.resize(2);
  data.ItemLists.FileData.resize(2);
  // count index 0 = types, 5 = file locations
  const std::pair<size_t, uint32_t> cases[] = {
      {0, 0xFFFFFFFFu}, {0, 3}, {0, 0x7FFFFFFF}, {5, 0xFFFFFFFEu}, {5, 3}, {5, 0x7FFFFFFF}};
  // Each list really holds two entries. The counts tried are one too many, the largest positive
  // value, and -1 or -2 when read as signed.
  for (auto [index, count] : cases) {
    TMemoryStream file(WithCount(data, index, count));
    ASSERT_TRUE(ReadSetupDataTag(file));
    TSetupData loaded;
    TSetupDataReader reader(file);
    // Stands outside EXPECT_THROW because the header itself is still readable; the wrong count
    // must be caught in ReadRest.
    reader.ReadInstallHeader(loaded);
    EXPECT_THROW(reader.ReadRest(loaded, KeepEntriesFor(WindowsNT5)), EZlibDataError) << index << " " << count;
  }
}

}  // namespace
}  // namespace cw
