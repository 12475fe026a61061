/*
 * Builds small PE images in memory by writing fields at fixed offsets into a zero-filled string,
 * so whatever is not written reads as zero. MakePEImage lays out headers and one resource section;
 * MakeProgramImage adds alignment fields to its default result, and WithCertificateTable extends a
 * finished image. The latter two recompute header positions from the same constants, so a moved
 * header must be changed in all three.
 */
#include "PEImage.h"

#include <cstring>

namespace cw::test {

namespace {

// Stores the low byte first, as PE requires, and drops bits above 16. The string must already
// reach past at + 1, since nothing grows it.
void Put16(std::string& s, size_t at, uint32_t v) {
  s[at] = static_cast<char>(v);
  s[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string& s, size_t at, uint32_t v) {
  Put16(s, at, v & 0xFFFF);
  Put16(s, at + 2, v >> 16);
}

}  // namespace

std::string MakePEImage(const TPEImageSpec& Desc) {
  constexpr size_t peAt = 64, sectionRaw = 512;
  constexpr uint32_t sectionRva = 0x1000;
  // Three directories of 24 bytes and a 16-byte data entry fill the first 0x58 bytes.
  constexpr uint32_t sectionSize = 0x58 + 92;  // the image ends with the version data
  const size_t optionalSize = Desc.PE32Plus ? 240 : 224;
  const size_t dirsAt = Desc.PE32Plus ? 112 : 96;
  std::string image(sectionRaw + sectionSize, '\0');

  image[0] = 'M';
  image[1] = 'Z';
  Put32(image, 0x3C, peAt);
  std::memcpy(&image[peAt], "PE\0\0", 4);
  Put16(image, peAt + 4, Desc.PE32Plus ? 0x8664 : 0x14C);
  Put16(image, peAt + 6, 1);  // sections
  Put16(image, peAt + 20, static_cast<uint32_t>(optionalSize));
  const size_t opt = peAt + 24;
  Put16(image, opt, Desc.PE32Plus ? 0x20B : 0x10B);
  Put32(image, opt + dirsAt - 4, 16);             // NumberOfRvaAndSizes
  Put32(image, opt + dirsAt + 2 * 8, sectionRva);  // resource directory
  Put32(image, opt + dirsAt + 2 * 8 + 4, sectionSize);
  const size_t section = opt + optionalSize;
  std::memcpy(&image[section], ".rsrc", 5);
  Put32(image, section + 8, sectionSize);  // VirtualSize
  Put32(image, section + 12, sectionRva);  // VirtualAddress
  Put32(image, section + 16, sectionSize);  // SizeOfRawData
  Put32(image, section + 20, sectionRaw);  // PointerToRawData

  // Resource directories: type -> name 1 -> language 1033 -> data entry -> VS_VERSIONINFO.
  const size_t r = sectionRaw;
  auto directory = [&](size_t at, uint32_t id, uint32_t target) {
    Put16(image, r + at + 14, 1);  // one id entry
    Put32(image, r + at + 16, id);
    Put32(image, r + at + 20, target);
  };
  // The high bit marks a subdirectory; the third level lacks it and so leads to the data entry.
  // These targets count from the section start, whereas the data entry holds an RVA.
  directory(0x00, Desc.ResourceType, 0x80000000 | 0x18);
  directory(0x18, 1, 0x80000000 | 0x30);
  directory(0x30, 1033, 0x48);
  Put32(image, r + 0x48, sectionRva + 0x58);  // data RVA
  Put32(image, r + 0x4C, 92);                 // data size

  const size_t v = r + 0x58;
  Put16(image, v, 92);      // wLength
  Put16(image, v + 2, 52);  // wValueLength
  const char key[] = "VS_VERSION_INFO";
  // sizeof includes the terminating null, so 16 UTF-16 units end at 38 and the fixed info starts
  // at the next multiple of 4, 40.
  for (size_t i = 0; i < sizeof key; ++i) Put16(image, v + 6 + 2 * i, static_cast<uint8_t>(key[i]));
  Put32(image, v + 40, Desc.Signature);
  Put32(image, v + 44, 0x00010000);  // dwStrucVersion
  Put32(image, v + 48, Desc.VersionMS);
  Put32(image, v + 52, Desc.VersionLS);
  return image;
}

std::string MakeProgramImage() {
  std::string image = MakePEImage({});
  constexpr size_t opt = 64 + 24;
  Put32(image, opt + 32, 0x1000);  // SectionAlignment
  Put32(image, opt + 36, 0x200);   // FileAlignment
  Put32(image, opt + 60, 0x200);   // SizeOfHeaders
  return image;
}

std::string WithCertificateTable(std::string Image, const std::string& Table) {
  Image.resize((Image.size() + 7) / 8 * 8, '\0');
  const uint32_t size = static_cast<uint32_t>(8 + Table.size());
  constexpr size_t securityEntry = 64 + 24 + 96 + 4 * 8;
  // The directories start at 96 only in PE32, so a PE32+ image must not be passed. This entry
  // holds a file offset, not an RVA.
  Put32(Image, securityEntry, static_cast<uint32_t>(Image.size()));
  Put32(Image, securityEntry + 4, size);
  std::string header(8, '\0');
  Put32(header, 0, size);
  Put16(header, 4, 0x200);  // revision 2
  Put16(header, 6, 2);      // a PKCS#7 signature
  return Image + header + Table;
}

}  // namespace cw::test
