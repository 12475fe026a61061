// Slice files on a real file system: a record spread over slices found beside the previous slice,
// beside the setup program and in ..\DISKn\, damaged and cut-short slices, and the extraction of
// single files into the temporary directory.
#include "install/win/SliceFiles.h"

#include <gtest/gtest.h>

#include "../unit/install/SliceFixtures.h"
#include "EngineTestSupport.h"
#include "base/Exceptions.h"
#include "common/RunState.h"
#include "common/win/Win32File.h"

namespace cw::test {
namespace {

// Lays out a small media tree and reads slices through FileExtractor(), one object shared by all
// tests. SetUp renews its Start but not LastSliceDir, so each test sets that itself before
// extracting.
class SliceFiles : public ::testing::Test {
protected:
  void SetUp() override {
    SetupData = TSetupData{};
    SetupData.InstallHeader.SliceBaseName = "data";
    Facts.Start.FileDataOffset = 0;
    Media = Dir.File("media");
    CreateDirectoryA(Media.c_str(), nullptr);
    for (const char* Disk : {"\\DISK1", "\\DISK2", "\\DISK3", "\\elsewhere"})
      CreateDirectoryA((Media + Disk).c_str(), nullptr);
    Facts.Start.SetupSourceDir = Media + "\\DISK1";
    FileExtractor().Start = Facts.Start;
  }
  void TearDown() override { SetupData = TSetupData{}; }

  void PlaceSlice(const std::vector<TBytes>& Slices, int N, const std::string& Folder) {
    // Slices are numbered from 1: slice 2 is Slices[1] and becomes "data-2.bin".
    const TBytes& S = Slices[static_cast<size_t>(N - 1)];
    WriteFileBytes(Folder + "\\data-" + std::to_string(N) + ".bin", S.data(), S.size());
  }

  std::string Extract(const TFileDataItem& Location) {
    const std::string Out = Dir.File("out.bin");
    {
      TWin32FileStream Dest(Out, TWin32FileStream::TMode::fmCreateExclusive);
      TFileExtractor& X = FileExtractor();
      X.ProgressOnRead = false;
      X.OpenSource(X.LocationSourceName(Location));
      X.SetDest(&Dest);
      try {
        X.ExtractLocationData(Location);
      } catch (...) {
        // The extractor outlives Dest, so on an error too it must give up the pointer and the open
        // slice; the damage test goes on extracting after each failure.
        X.CloseSource();
        X.SetDest(nullptr);
        throw;
      }
      X.CloseSource();
      X.SetDest(nullptr);
    }
    return ReadFileText(Out);
  }

  TTempDir Dir;
  std::string Media;
  TTestFacts Facts;
};

// Built from the range and not from a C string, so zero bytes in the contents are kept.
std::string AsText(const TBytes& B) { return std::string(B.begin(), B.end()); }

TEST_F(SliceFiles, FindsEachFollowingSliceWhereverItIs) {
  TSliceBuilder B(30000);
  const TBytes Contents = PatternBytes(80000, 21);
  const TFileDataItem L = B.AddFile(Contents);
  // 80000 bytes in slices of 30000 need three. Without this check the test could pass while never
  // looking for a following slice.
  ASSERT_EQ(3, L.LastSliceNo);
  const auto Slices = B.Finish();

  // Slice 1 beside the program, slice 2 in ..\DISK2\, slice 3 beside the last located slice.
  PlaceSlice(Slices, 1, Media + "\\DISK1");
  PlaceSlice(Slices, 2, Media + "\\DISK2");
  PlaceSlice(Slices, 3, Media + "\\elsewhere");
  FileExtractor().LastSliceDir = Media + "\\elsewhere";
  EXPECT_EQ(AsText(Contents), Extract(L));

  // All of them beside the setup program.
  DeleteFileA((Media + "\\DISK2\\data-2.bin").c_str());
  DeleteFileA((Media + "\\elsewhere\\data-3.bin").c_str());
  PlaceSlice(Slices, 2, Media + "\\DISK1");
  PlaceSlice(Slices, 3, Media + "\\DISK1");
  EXPECT_EQ(AsText(Contents), Extract(L));
}

TEST_F(SliceFiles, DisksBesideTheLastLocatedSliceAreFoundToo) {
  TSliceBuilder B(30000);
  const TBytes Contents = PatternBytes(50000, 22);
  const TFileDataItem L = B.AddFile(Contents);
  const auto Slices = B.Finish();
  const std::string Other = Dir.File("copy");
  CreateDirectoryA(Other.c_str(), nullptr);
  CreateDirectoryA((Other + "\\DISK1").c_str(), nullptr);
  CreateDirectoryA((Other + "\\DISK2").c_str(), nullptr);
  PlaceSlice(Slices, 1, Other + "\\DISK1");
  PlaceSlice(Slices, 2, Other + "\\DISK2");
  // The program's own folder holds no slice in this test, so everything must be found from here:
  // slice 1 in the folder itself, slice 2 through ..\DISK2.
  FileExtractor().LastSliceDir = Other + "\\DISK1";
  EXPECT_EQ(AsText(Contents), Extract(L));
}

TEST_F(SliceFiles, AMissingSliceEndsSilentlyWithoutAPrompt) {
  TSliceBuilder B(30000);
  const TFileDataItem L = B.AddFile(PatternBytes(50000, 23));
  // The 50000 bytes run on into slice 2, which is not placed anywhere.
  PlaceSlice(B.Finish(), 1, Facts.Start.SetupSourceDir);
  FileExtractor().LastSliceDir = Facts.Start.SetupSourceDir;
  EXPECT_THROW(Extract(L), EAbort);
}

TEST_F(SliceFiles, DamagedAndCutShortSlicesAreReportedAsCorrupted) {
  const TBytes Contents = PatternBytes(40000, 24);
  for (int Damage = 0; Damage < 3; ++Damage) {
    SCOPED_TRACE(Damage);
    // Slices of 1 MB keep all 40000 bytes in one file, so the damage alone can cause the error.
    TSliceBuilder B(1 << 20);
    const TFileDataItem L = B.AddFile(Contents);
    auto Slices = B.Finish();
    // XOR with a value other than 0 is certain to change the byte, while the slice keeps its size.
    if (Damage == 0) Slices[0][static_cast<size_t>(L.SliceOffset) + 100] ^= 0x55;  // zlib data
    if (Damage == 1) Slices[0].resize(Slices[0].size() - 10);                       // size field now wrong
    if (Damage == 2) {                                                              // truncated but consistent
      Slices[0].resize(Slices[0].size() - 10);
      // The size is stored at offset 8. Rewriting it makes the shortened file agree with itself,
      // so the loss can only show once the data runs out.
      PutLE32(Slices[0], 8, static_cast<uint32_t>(Slices[0].size()));
    }
    PlaceSlice(Slices, 1, Facts.Start.SetupSourceDir);
    FileExtractor().LastSliceDir = Facts.Start.SetupSourceDir;
    try {
      Extract(L);
      ADD_FAILURE() << "no error";
    } catch (const EAbort&) {
      ADD_FAILURE() << "aborted";
    } catch (const Exception& E) {
      EXPECT_TRUE(Contains(E.what(), "msgSourceIsCorrupted"));
    }
  }
}

TEST_F(SliceFiles, ExtractsNamedFilesIntoTheTemporaryDirectory) {
  Facts.Dirs.RunTempDir = Dir.File("tmp");
  CreateDirectoryA(Facts.Dirs.RunTempDir.c_str(), nullptr);
  TSliceBuilder B(1 << 20);
  const TBytes First = PatternBytes(3000, 1), Second = PatternBytes(4000, 2), Other = PatternBytes(10, 3);
  SetupData.ItemLists.FileData = {B.AddFile(First), B.AddFile(Second), B.AddFile(Other)};
  SetupData.ItemLists.FileData[1].FileTime = 130000000000000000ULL;
  PlaceSlice(B.Finish(), 1, Facts.Start.SetupSourceDir);
  auto Entry = [](const char* Target, int32_t Index) {
    TFileItem E;
    E.TargetName = Target;
    E.DataIndex = Index;
    return E;
  };
  // The two help files differ in folder and in case, so the search has to ignore both. The number
  // is the index into FileData: 1 gives Second.
  SetupData.ItemLists.Files = {Entry("{app}\\Help.txt", 0), Entry("{app}\\sub\\help.TXT", 1), Entry("{app}\\other.dat", 2)};
  SetupData.ItemLists.Files[1].Attributes = FILE_ATTRIBUTE_READONLY;
  FileExtractor().LastSliceDir = Facts.Start.SetupSourceDir;

  // Finding no entry of that name also counts as success.
  EXPECT_TRUE(ExtractTemporaryFiles(Facts.Start, "nothing.txt"));
  EXPECT_FALSE(Exists(Facts.Dirs.RunTempDir + "\\other.dat"));
  // Both entries named help.txt go to the same temporary name; the second one wins.
  EXPECT_TRUE(ExtractTemporaryFiles(Facts.Start, "HELP.TXT"));
  EXPECT_EQ(AsText(Second), ReadFileText(Facts.Dirs.RunTempDir + "\\help.TXT"));
  EXPECT_TRUE(GetFileAttributesA((Facts.Dirs.RunTempDir + "\\help.TXT").c_str()) & FILE_ATTRIBUTE_READONLY);
  // The stored time is compared with the file's time converted to local time, so extraction must
  // treat it as local and not as UTC.
  EXPECT_EQ(130000000000000000ULL, UtcToLocal(LastWriteTime(Facts.Dirs.RunTempDir + "\\help.TXT")));
  // A read-only file cannot be deleted, which would leave the temporary directory behind.
  SetFileAttributesA((Facts.Dirs.RunTempDir + "\\help.TXT").c_str(), FILE_ATTRIBUTE_NORMAL);

  // A slice that cannot be found (and no disk given) makes the result false, without a message.
  DeleteFileA((Facts.Start.SetupSourceDir + "\\data-1.bin").c_str());
  TBoxAnswerer None;
  EXPECT_FALSE(ExtractTemporaryFiles(Facts.Start, "other.dat"));
  EXPECT_EQ(0u, None.Count());
}

}  // namespace
}  // namespace cw::test
