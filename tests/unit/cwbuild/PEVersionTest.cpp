// The version resource reader, on small PE images made here.
#include <gtest/gtest.h>

#include "PEImage.h"
#include "base/Stream.h"
#include "cwbuild/PEVersion.h"

namespace cw::test {
namespace {

std::optional<TFileVersion> VersionOf(const std::string& Image) {
  TMemoryStream s(std::vector<uint8_t>(Image.begin(), Image.end()));
  return ReadPEFileVersion(s);
}

TEST(PEVersion, ReadsTheFixedFileInfoOfPE32AndPE32Plus) {
  for (bool plus : {false, true}) {
    TPEImageSpec desc;
    desc.PE32Plus = plus;
    auto v = VersionOf(MakePEImage(desc));
    ASSERT_TRUE(v) << "PE32+ " << plus;
    EXPECT_EQ(v->VersionMS, desc.VersionMS);
    EXPECT_EQ(v->VersionLS, desc.VersionLS);
  }
}

TEST(PEVersion, ImagesWithoutAUsableVersionResourceHaveNone) {
  TPEImageSpec noVersion;
  noVersion.ResourceType = 3;  // an icon, not RT_VERSION
  TPEImageSpec badSignature;
  badSignature.Signature = 0x12345678;
  std::string notPE = MakePEImage({});
  notPE[0] = 'X';
  EXPECT_FALSE(VersionOf(MakePEImage(noVersion)));
  EXPECT_FALSE(VersionOf(MakePEImage(badSignature)));
  EXPECT_FALSE(VersionOf(notPE));
  EXPECT_FALSE(VersionOf("plain text file"));
  EXPECT_FALSE(VersionOf(""));
}

TEST(PEVersion, EveryTruncationOrCorruptByteIsHandled) {
  const std::string image = MakePEImage({});
  for (size_t n = 0; n < image.size(); ++n)
    EXPECT_FALSE(VersionOf(image.substr(0, n))) << "cut at " << n;
  // Any single byte set to 0xFF must neither crash nor hang (the answer may go either way).
  for (size_t i = 0; i < image.size(); ++i) {
    std::string corrupt = image;
    corrupt[i] = '\xFF';
    VersionOf(corrupt);
  }
}

}  // namespace
}  // namespace cw::test
