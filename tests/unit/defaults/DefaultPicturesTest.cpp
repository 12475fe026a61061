// The default wizard pictures are complete, well-formed 24-bit bitmap files.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

#include "cwbuild/DefaultPictures.h"

namespace cw {
namespace {

// The bytes are promoted to int; only the top one is cast first, since 0x80 or more shifted by 24
// does not fit a signed int.
uint32_t U32(const std::vector<uint8_t>& B, size_t At) {
  return B[At] | B[At + 1] << 8 | B[At + 2] << 16 | uint32_t(B[At + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& B, size_t At) { return uint16_t(B[At] | B[At + 1] << 8); }

// Make is a function pointer, not a finished picture, so that a test can call it twice and compare
// the results.
struct TPictureCase {
  const char* Name;
  std::vector<uint8_t> (*Make)();
  int Width, Height;
  size_t MinColours;  // guards against a blank or nearly flat picture
};

class DefaultPicture : public testing::TestWithParam<TPictureCase> {};

TEST_P(DefaultPicture, IsACompleteBottomUp24BitBitmapFile) {
  const TPictureCase& C = GetParam();
  const std::vector<uint8_t> File = C.Make();
  // Rows are padded to a multiple of 4 bytes: width 55 gives 165, rounded up to 168, while width
  // 164 gives 492 and needs no padding.
  const uint32_t RowSize = (uint32_t(C.Width) * 3 + 3) / 4 * 4;
  // Fatal on failure, because everything below indexes the file by offsets that this size
  // guarantees. The small picture has 54 + 168 * 55 = 9294 bytes.
  ASSERT_EQ(File.size(), 54 + RowSize * C.Height);

  // BITMAPFILEHEADER
  EXPECT_EQ(File[0], 'B');
  EXPECT_EQ(File[1], 'M');
  EXPECT_EQ(U32(File, 2), File.size());
  EXPECT_EQ(U32(File, 6), 0u);  // reserved
  EXPECT_EQ(U32(File, 10), 54u);  // pixel data offset
  // BITMAPINFOHEADER
  EXPECT_EQ(U32(File, 14), 40u);
  EXPECT_EQ(int32_t(U32(File, 18)), C.Width);
  EXPECT_EQ(int32_t(U32(File, 22)), C.Height);  // positive: rows stored bottom-up
  EXPECT_EQ(U16(File, 26), 1);                  // planes
  EXPECT_EQ(U16(File, 28), 24);                 // bits per pixel
  EXPECT_EQ(U32(File, 30), 0u);                 // BI_RGB
  EXPECT_EQ(U32(File, 34), RowSize * C.Height);
  EXPECT_EQ(U32(File, 46), 0u);  // no colour table

  std::set<std::tuple<uint8_t, uint8_t, uint8_t>> Colours;
  for (int Row = 0; Row < C.Height; ++Row) {
    const size_t Start = 54 + size_t(Row) * RowSize;
    for (int X = 0; X < C.Width; ++X)
      Colours.insert({File[Start + 3 * X], File[Start + 3 * X + 1], File[Start + 3 * X + 2]});
    // Covers three bytes per row in the small picture and none in the large one.
    for (size_t Pad = Start + 3 * C.Width; Pad < Start + RowSize; ++Pad)
      ASSERT_EQ(File[Pad], 0) << "padding of row " << Row;
  }
  EXPECT_GE(Colours.size(), C.MinColours);
  EXPECT_EQ(C.Make(), File) << "the picture must be the same on every call";
}

// The last argument turns Name into part of the test's name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Defaults, DefaultPicture,
    testing::Values(TPictureCase{"Large", DefaultWizardImage, 164, 314, 200},
                    TPictureCase{"Small", DefaultWizardSmallImage, 55, 55, 40}),
    [](const testing::TestParamInfo<TPictureCase>& Info) { return Info.param.Name; });

}  // namespace
}  // namespace cw
