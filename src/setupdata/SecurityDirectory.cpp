#include "setupdata/SecurityDirectory.h"

#include "base/LittleEndian.h"

namespace cw {

namespace {

constexpr uint32_t PESignature = 0x00004550;  // "PE\0\0"
constexpr uint16_t PE32Magic = 0x10B, PE32PlusMagic = 0x20B;
constexpr unsigned SecurityDirectoryIndex = 4;
constexpr unsigned CertificateHeaderSize = 8;  // length, revision, type

}  // namespace

bool ReadSecurityDirectory(const uint8_t* Head, size_t HeadSize, TSecurityDirectory& Directory) {
  if (HeadSize < 64 || Head[0] != 'M' || Head[1] != 'Z') return false;
  const uint64_t PEAt = GetLE32(Head + 0x3C);
  const uint64_t OptionalAt = PEAt + 24;
  if (OptionalAt + 2 > HeadSize || GetLE32(Head + PEAt) != PESignature) return false;
  const uint16_t OptionalSize = GetLE16(Head + PEAt + 20);
  const uint16_t Magic = GetLE16(Head + OptionalAt);
  if (Magic != PE32Magic && Magic != PE32PlusMagic) return false;
  // The directories follow the fields whose width differs between the two kinds.
  const uint64_t CountAt = OptionalAt + (Magic == PE32Magic ? 92 : 108);
  const uint64_t EntryAt = CountAt + 4 + 8 * SecurityDirectoryIndex;
  if (CountAt + 4 > OptionalAt + OptionalSize || OptionalAt + OptionalSize > HeadSize) return false;
  TSecurityDirectory Found;
  if (GetLE32(Head + CountAt) > SecurityDirectoryIndex && EntryAt + 8 <= OptionalAt + OptionalSize) {
    Found.EntryAt = static_cast<uint32_t>(EntryAt);
    Found.TableOffset = GetLE32(Head + EntryAt);
    Found.TableSize = GetLE32(Head + EntryAt + 4);
  }
  Directory = Found;
  return true;
}

bool TableEndsFile(const TSecurityDirectory& Directory, uint64_t FileSize) {
  return Directory.TableOffset % 8 == 0 && Directory.TableOffset > 0 &&
         Directory.TableSize >= CertificateHeaderSize &&
         uint64_t(Directory.TableOffset) + Directory.TableSize == FileSize;
}

}  // namespace cw
