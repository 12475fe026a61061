// Reading file data records from slices: locating slices, switching slices, the checks that
// report a damaged source, loader mode, raw copies, and solid blocks with their decoding thread.
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "common/RunState.h"
#include "install/FileExtract.h"
#include "install/InstallProgress.h"
#include "install/SliceFixtures.h"
#include "install/StdThreadHost.h"
#include "setupdata/Messages.h"

namespace cw::test {
namespace {

// Put into the message table by SetUp, so that ExpectCorrupted can recognise the damage report by
// its text.
const std::string CorruptText = "The source file is damaged";

class FileExtractTest : public ::testing::Test {
protected:
  void SetUp() override {
    MessageTable.Texts[msgSourceIsCorrupted] = CorruptText;
    SetupData.InstallHeader.SliceBaseName = "app";
    Extractor.Start.SetupSourceDir = "C:\\media\\DISK1";
    Extractor.Start.SetupProgramFile = "C:\\media\\DISK1\\setup.exe";
    Extractor.Start.FileDataOffset = 0;
    NewDiskPrompt = nullptr;
    Extractor.LastSliceDir = Extractor.Start.SetupSourceDir;
    Extractor.Progress = &Progress;
    Progress.ResetGauge(1 << 30);
  }
  void TearDown() override { NewDiskPrompt = nullptr; }

  // Places slice n (1-based) at Dir\app-n.bin.
  void PlaceSlice(const std::vector<TBytes>& Slices, int N, const std::string& Dir) {
    // The bytes are copied into the file system, so damage done to Slices after this call would
    // have no effect.
    FS.Files[Dir + "\\app-" + std::to_string(N) + ".bin"] = Slices[static_cast<size_t>(N - 1)];
  }

  // One record, its source closed afterwards whatever happens.
  TBytes Extract(const TFileDataItem& Location) {
    TBytes Out;
    TBytesViewStream Dest(Out);
    try {
      // The order matters: finding the source may search for the first slice, and both the open
      // source and the destination must be set before the record is read. Dest lives only for this
      // call, so each extraction sets its own.
      Extractor.OpenSource(Extractor.LocationSourceName(Location));
      Extractor.SetDest(&Dest);
      Extractor.ExtractLocationData(Location);
    } catch (...) {
      // An error must not leave the slice open, or the next case of a table could go on reading
      // the previous case's file.
      Extractor.CloseSource();
      throw;
    }
    Extractor.CloseSource();
    return Out;
  }

  // The EAbort handler stands before the general one, so a silent abort cannot pass for a damage
  // report. FAIL returns from the enclosing function, which therefore has to be void.
  void ExpectCorrupted(const TFileDataItem& Location) {
    try {
      Extract(Location);
      FAIL() << "no error";
    } catch (const EAbort&) {
      FAIL() << "aborted instead of reporting a damaged source";
    } catch (const Exception& E) {
      EXPECT_EQ(CorruptText, E.what());
    }
  }

  TMemorySliceFileSystem FS;
  TFileExtractor Extractor{FS};
  TInstallProgress Progress;
};

TEST_F(FileExtractTest, ExtractsARecordWithinOneSlice) {
  TSliceBuilder B(1 << 20);
  B.AddFile(PatternBytes(100, 7));
  const TBytes Contents = PatternBytes(200000, 3);
  const TFileDataItem L = B.AddFile(Contents);
  PlaceSlice(B.Finish(), 1, Extractor.Start.SetupSourceDir);

  Extractor.ProgressOnRead = true;
  EXPECT_EQ(Contents, Extract(L));
  EXPECT_EQ(L.CompressedSize, Progress.Gauge().Position);
}

TEST_F(FileExtractTest, EmptyFileExtractsToNothing) {
  TSliceBuilder B(1 << 20);
  const TFileDataItem L = B.AddFile({});
  PlaceSlice(B.Finish(), 1, Extractor.Start.SetupSourceDir);
  EXPECT_TRUE(Extract(L).empty());
}

// A record spread over three slices; slices 2 and 3 sit where each search place expects them.
TEST_F(FileExtractTest, FollowsARecordAcrossSlicesInEverySearchPlace) {
  struct TCase {
    const char* Name;
    std::string LastSliceDir, Dir2, Dir3;
  };
  const std::string Media = "C:\\media", Source = "C:\\media\\DISK1";
  const TCase Cases[] = {
      {"beside the previous slice", "D:\\found", "D:\\found", "D:\\found"},
      {"beside the setup program", "D:\\elsewhere", Source, Source},
      {"in DISKn beside the previous slice", "D:\\disks\\DISK1", "D:\\disks\\DISK2", "D:\\disks\\DISK3"},
      {"in DISKn beside the setup program", "D:\\elsewhere", Media + "\\DISK2", Media + "\\DISK3"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Slices of the previous case would otherwise be found in their old folders and hide a search
    // place that does not work.
    FS.Files.clear();
    TSliceBuilder B(40000);
    const TBytes Contents = PatternBytes(100000, 11);
    const TFileDataItem L = B.AddFile(Contents);
    // Guards the premise: 100000 pattern bytes in slices of 40000 must really reach slice 3. If
    // they packed smaller, the test would pass with fewer switches.
    ASSERT_EQ(1, L.FirstSliceNo);
    ASSERT_EQ(3, L.LastSliceNo);
    const auto Slices = B.Finish();
    // Following a record moves LastSliceDir to where the last slice was found, so each case has to
    // set its own starting folder.
    Extractor.LastSliceDir = C.LastSliceDir;
    PlaceSlice(Slices, 1, C.LastSliceDir);
    PlaceSlice(Slices, 2, C.Dir2);
    PlaceSlice(Slices, 3, C.Dir3);
    EXPECT_EQ(Contents, Extract(L));
  }
}

// The prompt is a plain function without an object of its own, so its answer and its record of
// calls live at namespace scope. Each test must set what it relies on.
bool PromptAnswer = false;
std::string PromptDir;
std::vector<std::string> PromptCalls;
bool TestPrompt(int32_t N, const std::string& SliceName, const std::string& InitialPath, std::string& Path) {
  PromptCalls.push_back(std::to_string(N) + " " + SliceName + " " + InitialPath);
  // The path is filled in even when the answer is false, so the caller has to go by the return
  // value.
  Path = PromptDir;
  return PromptAnswer;
}

TEST_F(FileExtractTest, AsksForADiskThatIsNowhereToBeFound) {
  TSliceBuilder B(40000);
  const TBytes Contents = PatternBytes(60000, 5);
  const TFileDataItem L = B.AddFile(Contents);
  const auto Slices = B.Finish();
  PlaceSlice(Slices, 1, Extractor.Start.SetupSourceDir);
  PlaceSlice(Slices, 2, "E:\\disk2");

  NewDiskPrompt = TestPrompt;
  PromptCalls.clear();
  PromptAnswer = true;
  PromptDir = "E:\\disk2";
  EXPECT_EQ(Contents, Extract(L));
  EXPECT_EQ(std::vector<std::string>{"2 app-2.bin C:\\media\\DISK1"}, PromptCalls);
  EXPECT_EQ("E:\\disk2", Extractor.LastSliceDir);
  // The located disk is looked at first from now on.
  EXPECT_EQ("E:\\disk2\\app-2.bin", Extractor.LocateSliceFile(2));
}

TEST_F(FileExtractTest, CancelledOrMissingDiskPromptAbortsSilently) {
  Extractor.LastSliceDir = Extractor.Start.SetupSourceDir;
  EXPECT_THROW(Extractor.LocateSliceFile(4), EAbort);  // no prompt installed
  NewDiskPrompt = TestPrompt;
  PromptAnswer = false;
  EXPECT_THROW(Extractor.LocateSliceFile(4), EAbort);
}

TEST_F(FileExtractTest, ReportsEveryKindOfDamageAsACorruptedSource) {
  const TBytes Contents = PatternBytes(50000, 9);
  struct TCase {
    const char* Name;
    void (*Damage)(std::vector<TBytes>& Slices, TFileDataItem& L);
  };
  const TCase Cases[] = {
      {"wrong slice tag", [](auto& S, auto&) { S[0][3] = 'X'; }},
      {"slice size field differs", [](auto& S, auto&) { PutLE32(S[0], 8, static_cast<uint32_t>(S[0].size() + 1)); }},
      {"slice shorter than its header", [](auto& S, auto&) { S[0].resize(6); }},
      {"missing record tag", [](auto& S, auto& L) { S[0][static_cast<size_t>(L.SliceOffset)] = 'Z'; }},
      {"record offset beyond the slice", [](auto& S, auto& L) { L.SliceOffset = 1 << 24; }},
      {"record cut short in its last slice",
       [](auto& S, auto&) { S[0].resize(S[0].size() - 100); PutLE32(S[0], 8, static_cast<uint32_t>(S[0].size())); }},
      {"more data than UncompressedSize", [](auto&, auto& L) { L.UncompressedSize -= 1; }},
      {"less data than UncompressedSize", [](auto&, auto& L) { L.UncompressedSize += 1; }},
      {"checksum differs", [](auto&, auto& L) { L.DataChecksum ^= 1; }},
      {"zlib data damaged", [](auto& S, auto& L) { S[0][static_cast<size_t>(L.SliceOffset) + 4] ^= 0xFF; }},
      {"zlib stream cut short by CompressedSize", [](auto&, auto& L) { L.CompressedSize /= 2; }},
      {"negative sizes", [](auto&, auto& L) { L.CompressedSize = -5; }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSliceBuilder B(1 << 20);
    TFileDataItem L = B.AddFile(Contents);
    auto Slices = B.Finish();
    C.Damage(Slices, L);
    FS.Files.clear();
    PlaceSlice(Slices, 1, Extractor.Start.SetupSourceDir);
    ExpectCorrupted(L);
  }
}

TEST_F(FileExtractTest, DamagedSecondSliceIsReportedAfterTheSwitch) {
  TSliceBuilder B(40000);
  const TFileDataItem L = B.AddFile(PatternBytes(60000, 5));
  auto Slices = B.Finish();
  Slices[1][0] = 'X';
  PlaceSlice(Slices, 1, Extractor.Start.SetupSourceDir);
  PlaceSlice(Slices, 2, Extractor.Start.SetupSourceDir);
  ExpectCorrupted(L);
}

TEST_F(FileExtractTest, LoaderModeReadsFromTheProgramFileWithoutSliceHeaders) {
  // The loader's file: a prefix, then the records back to back from the FileDataOffset.
  const TBytes Contents = PatternBytes(30000, 2);
  const TBytes Stream = ZlibCompress(Contents);
  TBytes File(777 + 4 + Stream.size(), 0xCC);
  Extractor.Start.FileDataOffset = 777;
  const uint8_t Tag[] = {'z', 'l', 'b', 0x1A};
  std::copy(std::begin(Tag), std::end(Tag), File.begin() + 777);
  std::copy(Stream.begin(), Stream.end(), File.begin() + 781);
  FS.Files[Extractor.Start.SetupProgramFile] = File;

  TFileDataItem L;
  L.FirstSliceNo = L.LastSliceNo = 1;
  L.SliceOffset = 0;
  L.CompressedSize = static_cast<int32_t>(Stream.size());
  L.UncompressedSize = static_cast<int32_t>(Contents.size());
  L.DataChecksum = static_cast<uint32_t>(adler32(adler32(0, nullptr, 0), Contents.data(), static_cast<uInt>(Contents.size())));
  EXPECT_EQ(Extractor.Start.SetupProgramFile, Extractor.LocationSourceName(L));
  EXPECT_EQ(Contents, Extract(L));

  // A record claiming to run past the end of the loader's file is damaged, not a missing disk.
  L.LastSliceNo = 2;
  L.CompressedSize += 10;
  ExpectCorrupted(L);
}

TEST_F(FileExtractTest, CancelTakesEffectAtTheNextBlock) {
  TSliceBuilder B(1 << 22);
  const TFileDataItem L = B.AddFile(PatternBytes(3 << 20, 4));
  PlaceSlice(B.Finish(), 1, Extractor.Start.SetupSourceDir);
  int Pumps = 0;
  Progress.PumpInterval = std::chrono::milliseconds(0);
  Progress.SetMessagePump([&] {
    if (++Pumps == 2) Progress.RequestCancel();
  });
  Extractor.ProgressOnRead = true;
  EXPECT_THROW(Extract(L), EAbort);
  EXPECT_EQ(2, Pumps);
}

// Consecutive records of one slice share its open file; a record in another slice closes it
// before that slice is looked for (its disk may have to come out).
TEST_F(FileExtractTest, KeepsTheSliceOpenFromRecordToRecord) {
  TSliceBuilder B(40000);
  const TBytes A = PatternBytes(5000, 1), C = PatternBytes(5000, 2), D = PatternBytes(50000, 3);
  const TFileDataItem LA = B.AddFile(A), LC = B.AddFile(C), LD = B.AddFile(D);
  const auto Slices = B.Finish();
  ASSERT_EQ(1, LC.FirstSliceNo);
  ASSERT_EQ(2, LD.LastSliceNo);
  PlaceSlice(Slices, 1, Extractor.Start.SetupSourceDir);
  PlaceSlice(Slices, 2, Extractor.Start.SetupSourceDir);

  auto ExtractKeepingSource = [&](const TFileDataItem& L) {
    TBytes Out;
    TBytesViewStream Dest(Out);
    Extractor.OpenSource(Extractor.LocationSourceName(L));
    Extractor.SetDest(&Dest);
    Extractor.ExtractLocationData(L);
    return Out;
  };
  EXPECT_EQ(A, ExtractKeepingSource(LA));
  EXPECT_EQ(C, ExtractKeepingSource(LC));
  EXPECT_EQ(1u, FS.Opened.size());
  EXPECT_EQ(D, ExtractKeepingSource(LD));  // starts in slice 1, ends in slice 2
  EXPECT_EQ(2u, FS.Opened.size());

  // Slice 2 is open now; a record of slice 1 closes it before slice 1 is located.
  FS.Files.erase(Extractor.Start.SetupSourceDir + "\\app-1.bin");
  EXPECT_THROW(Extractor.LocationSourceName(LA), EAbort);
  EXPECT_FALSE(Extractor.SourceOpen());
}

TEST_F(FileExtractTest, RawCopyCopiesEverythingAndAdvancesTheGauge) {
  FS.Files["C:\\src\\a.dat"] = PatternBytes(100000, 8);
  TBytes Out;
  TBytesViewStream Dest(Out);
  Extractor.OpenRawSource("C:\\src\\a.dat");
  Extractor.SetDest(&Dest);
  Extractor.CopyRawData();
  EXPECT_EQ(FS.Files["C:\\src\\a.dat"], Out);
  EXPECT_EQ(100000, Progress.Gauge().Position);
}

// Solid blocks, decoded on the installing thread and on a thread of their own.
class SolidExtractTest : public FileExtractTest, public ::testing::WithParamInterface<bool> {
protected:
  void SetUp() override {
    FileExtractTest::SetUp();
    Threaded.Start = Extractor.Start;
    Threaded.Progress = &Progress;
  }
  TFileExtractor& X() { return GetParam() ? Threaded : Extractor; }

  // One file of the open block, the source left open as an installation leaves it.
  TBytes Take(const TFileDataItem& L) {
    TBytes Out;
    TBytesViewStream Dest(Out);
    X().OpenSource(X().LocationSourceName(L));
    X().SetDest(&Dest);
    try {
      X().ExtractLocationData(L);
    } catch (...) {
      X().SetDest(nullptr);
      throw;
    }
    X().SetDest(nullptr);
    return Out;
  }

  void ExpectTakeCorrupted(const TFileDataItem& L) {
    try {
      Take(L);
      FAIL() << "no error";
    } catch (const EAbort&) {
      FAIL() << "aborted instead of reporting a damaged source";
    } catch (const Exception& E) {
      EXPECT_EQ(CorruptText, E.what());
    }
    X().CloseSource();
  }

  TStdThreadHost Host;
  TFileExtractor Threaded{FS, &Host};
};

INSTANTIATE_TEST_SUITE_P(OnWhichThread, SolidExtractTest, ::testing::Values(false, true),
                         [](const auto& Info) { return Info.param ? "DecodingThread" : "InstallingThread"; });

// Files are taken in order, one passed over; a block that spans slices switches slices (asking
// for the disk of the second); going back in a block decodes it again from its start.
TEST_P(SolidExtractTest, TakesTheFilesOfABlockAcrossSlices) {
  const std::vector<TBytes> Files = {PatternBytes(700000, 1), PatternBytes(10, 2), PatternBytes(0, 3),
                                     PatternBytes(900000, 4), PatternBytes(5000, 5)};
  TSliceBuilder B(1 << 20);
  const std::vector<TFileDataItem> L = B.AddSolidBlock(Files);
  const auto Slices = B.Finish();
  ASSERT_EQ(2, L[0].LastSliceNo);
  PlaceSlice(Slices, 1, Extractor.Start.SetupSourceDir);
  PlaceSlice(Slices, 2, "D:\\second");
  static int Prompts;
  Prompts = 0;
  NewDiskPrompt = [](int32_t N, const std::string&, const std::string&, std::string& Path) {
    ++Prompts;
    Path = "D:\\second";
    return N == 2;
  };
  X().ProgressOnRead = true;
  EXPECT_EQ(Files[0], Take(L[0]));
  EXPECT_EQ(Files[2], Take(L[2]));  // file 1 passed over
  EXPECT_EQ(Files[3], Take(L[3]));  // from slice 1 into slice 2
  EXPECT_EQ(1, Prompts);
  EXPECT_EQ(Files[4], Take(L[4]));
  EXPECT_EQ(Files[1], Take(L[1]));  // back: the block again from its start, in slice 1
  EXPECT_EQ(Files[4], Take(L[4]));  // slice 2 is found where the user showed it
  EXPECT_EQ(1, Prompts);
  X().CloseSource();
  EXPECT_EQ(L[0].CompressedSize * 4 + L[1].CompressedSize * 2, Progress.Gauge().Position);
  if (GetParam()) {
    EXPECT_GE(Host.Started, 2);
  }
}

TEST_P(SolidExtractTest, ReportsADamagedBlockAsACorruptedSource) {
  const std::vector<TBytes> Files = {PatternBytes(400000, 6), PatternBytes(300000, 7)};
  struct TCase {
    const char* Name;
    void (*Damage)(TBytes& Slice, TFileDataItem& L);
  };
  const TCase Cases[] = {
      // The contents do not compress: the frame keeps them as they are, the second file's 5000
      // bytes into it after the first.
      {"byte of the file flipped", [](auto& S, auto& L) { S[static_cast<size_t>(L.SliceOffset) + 4 + 405000] ^= 0x55; }},
      {"frame header damaged", [](auto& S, auto& L) { S[static_cast<size_t>(L.SliceOffset) + 4] ^= 0xFF; }},
      {"block shorter than the frame", [](auto&, auto& L) { L.BlockCompressedSize -= 1000; }},
      {"block longer than the slice", [](auto&, auto& L) { L.BlockCompressedSize += 1000; }},
      {"file beyond the end of the block", [](auto&, auto& L) { L.SolidOffset += 1; }},
      {"file larger than the block", [](auto&, auto& L) { L.UncompressedSize += 1; }},
      {"checksum differs", [](auto&, auto& L) { L.DataChecksum ^= 1; }},
      {"unknown codec tag", [](auto& S, auto& L) { S[static_cast<size_t>(L.SliceOffset) + 2] = 'q'; }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSliceBuilder B(1 << 22);
    std::vector<TFileDataItem> L = B.AddSolidBlock(Files);
    auto Slices = B.Finish();
    C.Damage(Slices[0], L[1]);
    FS.Files.clear();
    PlaceSlice(Slices, 1, Extractor.Start.SetupSourceDir);
    ExpectTakeCorrupted(L[1]);
  }
}

// A cancel while the decoding thread runs ahead ends the file with the silent abort; closing the
// source stops and joins the thread.
TEST_P(SolidExtractTest, CancelStopsTheDecodingThread) {
  TSliceBuilder B(1 << 24);
  const std::vector<TFileDataItem> L = B.AddSolidBlock({PatternBytes(6 << 20, 8), PatternBytes(1000, 9)});
  PlaceSlice(B.Finish(), 1, Extractor.Start.SetupSourceDir);
  int Pumps = 0;
  TInstallProgress Cancelled;
  Cancelled.PumpInterval = std::chrono::milliseconds(0);
  Cancelled.SetMessagePump([&] {
    if (++Pumps == 2) Cancelled.RequestCancel();
  });
  X().Progress = &Cancelled;
  X().ProgressOnRead = true;
  EXPECT_THROW(Take(L[0]), EAbort);
  X().CloseSource();
  X().Progress = &Progress;
  EXPECT_EQ(PatternBytes(1000, 9), Take(L[1]));
  X().CloseSource();
}

}  // namespace
}  // namespace cw::test
