// The trailer through which the loader finds setup.exe and the data in its own file.
#include <gtest/gtest.h>

#include "setupdata/LoaderTrailer.h"

namespace cw {
namespace {

TLoaderTrailer Sample() {
  TLoaderTrailer t;
  t.ProgramOffset = 30000;
  t.ProgramStoredSize = 1500000;
  t.ProgramSize = 3000000;
  t.ProgramCRC = 0xCAFEF00D;
  t.MessagesOffset = 1530000;
  t.SetupDataOffset = 1540000;
  t.FileDataOffset = 1550000;
  t.FileSize = 1600040;
  return t;
}

TEST(LoaderTrailer, ReadsBackWhatWasWritten) {
  uint8_t bytes[LoaderTrailerSize];
  WriteLoaderTrailer(bytes, Sample());
  TLoaderTrailer read;
  ASSERT_TRUE(ReadLoaderTrailer(bytes, 1600040, read));
  EXPECT_EQ(read.ProgramOffset, 30000u);
  EXPECT_EQ(read.ProgramStoredSize, 1500000u);
  EXPECT_EQ(read.ProgramSize, 3000000u);
  EXPECT_EQ(read.ProgramCRC, 0xCAFEF00Du);
  EXPECT_EQ(read.MessagesOffset, 1530000u);
  EXPECT_EQ(read.SetupDataOffset, 1540000u);
  EXPECT_EQ(read.FileDataOffset, 1550000u);
}

TEST(LoaderTrailer, RejectsCopiesThatDoNotFit) {
  uint8_t good[LoaderTrailerSize];
  WriteLoaderTrailer(good, Sample());
  TLoaderTrailer unused;
  // Any changed byte: the tag or the CRC no longer match.
  for (unsigned i = 0; i < LoaderTrailerSize; ++i) {
    uint8_t bytes[LoaderTrailerSize];
    std::copy(good, good + LoaderTrailerSize, bytes);
    bytes[i] ^= 0x01;
    EXPECT_FALSE(ReadLoaderTrailer(bytes, 1600040, unused)) << "byte " << i;
  }
  // A copy cut short or grown (the trailer then is not where it was written).
  EXPECT_FALSE(ReadLoaderTrailer(good, 1600039, unused));
  EXPECT_FALSE(ReadLoaderTrailer(good, 1600041, unused));

  // Parts out of order or outside the file, with a valid CRC.
  auto withField = [](auto Change) {
    TLoaderTrailer t = Sample();
    Change(t);
    return t;
  };
  const TLoaderTrailer badOnes[] = {
      withField([](TLoaderTrailer& t) { t.ProgramOffset = 0; }),
      withField([](TLoaderTrailer& t) { t.ProgramStoredSize = 0; }),
      withField([](TLoaderTrailer& t) { t.ProgramSize = 0; }),
      withField([](TLoaderTrailer& t) { t.ProgramStoredSize = 1500001; }),  // runs into the messages
      withField([](TLoaderTrailer& t) { t.SetupDataOffset = t.MessagesOffset; }),
      withField([](TLoaderTrailer& t) { t.FileDataOffset = t.SetupDataOffset - 1; }),
      withField([](TLoaderTrailer& t) { t.FileDataOffset = t.FileSize - 43; }),  // inside the trailer
      withField([](TLoaderTrailer& t) { t.ProgramOffset = 0xFFFFFFF0u; }),       // wraps around
  };
  for (const TLoaderTrailer& t : badOnes) {
    uint8_t bytes[LoaderTrailerSize];
    WriteLoaderTrailer(bytes, t);
    EXPECT_FALSE(ReadLoaderTrailer(bytes, t.FileSize, unused));
  }
}

}  // namespace
}  // namespace cw
