#include "cwbuild/LoaderResources.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "base/Exceptions.h"
#include "base/Stream.h"
#include "cwbuild/DefaultIcon.h"
#include "base/LittleEndian.h"
#include "setupdata/SecurityDirectory.h"

namespace cw {

namespace {

namespace fs = std::filesystem;

constexpr uint32_t RtIcon = 3, RtGroupIcon = 14, RtVersion = 16, RtManifest = 24;
// The same top bit is used in two different words of a directory entry: in the first word it marks
// a string name, in the second a subdirectory. The remaining 31 bits are an offset from the start
// of the resource data.
constexpr uint32_t SubdirectoryBit = 0x80000000, NameIsStringBit = 0x80000000;
constexpr uint16_t LanguageNeutral = 0, LanguageEnglishUS = 0x0409;
constexpr uint32_t SectionReadableData = 0x40000040;  // initialised data, readable
constexpr uint32_t MaxResourceEntries = 65536;         // far more than any program carries
constexpr size_t MaxSectionCount = 96;                 // the most the platform's loader accepts
// Keeping addresses below 2 GB also keeps the 32-bit addition in AlignUp from wrapping when the
// image end is rounded up.
constexpr uint64_t MaxImageSize = 0x7FFFFFFF;

[[noreturn]] void Fail(const fs::path& File, const std::string& Why) {
  throw Exception("loader program \"" + File.string() + "\": " + Why);
}

// Rounds up to a multiple of Alignment, which must not be 0 because it is a divisor. AlignUp(13,
// 8) is (13 + 7) / 8 * 8 = 16, and a value that is already a multiple stays as it is.
uint32_t AlignUp(uint32_t Value, uint32_t Alignment) { return (Value + Alignment - 1) / Alignment * Alignment; }

// ---- the resource tree ----

// A resource type or name: a number, or a string when Text is not empty.
struct TResName {
  // Stays 0 for a string name, so comparing both members is enough to tell any two names apart.
  uint32_t Id = 0;
  std::u16string Text;
  bool operator==(const TResName& O) const { return Id == O.Id && Text == O.Text; }
};

// The order the platform expects in a directory: names (by text) before numbers (ascending).
bool NameBefore(const TResName& A, const TResName& B) {
  // When just one of the two is a string, that one comes first; the second line then compares two
  // of the same kind.
  if (A.Text.empty() != B.Text.empty()) return !A.Text.empty();
  return A.Text.empty() ? A.Id < B.Id : A.Text < B.Text;
}

struct TResource {
  TResName Type, Name;
  uint16_t Language = 0;
  std::vector<uint8_t> Data;
};

// ---- the image ----

struct TSectionHeader {
  uint32_t HeaderAt;  // file offset of its 40-byte header
  // The order matches the header's words at offsets 8, 12, 16 and 20, because ReadHeaders fills
  // the struct by position.
  uint32_t VirtualSize, VirtualAddress, RawSize, RawOffset;
};

// A 32-bit PE image in memory, every read checked against its size.
class TPEImage {
public:
  // The headers are parsed during construction, so a TPEImage that exists has passed those checks
  // and the other methods can rely on its fields.
  TPEImage(std::vector<uint8_t> Bytes, const fs::path& File) : Bytes(std::move(Bytes)), File(File) { ReadHeaders(); }

  std::vector<TResource> ReadResources() const;
  // A signature would not survive the new section: its certificate table and directory entry
  // go, as a signing tool removes them. False when the image was not signed; a table that does
  // not end the file is refused.
  bool DropSignature();
  // Writes the resources into a new section and points the resource directory at it.
  std::vector<uint8_t> WithResources(const std::vector<TResource>& Resources) const;

private:
  const uint8_t* At(uint64_t Offset, uint64_t Count) const {
    // The offset is tested first so that the subtraction cannot go below zero, and no sum is
    // formed that could wrap for a huge Offset or Count.
    if (Offset > Bytes.size() || Count > Bytes.size() - Offset) Fail(File, "damaged image (a read beyond its end)");
    return Bytes.data() + Offset;
  }
  uint32_t Le32(uint64_t Offset) const { return GetLE32(At(Offset, 4)); }
  uint16_t Le16(uint64_t Offset) const { return GetLE16(At(Offset, 2)); }
  // Maps a memory address to a file offset. The whole range must lie in the raw data of one
  // section; with VirtualAddress 0x3000, RawOffset 0x1200 and RawSize 0x400, address 0x3010 gives
  // 0x1210. Addresses in a section's zero-filled tail have no bytes in the file and are refused.
  uint64_t RvaToOffset(uint32_t Rva, uint32_t Count) const {
    for (const auto& s : Sections)
      if (Rva >= s.VirtualAddress && uint64_t(Rva) + Count <= uint64_t(s.VirtualAddress) + s.RawSize)
        return uint64_t(s.RawOffset) + (Rva - s.VirtualAddress);
    Fail(File, "damaged image (an address outside its sections)");
  }
  void ReadHeaders();
  void ReadDirectory(uint32_t Offset, int Level, TResource& Path, std::vector<TResource>& Out) const;
  TResName ReadName(uint32_t Word) const;

  std::vector<uint8_t> Bytes;
  fs::path File;
  // Running totals that ReadDirectory uses as limits across its whole recursion. They are mutable
  // because reading is const, and nothing resets them, so they add up over the object's life.
  mutable uint32_t EntriesRead = 0;
  mutable uint64_t DataRead = 0;
  uint32_t PEAt = 0, OptionalAt = 0, SectionTableAt = 0, SizeOfHeaders = 0;
  uint32_t FileAlignment = 0, SectionAlignment = 0, ResourceRva = 0, ResourceSize = 0;
  std::vector<TSectionHeader> Sections;
};

void TPEImage::ReadHeaders() {
  if (Bytes.size() < 64 || Bytes[0] != 'M' || Bytes[1] != 'Z') Fail(File, "not a Windows program");
  PEAt = Le32(0x3C);
  if (Le32(PEAt) != 0x00004550) Fail(File, "not a Windows program");  // "PE\0\0"
  const uint16_t sectionCount = Le16(PEAt + 6), optionalSize = Le16(PEAt + 20);
  // The optional header follows the 4-byte signature and the 20-byte file header, hence 24.
  OptionalAt = PEAt + 24;
  // 96 fixed bytes plus three 8-byte data directories make 120, the least that holds the resource
  // directory's entry, which is the third.
  if (optionalSize < 96 + 8 * 3 || Le16(OptionalAt) != 0x10B) Fail(File, "not a 32-bit Windows program");
  SectionAlignment = Le32(OptionalAt + 32);
  FileAlignment = Le32(OptionalAt + 36);
  SizeOfHeaders = Le32(OptionalAt + 60);
  if (Le32(OptionalAt + 92) < 3) Fail(File, "no resource directory entry");
  // A power of two shares no bit with its predecessor: 0x200 & 0x1FF is 0. Zero is excluded
  // separately, since AlignUp divides by these values.
  auto powerOfTwo = [](uint32_t V) { return V != 0 && (V & (V - 1)) == 0; };
  if (!powerOfTwo(FileAlignment) || FileAlignment > 0x10000 || !powerOfTwo(SectionAlignment) ||
      SectionAlignment > 0x100000)
    Fail(File, "damaged image (alignment)");
  if (SizeOfHeaders > Bytes.size()) Fail(File, "damaged image (headers beyond its end)");
  ResourceRva = Le32(OptionalAt + 96 + 16);
  ResourceSize = Le32(OptionalAt + 96 + 20);
  // The section table starts after the optional header's stated size, not after the fields read
  // here, because that header may be longer than 120 bytes.
  SectionTableAt = OptionalAt + optionalSize;
  for (uint16_t i = 0; i < sectionCount; ++i) {
    const uint32_t h = SectionTableAt + 40u * i;
    Sections.push_back({h, Le32(h + 8), Le32(h + 12), Le32(h + 16), Le32(h + 20)});
  }
}

bool TPEImage::DropSignature() {
  TSecurityDirectory directory;
  if (!ReadSecurityDirectory(Bytes.data(), Bytes.size(), directory) || !directory.Signed()) return false;
  if (!TableEndsFile(directory, Bytes.size()))
    Fail(File, "damaged signature (its certificate table must end the file)");
  Bytes.resize(directory.TableOffset);
  PutLE32(Bytes.data() + directory.EntryAt, 0);
  PutLE32(Bytes.data() + directory.EntryAt + 4, 0);
  return true;
}

TResName TPEImage::ReadName(uint32_t Word) const {
  TResName name;
  if (!(Word & NameIsStringBit)) {
    name.Id = Word;
    return name;
  }
  // String names are stored as a 16-bit count followed by that many UTF-16 units, with no
  // terminator. The offset counts from the start of the resource data, not from the directory that
  // refers to it.
  const uint64_t at = RvaToOffset(ResourceRva + (Word & ~NameIsStringBit), 2);
  const uint16_t length = Le16(at);
  for (uint16_t i = 0; i < length; ++i) name.Text += static_cast<char16_t>(Le16(at + 2 + 2u * i));
  return name;
}

// Level 0: types, 1: names, 2: languages, whose entries point to the data.
void TPEImage::ReadDirectory(uint32_t Offset, int Level, TResource& Path, std::vector<TResource>& Out) const {
  const uint64_t dir = RvaToOffset(ResourceRva + Offset, 16);
  // Named and numbered entries have separate counts but stand in one continuous array, so a single
  // loop covers both.
  const uint32_t count = uint32_t(Le16(dir + 12)) + Le16(dir + 14);
  for (uint32_t i = 0; i < count; ++i) {
    // Directories may share subdirectories, so a small damaged tree can stand for a huge one.
    if (++EntriesRead > MaxResourceEntries) Fail(File, "damaged resource directory (too many entries)");
    const uint64_t entry = RvaToOffset(ResourceRva + Offset + 16 + 8 * i, 8);
    const uint32_t nameWord = Le32(entry), target = Le32(entry + 4);
    if (Level == 0) Path.Type = ReadName(nameWord);
    if (Level == 1) Path.Name = ReadName(nameWord);
    if (Level == 2) Path.Language = static_cast<uint16_t>(nameWord);
    const bool subdirectory = (target & SubdirectoryBit) != 0;
    // Levels 0 and 1 must lead to subdirectories and level 2 must lead to data. This fixes the
    // depth at three, so a directory that points back to itself cannot recurse without end.
    if (subdirectory != (Level < 2)) Fail(File, "damaged resource directory");
    if (subdirectory) {
      ReadDirectory(target & ~SubdirectoryBit, Level + 1, Path, Out);
      continue;
    }
    const uint64_t dataEntry = RvaToOffset(ResourceRva + target, 16);
    // Unlike the other offsets in the tree, the address in a data entry is relative to the image,
    // so ResourceRva is not added to it.
    const uint32_t dataRva = Le32(dataEntry), dataSize = Le32(dataEntry + 4);
    const uint8_t* data = At(RvaToOffset(dataRva, dataSize), dataSize);
    // Entries may share their data too; together they cannot be much more than the image.
    DataRead += dataSize;
    if (DataRead > 2 * uint64_t(Bytes.size()) + 65536) Fail(File, "damaged resource directory (too much data)");
    Path.Data.assign(data, data + dataSize);
    Out.push_back(Path);
  }
}

std::vector<TResource> TPEImage::ReadResources() const {
  std::vector<TResource> resources;
  // A program without resources is accepted; the new tree then holds just what the caller adds.
  if (ResourceRva == 0 || ResourceSize == 0) return resources;
  TResource path;
  ReadDirectory(0, 0, path, resources);
  return resources;
}

// The resource section for the given address: directories, then the name strings, then the
// data entries, then the data, each part aligned as the platform expects.
std::vector<uint8_t> BuildResourceSection(std::vector<TResource> Resources, uint32_t SectionRva) {
  // Grouping needs equal types and equal names to be adjacent, and the directories must be written
  // in the platform's order. This sort provides both.
  std::stable_sort(Resources.begin(), Resources.end(), [](const TResource& A, const TResource& B) {
    if (!(A.Type == B.Type)) return NameBefore(A.Type, B.Type);
    if (!(A.Name == B.Name)) return NameBefore(A.Name, B.Name);
    return A.Language < B.Language;
  });
  // The tree as ranges of the sorted list: a type's names, a name's languages.
  struct TGroup {
    size_t First, Last;  // [First, Last) of Resources
  };
  // Splits a sorted range into runs that match their first element. In an unsorted range the same
  // type could show up as several groups.
  auto groups = [&](size_t First, size_t Last, auto Same) {
    std::vector<TGroup> out;
    for (size_t i = First; i < Last;) {
      size_t j = i + 1;
      while (j < Last && Same(Resources[i], Resources[j])) ++j;
      out.push_back({i, j});
      i = j;
    }
    return out;
  };
  auto sameType = [](const TResource& A, const TResource& B) { return A.Type == B.Type; };
  auto sameName = [](const TResource& A, const TResource& B) { return A.Type == B.Type && A.Name == B.Name; };
  const std::vector<TGroup> types = groups(0, Resources.size(), sameType);

  // Sizes first: every directory, every string, every data entry.
  std::vector<std::vector<TGroup>> namesOfType;
  // The total size of the directories has to be known before the first entry is written, because
  // the strings come after them and their offsets go into the entries. One type with one name and
  // one language takes three directories of 16 + 8 bytes, so strings would start at 72.
  uint32_t dirSize = 16 + 8 * uint32_t(types.size());
  for (const TGroup& t : types) {
    namesOfType.push_back(groups(t.First, t.Last, sameName));
    dirSize += 16 + 8 * uint32_t(namesOfType.back().size());
    for (const TGroup& n : namesOfType.back()) dirSize += 16 + 8 * uint32_t(n.Last - n.First);
  }
  std::vector<uint8_t> strings;
  // Gives the first word of an entry. A number is returned as it is; a string is appended to the
  // strings block, and its offset is returned with the top bit set.
  auto stringOffset = [&](const TResName& Name) -> uint32_t {
    if (Name.Text.empty()) return Name.Id;
    const uint32_t at = dirSize + uint32_t(strings.size());
    AppendLE16(strings, static_cast<uint16_t>(Name.Text.size()));
    for (char16_t c : Name.Text) AppendLE16(strings, static_cast<uint16_t>(c));
    return at | NameIsStringBit;
  };

  std::vector<uint8_t> dirs;
  // Appends a 16-byte directory header that is zero except for the two entry counts in its last
  // four bytes. The caller then adds room for the entries.
  auto directory = [&](uint16_t Named, uint16_t Numbered) {
    const uint8_t header[16] = {};
    dirs.insert(dirs.end(), header, header + 16);
    PutLE16(dirs.data() + dirs.size() - 4, Named);
    PutLE16(dirs.data() + dirs.size() - 2, Numbered);
  };
  auto countNamed = [&](const std::vector<TGroup>& G, bool ByType) {
    return static_cast<uint16_t>(std::count_if(G.begin(), G.end(), [&](const TGroup& g) {
      return !(ByType ? Resources[g.First].Type : Resources[g.First].Name).Text.empty();
    }));
  };
  // Directories are written breadth first: the types, then each type's names, then each
  // name's languages; entries point forward, so offsets are computed as the writing goes.
  std::vector<uint32_t> entryTargets;  // where each written entry's target word is, to patch
  directory(countNamed(types, true), static_cast<uint16_t>(types.size() - countNamed(types, true)));
  // Positions in dirs are kept as offsets rather than pointers, since each resize may move the
  // buffer.
  const size_t typeEntriesAt = dirs.size();
  dirs.resize(dirs.size() + 8 * types.size());
  std::vector<size_t> nameEntriesAt;
  for (size_t t = 0; t < types.size(); ++t) {
    PutLE32(dirs.data() + typeEntriesAt + 8 * t, stringOffset(Resources[types[t].First].Type));
    // The current end of dirs is where this type's directory is about to be written, so this line
    // must run before the call to directory below.
    PutLE32(dirs.data() + typeEntriesAt + 8 * t + 4, uint32_t(dirs.size()) | SubdirectoryBit);
    const auto& names = namesOfType[t];
    directory(countNamed(names, false), static_cast<uint16_t>(names.size() - countNamed(names, false)));
    nameEntriesAt.push_back(dirs.size());
    dirs.resize(dirs.size() + 8 * names.size());
  }
  // Language entries are left blank in this pass: their targets lie behind the strings, whose
  // total size is known only after all names are written.
  std::vector<std::pair<size_t, size_t>> languageEntries;  // (entry offset, resource index)
  for (size_t t = 0; t < types.size(); ++t) {
    const auto& names = namesOfType[t];
    for (size_t n = 0; n < names.size(); ++n) {
      PutLE32(dirs.data() + nameEntriesAt[t] + 8 * n, stringOffset(Resources[names[n].First].Name));
      PutLE32(dirs.data() + nameEntriesAt[t] + 8 * n + 4, uint32_t(dirs.size()) | SubdirectoryBit);
      directory(0, static_cast<uint16_t>(names[n].Last - names[n].First));
      for (size_t r = names[n].First; r < names[n].Last; ++r) {
        languageEntries.push_back({dirs.size(), r});
        dirs.resize(dirs.size() + 8);
      }
    }
  }
  while (strings.size() % 4) strings.push_back(0);
  // The directories' size is a multiple of 8 and the strings have just been padded to 4, so the
  // data entries start on a 32-bit boundary.
  const uint32_t dataEntriesAt = uint32_t(dirs.size() + strings.size());
  // With 72 bytes of directories, no strings and one resource, the entry sits at 72 and the data
  // starts at 88.
  uint32_t dataAt = AlignUp(dataEntriesAt + 16 * uint32_t(Resources.size()), 8);
  std::vector<uint8_t> dataEntries, data;
  for (size_t i = 0; i < languageEntries.size(); ++i) {
    const auto [entryAt, r] = languageEntries[i];
    PutLE32(dirs.data() + entryAt, Resources[r].Language);
    // The target here is an offset within the section with the top bit clear, which marks it as
    // data. The data entry written next holds an image-relative address instead, and that is why
    // the section's address must be known beforehand.
    PutLE32(dirs.data() + entryAt + 4, dataEntriesAt + 16 * uint32_t(i));
    AppendLE32(dataEntries, SectionRva + dataAt + uint32_t(data.size()));
    AppendLE32(dataEntries, uint32_t(Resources[r].Data.size()));
    AppendLE32(dataEntries, 0);  // code page
    AppendLE32(dataEntries, 0);
    data.insert(data.end(), Resources[r].Data.begin(), Resources[r].Data.end());
    while (data.size() % 8) data.push_back(0);
  }
  std::vector<uint8_t> section = dirs;
  section.insert(section.end(), strings.begin(), strings.end());
  section.insert(section.end(), dataEntries.begin(), dataEntries.end());
  // Fills the gap left by rounding dataAt up, so that the data lands at the addresses already
  // written into the entries.
  section.resize(dataAt, 0);
  section.insert(section.end(), data.begin(), data.end());
  return section;
}

std::vector<uint8_t> TPEImage::WithResources(const std::vector<TResource>& Resources) const {
  const uint32_t newHeaderAt = SectionTableAt + 40u * uint32_t(Sections.size());
  uint32_t firstRaw = SizeOfHeaders;
  uint32_t imageEnd = 0, fileEnd = 0;
  if (Sections.size() >= MaxSectionCount) Fail(File, "no room for another section");
  uint64_t end = SizeOfHeaders, rawEnd = SizeOfHeaders;  // the headers come first in both
  for (const auto& s : Sections) {
    // Sections without raw data are skipped, as their RawOffset says nothing about where file
    // contents begin.
    if (s.RawSize) firstRaw = std::min(firstRaw, s.RawOffset);
    // The larger of the two sizes is used so that the new section overlaps neither the memory nor
    // the raw data of an existing one.
    end = std::max(end, uint64_t(s.VirtualAddress) + std::max(s.VirtualSize, s.RawSize));
    rawEnd = std::max(rawEnd, uint64_t(s.RawOffset) + s.RawSize);
  }
  if (end > MaxImageSize) Fail(File, "damaged image (sections beyond 2 GB)");
  if (rawEnd > Bytes.size()) Fail(File, "damaged image (a section beyond the end of the file)");
  imageEnd = AlignUp(static_cast<uint32_t>(end), SectionAlignment);
  fileEnd = static_cast<uint32_t>(rawEnd);
  // The new header must fit both inside the declared headers and before the first section's
  // contents. With a table at 0x1F8 and three sections it would occupy 0x270 to 0x298, which fits
  // if the headers and the first contents end and start at 0x400.
  if (newHeaderAt + 40 > firstRaw || newHeaderAt + 40 > SizeOfHeaders) Fail(File, "no room for another section header");
  const uint8_t* free = At(newHeaderAt, 40);
  // Some programs keep other data behind the section table. Nonzero bytes there are treated as in
  // use and are not overwritten.
  if (std::any_of(free, free + 40, [](uint8_t B) { return B != 0; })) Fail(File, "no room for another section header");

  const uint32_t rva = imageEnd;
  std::vector<uint8_t> section = BuildResourceSection(Resources, rva);
  const uint32_t virtualSize = uint32_t(section.size());
  // Data behind the last section is kept: the new section starts after the whole file, not just
  // after its sections. A file of 0x1234 bytes with alignment 0x200 places it at 0x1400.
  const uint32_t rawOffset = AlignUp(std::max<uint32_t>(fileEnd, uint32_t(Bytes.size())), FileAlignment);
  // Only the raw size is padded to the file alignment; virtualSize keeps the real length for the
  // header and the resource directory.
  section.resize(AlignUp(virtualSize, FileAlignment), 0);

  std::vector<uint8_t> out = Bytes;
  out.resize(rawOffset, 0);
  out.insert(out.end(), section.begin(), section.end());
  uint8_t* header = out.data() + newHeaderAt;
  std::memcpy(header, ".rsrc2\0\0", 8);
  PutLE32(header + 8, virtualSize);
  PutLE32(header + 12, rva);
  PutLE32(header + 16, uint32_t(section.size()));
  PutLE32(header + 20, rawOffset);
  // The header words that are not set here, at offsets 24 to 35, remain zero because the slot was
  // checked to be empty.
  PutLE32(header + 36, SectionReadableData);
  PutLE16(out.data() + PEAt + 6, static_cast<uint16_t>(Sections.size() + 1));
  // The writes below are not checked one by one. They stay in bounds because ReadHeaders has
  // already read the resource directory entry, which lies behind the other fields changed here.
  uint8_t* optional = out.data() + OptionalAt;
  PutLE32(optional + 12, GetLE32(optional + 12) + uint32_t(section.size()));  // SizeOfInitializedData
  // The new section has the highest address, so its end, rounded to the section alignment, is the
  // end of the image.
  PutLE32(optional + 56, AlignUp(rva + virtualSize, SectionAlignment));       // SizeOfImage
  PutLE32(optional + 64, 0);  // CheckSum: only drivers and system DLLs need one
  PutLE32(optional + 96 + 16, rva);
  PutLE32(optional + 96 + 20, virtualSize);
  return out;
}

// ---- icon and version resource ----

std::vector<uint8_t> ReadWholeFile(const fs::path& File) {
  TStdioFileStream in(File.string(), TStdioFileStream::TMode::fmOpenRead);
  std::vector<uint8_t> bytes(static_cast<size_t>(in.Size()));
  in.ReadBuffer(bytes.data(), bytes.size());
  return bytes;
}

// An .ico file as the icon images (RT_ICON 1..n) and the group that lists them (RT_GROUP_ICON 1).
void AddIcon(const std::vector<uint8_t>& Ico, const std::string& Source, std::vector<TResource>& Out) {
  auto fail = [&](const char* Why) -> void { throw Exception("icon \"" + Source + "\": " + Why); };
  if (Ico.size() < 6 || GetLE16(Ico.data()) != 0 || GetLE16(Ico.data() + 2) != 1) fail("not an icon file");
  const uint16_t count = GetLE16(Ico.data() + 4);
  // Each directory entry takes 16 bytes after the 6-byte header, so this check covers every entry
  // the loop reads.
  if (count == 0 || Ico.size() < 6 + 16u * count) fail("no images, or a directory cut short");
  std::vector<uint8_t> group(Ico.begin(), Ico.begin() + 6);
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t* e = Ico.data() + 6 + 16 * i;
    const uint32_t size = GetLE32(e + 8), offset = GetLE32(e + 12);
    if (size == 0 || offset > Ico.size() || size > Ico.size() - offset) fail("an image lies outside the file");
    // Images are numbered from 1 in file order, and the group refers to them by these numbers.
    // Existing icons must be gone from the list by now, or the numbers could clash.
    Out.push_back({{RtIcon, {}}, {uint32_t(i + 1), {}}, LanguageNeutral,
                   std::vector<uint8_t>(Ico.begin() + offset, Ico.begin() + offset + size)});
    // A group entry equals the file's entry except that the 32-bit file offset becomes a 16-bit
    // resource number, making 14 bytes instead of 16. An icon with two images gives a group of 6 +
    // 2 * 14 = 34 bytes.
    group.insert(group.end(), e, e + 12);  // width .. size in bytes, as in the file
    AppendLE16(group, static_cast<uint16_t>(i + 1));
  }
  Out.push_back({{RtGroupIcon, {}}, {1, {}}, LanguageNeutral, group});
}

// Converts UTF-8 without failing: a byte that starts no complete sequence becomes U+FFFD and
// decoding resumes at the next byte. The bytes C3 A9 give 3 << 6 | 0x29 = 0xE9.
std::u16string Utf16(const std::string& Utf8) {
  std::u16string out;
  for (size_t i = 0; i < Utf8.size();) {
    const auto b = static_cast<unsigned char>(Utf8[i]);
    // The number of continuation bytes that the lead byte announces, or -1 if it cannot start a
    // sequence.
    const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    uint32_t c = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
    bool valid = extra >= 0 && i + extra < Utf8.size() + (extra == 0);
    for (int k = 1; valid && k <= extra; ++k) {
      const auto t = static_cast<unsigned char>(Utf8[i + k]);
      valid = (t >> 6) == 2;
      c = c << 6 | (t & 0x3F);
    }
    i += valid ? extra + 1 : 1;
    if (!valid) c = 0xFFFD;
    if (c >= 0x10000) {
      // Values beyond 16 bits become a surrogate pair: 0x1F600 leaves 0xF600, which splits into
      // 0xD83D and 0xDE00.
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

// One node of a version resource: length, value length, type, key, value, children, each
// part aligned to 32 bits.
std::vector<uint8_t> VersionNode(const std::string& Key, const std::vector<uint8_t>& Value, uint16_t ValueLength,
                                 bool Text, const std::vector<std::vector<uint8_t>>& Children) {
  // Room for the three 16-bit header fields, which are filled in at the end when the node's length
  // is known.
  std::vector<uint8_t> node(6, 0);
  for (char16_t c : Utf16(Key)) AppendLE16(node, static_cast<uint16_t>(c));
  AppendLE16(node, 0);
  while (node.size() % 4) node.push_back(0);
  node.insert(node.end(), Value.begin(), Value.end());
  for (const auto& child : Children) {
    while (node.size() % 4) node.push_back(0);
    // Padding goes before a child, so a child's own length leaves it out. As each child starts on
    // a 32-bit boundary of its parent, alignment worked out within the child still holds in the
    // finished resource.
    node.insert(node.end(), child.begin(), child.end());
  }
  PutLE16(node.data(), static_cast<uint16_t>(node.size()));
  PutLE16(node.data() + 2, ValueLength);
  PutLE16(node.data() + 4, Text ? 1 : 0);
  return node;
}

std::vector<uint8_t> StringNode(const std::string& Key, const std::string& Value) {
  std::vector<uint8_t> text;
  const std::u16string wide = Utf16(Value);
  for (char16_t c : wide) AppendLE16(text, static_cast<uint16_t>(c));
  AppendLE16(text, 0);
  // For text the value length counts UTF-16 units including the terminator, not bytes: "1.2" gives
  // 4. Binary values pass their size in bytes.
  return VersionNode(Key, text, static_cast<uint16_t>(wide.size() + 1), true, {});
}

// "1.2.3" -> 1.2.3.0 packed as two 32-bit words; reading stops at the first part that is no
// number of 0..65535.
std::pair<uint32_t, uint32_t> PackedVersion(const std::string& Text) {
  uint32_t parts[4] = {};
  size_t p = 0;
  for (int i = 0; i < 4 && p < Text.size() && std::isdigit(static_cast<unsigned char>(Text[p])); ++i) {
    uint32_t v = 0;
    while (p < Text.size() && std::isdigit(static_cast<unsigned char>(Text[p])) && v <= 65535) v = v * 10 + (Text[p++] - '0');
    // The digit loop stops once the value passes 65535, so it cannot overflow. An oversized part
    // is dropped along with all that follow: "1.70000.3" gives 1.0.0.0.
    if (v > 65535) break;
    parts[i] = v;
    if (p >= Text.size() || Text[p] != '.') break;
    ++p;
  }
  // "1.2.3" becomes 0x00010002 and 0x00030000.
  return {parts[0] << 16 | parts[1], parts[2] << 16 | parts[3]};
}

std::vector<uint8_t> VersionResource(const TVersionTexts& T) {
  const auto [ms, ls] = PackedVersion(T.ProductVersion);
  std::vector<uint8_t> fixed;
  // These 13 words form the 52-byte fixed block. The version pair appears twice, for the file and
  // for the product, and ReadPEFileVersion picks up the first pair at offsets 8 and 12.
  for (uint32_t v : {0xFEEF04BDu, 0x00010000u, ms, ls, ms, ls, 0x3Fu, 0u, 0x00040004u /* VOS_NT_WINDOWS32 */,
                     1u /* VFT_APP */, 0u, 0u, 0u})
    AppendLE32(fixed, v);
  std::vector<std::vector<uint8_t>> strings;
  auto add = [&](const char* Key, const std::string& Value) {
    // Empty texts get no entry at all instead of an empty string.
    if (!Value.empty()) strings.push_back(StringNode(Key, Value));
  };
  add("CompanyName", T.PublisherName);
  add("FileDescription", T.ProductName.empty() ? "Setup" : T.ProductName + " Setup");
  add("FileVersion", T.ProductVersion);
  add("LegalCopyright", T.ProductCopyright);
  add("ProductName", T.ProductName);
  add("ProductVersion", T.ProductVersion);
  std::vector<uint8_t> translation;
  // Language and code page must agree with the string table's key below: "040904B0" is 0x0409
  // followed by 0x04B0, which is 1200.
  AppendLE16(translation, LanguageEnglishUS);
  AppendLE16(translation, 1200);  // Unicode
  return VersionNode(
      "VS_VERSION_INFO", fixed, static_cast<uint16_t>(fixed.size()), false,
      {VersionNode("StringFileInfo", {}, 0, true, {VersionNode("040904B0", {}, 0, true, strings)}),
       VersionNode("VarFileInfo", {}, 0, true, {VersionNode("Translation", translation, 4, false, {})})});
}

// The manifest's execution level "asInvoker" made "requireAdministrator"; false when the
// program has no manifest that names one.
bool AskForAdministratorInManifest(std::vector<TResource>& Resources) {
  static const std::string AsInvoker = "level=\"asInvoker\"", Administrator = "level=\"requireAdministrator\"";
  for (TResource& r : Resources) {
    if (!r.Type.Text.empty() || r.Type.Id != RtManifest) continue;
    std::string text(r.Data.begin(), r.Data.end());
    const size_t at = text.find(AsInvoker);
    if (at == std::string::npos) continue;
    text.replace(at, AsInvoker.size(), Administrator);
    r.Data.assign(text.begin(), text.end());
    return true;
  }
  return false;
}

}  // namespace

std::vector<uint8_t> ProgramWithResources(std::vector<uint8_t> Image, const fs::path& ImageName,
                                          const std::vector<uint8_t>& Icon, const std::string& IconName,
                                          const TVersionTexts& Texts, bool RequireAdministrator,
                                          std::vector<std::string>& Warnings) {
  TPEImage image(std::move(Image), ImageName);
  if (image.DropSignature())
    Warnings.push_back("loader program \"" + ImageName.string() +
                       "\": its signature is removed, as the build changes the program (sign the single file "
                       "instead, for example with --sign)");
  std::vector<TResource> resources = image.ReadResources();
  std::erase_if(resources, [](const TResource& R) {
    return R.Type.Text.empty() && (R.Type.Id == RtIcon || R.Type.Id == RtGroupIcon || R.Type.Id == RtVersion);
  });
  AddIcon(Icon, IconName, resources);
  if (RequireAdministrator && !AskForAdministratorInManifest(resources))
    Warnings.push_back("loader program \"" + ImageName.string() +
                       "\": its manifest names no execution level \"asInvoker\" to raise, so Windows does not "
                       "elevate the single file when it starts (setup asks for elevation itself)");
  resources.push_back({{RtVersion, {}}, {1, {}}, LanguageEnglishUS, VersionResource(Texts)});
  return image.WithResources(resources);
}

std::vector<uint8_t> LoaderProgramWithResources(const fs::path& LoaderProgram, const fs::path& IconFile,
                                                const TVersionTexts& Texts, bool RequireAdministrator,
                                                std::vector<std::string>& Warnings) {
  if (IconFile.empty())
    return ProgramWithResources(ReadWholeFile(LoaderProgram), LoaderProgram, DefaultSetupIcon(), "built-in", Texts,
                                RequireAdministrator, Warnings);
  return ProgramWithResources(ReadWholeFile(LoaderProgram), LoaderProgram, ReadWholeFile(IconFile), IconFile.string(),
                              Texts, RequireAdministrator, Warnings);
}

}  // namespace cw
