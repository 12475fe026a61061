#include "cwbuild/PEVersion.h"

#include <algorithm>
#include <vector>

#include "base/LittleEndian.h"

namespace cw {

namespace {

constexpr uint32_t ResourceTypeVersion = 16;  // RT_VERSION
constexpr uint32_t FixedFileInfoSignature = 0xFEEF04BD;
constexpr uint32_t SubdirectoryBit = 0x80000000;
constexpr uint16_t MaxSectionCount = 96;  // the most the platform's loader accepts

struct TSection {
  uint32_t VirtualAddress, VirtualSize, RawOffset, RawSize;
};

// Reads what a PE image holds at file offsets and at relative virtual addresses, every access
// checked against the file's size and the section table.
class TImage {
public:
  explicit TImage(TStream& File) : File(File), FileSize(File.Size()) {}

  bool ReadAt(uint64_t Offset, void* Buffer, size_t Count) {
    if (Offset > uint64_t(FileSize) || Count > uint64_t(FileSize) - Offset) return false;
    File.Seek(static_cast<int64_t>(Offset), TSeekOrigin::soBeginning);
    File.ReadBuffer(Buffer, Count);
    return true;
  }

  bool ReadRva(uint32_t Rva, void* Buffer, size_t Count) {
    for (const auto& s : Sections) {
      uint32_t span = std::max(s.VirtualSize, s.RawSize);
      if (Rva < s.VirtualAddress || Rva - s.VirtualAddress >= span) continue;
      uint64_t within = Rva - s.VirtualAddress;
      if (within + Count > s.RawSize) return false;
      return ReadAt(uint64_t(s.RawOffset) + within, Buffer, Count);
    }
    return false;
  }

  // DOS header, PE signature, file header, optional header's resource directory, sections.
  bool ReadHeaders(uint32_t& ResourceRva) {
    uint8_t dos[64];
    if (!ReadAt(0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z') return false;
    uint32_t pe = GetLE32(dos + 0x3C);
    uint8_t head[24];
    if (!ReadAt(pe, head, sizeof head) || GetLE32(head) != 0x00004550) return false;  // "PE\0\0"
    uint16_t sectionCount = GetLE16(head + 6), optionalSize = GetLE16(head + 20);
    if (sectionCount > MaxSectionCount) return false;
    std::vector<uint8_t> optional(optionalSize);
    if (optionalSize < 2 || !ReadAt(uint64_t(pe) + 24, optional.data(), optionalSize)) return false;
    uint16_t magic = GetLE16(optional.data());
    size_t countAt = magic == 0x10B ? 92 : magic == 0x20B ? 108 : 0;  // PE32 / PE32+
    if (countAt == 0 || countAt + 4 > optionalSize) return false;
    uint32_t dirCount = GetLE32(optional.data() + countAt);
    size_t resourceAt = countAt + 4 + 2 * 8;  // data directory 2: resources
    if (dirCount < 3 || resourceAt + 8 > optionalSize) return false;
    ResourceRva = GetLE32(optional.data() + resourceAt);
    uint64_t tableAt = uint64_t(pe) + 24 + optionalSize;
    for (uint16_t i = 0; i < sectionCount; ++i) {
      uint8_t s[40];
      if (!ReadAt(tableAt + 40u * i, s, sizeof s)) return false;
      Sections.push_back({GetLE32(s + 12), GetLE32(s + 8), GetLE32(s + 20), GetLE32(s + 16)});
    }
    return ResourceRva != 0;
  }

private:
  TStream& File;
  int64_t FileSize;
  std::vector<TSection> Sections;
};

// The entry of a resource directory (at Offset within the resource section) with the given
// id, or its first entry when Id is 0; its OffsetToData word.
bool FindResourceEntry(TImage& Image, uint32_t Base, uint32_t Offset, uint32_t Id, uint32_t& Target) {
  uint8_t dir[16];
  if (!Image.ReadRva(Base + Offset, dir, sizeof dir)) return false;
  uint32_t count = uint32_t(GetLE16(dir + 12)) + GetLE16(dir + 14);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t entry[8];
    if (!Image.ReadRva(Base + Offset + 16 + 8 * i, entry, sizeof entry)) return false;
    if (Id == 0 || GetLE32(entry) == Id) {
      Target = GetLE32(entry + 4);
      return true;
    }
  }
  return false;
}

// VS_VERSIONINFO: wLength, wValueLength, wType, L"VS_VERSION_INFO", padding to 32 bits, then
// VS_FIXEDFILEINFO (52 bytes) whose dwFileVersionMS/LS are at offsets 8 and 12.
std::optional<TFileVersion> ParseVersionInfo(const std::vector<uint8_t>& Data) {
  static const char key[] = "VS_VERSION_INFO";
  constexpr size_t fixedAt = 40, fixedSize = 52;
  if (Data.size() < fixedAt + fixedSize || GetLE16(Data.data() + 2) < fixedSize) return std::nullopt;
  for (size_t i = 0; i < sizeof key; ++i)
    if (GetLE16(Data.data() + 6 + 2 * i) != static_cast<uint8_t>(key[i])) return std::nullopt;
  const uint8_t* fixed = Data.data() + fixedAt;
  if (GetLE32(fixed) != FixedFileInfoSignature) return std::nullopt;
  return TFileVersion{GetLE32(fixed + 8), GetLE32(fixed + 12)};
}

}  // namespace

std::optional<TFileVersion> ReadPEFileVersion(TStream& File) {
  TImage image(File);
  uint32_t base = 0, target = 0;
  if (!image.ReadHeaders(base)) return std::nullopt;
  // Three levels: type RT_VERSION, then the first name, then the first language.
  if (!FindResourceEntry(image, base, 0, ResourceTypeVersion, target) || !(target & SubdirectoryBit))
    return std::nullopt;
  if (!FindResourceEntry(image, base, target & ~SubdirectoryBit, 0, target) || !(target & SubdirectoryBit))
    return std::nullopt;
  if (!FindResourceEntry(image, base, target & ~SubdirectoryBit, 0, target) || (target & SubdirectoryBit))
    return std::nullopt;
  uint8_t dataEntry[8];  // IMAGE_RESOURCE_DATA_ENTRY: data RVA, size
  if (!image.ReadRva(base + target, dataEntry, sizeof dataEntry)) return std::nullopt;
  uint32_t size = std::min<uint32_t>(GetLE32(dataEntry + 4), 0xFFFF);  // wLength is 16 bits
  std::vector<uint8_t> data(size);
  if (!image.ReadRva(GetLE32(dataEntry), data.data(), size)) return std::nullopt;
  return ParseVersionInfo(data);
}

}  // namespace cw
