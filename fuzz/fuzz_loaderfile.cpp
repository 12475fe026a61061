// The pieces of a single file built from outside input: the loader program's image, whose
// resource tree cwbuild reads and rewrites, the author's icon file, and the trailer the loader
// reads back. Bad input must end in the builder's own exception; an image the builder accepts
// must come out with a version resource that reads back.
//
// Input: the first byte selects the mode; the rest is, for an even mode, the program image
// (with the built-in icon), for an odd mode, the icon file (with a small valid image). The rest
// is also searched for a trailer as the loader searches its own file: before the certificate
// table its headers point to, else at its end.
#include <algorithm>
#include <cstdlib>

#include "FuzzSupport.h"
#include "base/Exceptions.h"
#include "base/Stream.h"
#include "cwbuild/DefaultIcon.h"
#include "cwbuild/LoaderResources.h"
#include "cwbuild/PEVersion.h"
#include "setupdata/LoaderTrailer.h"
#include "setupdata/SecurityDirectory.h"

namespace {

using cw::fuzz::TBytes;

// A 32-bit image with headers only: no sections, no resources.
TBytes SmallImage() {
  TBytes image(512, 0);
  auto put = [&](size_t At, uint32_t V, int Width) {
    for (int i = 0; i < Width; ++i) image[At + i] = static_cast<uint8_t>(V >> (8 * i));
  };
  image[0] = 'M';
  image[1] = 'Z';
  put(0x3C, 64, 4);
  put(64, 0x00004550, 4);  // "PE\0\0"
  put(64 + 4, 0x14C, 2);
  put(64 + 20, 224, 2);    // optional header size
  const size_t optional = 64 + 24;
  put(optional, 0x10B, 2);
  put(optional + 32, 0x1000, 4);  // section alignment
  put(optional + 36, 0x200, 4);   // file alignment
  put(optional + 56, 0x1000, 4);  // image size
  put(optional + 60, 0x200, 4);   // header size
  put(optional + 92, 16, 4);      // directory entries
  return image;
}

// A signed single file in small: the image, a trailer that ends at a multiple of 8, and a
// certificate table after it that the security directory points to.
TBytes SignedSingleFile() {
  TBytes file = SmallImage();
  cw::TLoaderTrailer t;
  t.ProgramOffset = 512;
  t.ProgramStoredSize = t.ProgramSize = 8;
  t.MessagesOffset = 520;
  t.SetupDataOffset = 528;
  t.FileDataOffset = 536;
  t.FileSize = 592;  // a multiple of 8, as cwbuild pads it
  file.resize(t.FileSize - cw::LoaderTrailerSize, 0);
  uint8_t trailer[cw::LoaderTrailerSize];
  cw::WriteLoaderTrailer(trailer, t);
  file.insert(file.end(), trailer, trailer + sizeof trailer);
  const TBytes table = {16, 0, 0, 0, 0, 2, 2, 0, 'c', 'e', 'r', 't', 0, 0, 0, 0};
  const size_t securityEntry = 64 + 24 + 96 + 8 * 4;
  for (int i = 0; i < 4; ++i) {
    file[securityEntry + i] = static_cast<uint8_t>(t.FileSize >> (8 * i));
    file[securityEntry + 4 + i] = static_cast<uint8_t>(table.size() >> (8 * i));
  }
  file.insert(file.end(), table.begin(), table.end());
  return file;
}

const std::vector<TBytes>& Seeds() {
  static std::vector<TBytes> seeds;
  if (!seeds.empty()) return seeds;
  TBytes signedFile{0};
  const TBytes single = SignedSingleFile();
  signedFile.insert(signedFile.end(), single.begin(), single.end());
  seeds.push_back(signedFile);
  // An image with resources (the output of a first round) and the built-in icon.
  const cw::TVersionTexts texts{"Product", "1.2.3", "Publisher", "(c)"};
  TBytes withResources{0};
  std::vector<std::string> warnings;
  const TBytes built = cw::ProgramWithResources(SmallImage(), "seed", cw::DefaultSetupIcon(), "seed", texts, false, warnings);
  withResources.insert(withResources.end(), built.begin(), built.end());
  seeds.push_back(withResources);
  TBytes icon{1};
  const TBytes ico = cw::DefaultSetupIcon();
  icon.insert(icon.end(), ico.begin(), ico.end());
  seeds.push_back(icon);
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  cw::fuzz::SeedEmptyCorpus(argc, argv, Seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const TBytes rest(Data + 1, Data + Size);
  uint64_t trailerEnd = 0;
  const size_t headSize = std::min<size_t>(rest.size(), cw::ImageHeadSize);
  if (cw::FindLoaderTrailerEnd(rest.data(), headSize, rest.size(), trailerEnd)) {
    if (trailerEnd > rest.size()) std::abort();
    if (trailerEnd >= cw::LoaderTrailerSize) {
      uint8_t tail[cw::LoaderTrailerSize];
      std::copy(rest.begin() + (trailerEnd - cw::LoaderTrailerSize), rest.begin() + trailerEnd, tail);
      cw::TLoaderTrailer trailer;
      if (cw::ReadLoaderTrailer(tail, trailerEnd, trailer) && trailer.FileDataOffset + cw::LoaderTrailerSize > trailerEnd)
        std::abort();
    }
  }
  const bool iconMode = (Data[0] & 1) != 0;
  const bool requireAdministrator = (Data[0] & 2) != 0;  // the manifest's execution level rewritten too
  const cw::TVersionTexts texts{"Fuzzed", "7.8.9", "Someone", "(c)"};
  std::vector<std::string> warnings;
  TBytes out;
  try {
    out = iconMode ? cw::ProgramWithResources(SmallImage(), "image", rest, "icon", texts, requireAdministrator, warnings)
                   : cw::ProgramWithResources(rest, "image", cw::DefaultSetupIcon(), "icon", texts,
                                              requireAdministrator, warnings);
  } catch (const cw::Exception&) {
    return 0;
  }
  cw::TMemoryStream result(out);
  const auto version = cw::ReadPEFileVersion(result);
  if (!version || version->VersionMS != 0x00070008u || version->VersionLS != 0x00090000u) std::abort();
  return 0;
}
