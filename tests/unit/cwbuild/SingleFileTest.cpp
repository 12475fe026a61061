// The single file: the loader program with the setup's own resources, setup.exe, the data and
// the trailer; and the sibling programs a build looks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <zlib.h>

#include "CwbuildTestSupport.h"
#include "PEImage.h"
#include "base/Exceptions.h"
#include "cwbuild/PEVersion.h"
#include "cwbuild/SiblingPrograms.h"
#include "setupdata/Crc32.h"
#include "setupdata/LoaderTrailer.h"
#include "setupdata/Messages.h"
#include "setupdata/SecurityDirectory.h"

namespace cw::test {
namespace {

namespace fs = std::filesystem;

// A loader program stand-in: the test kit's small PE image (whose version resource must go).
std::string LoaderImage() { return MakeProgramImage(); }

// Builds small setups with BuildSetup and reads the single file back: the trailer is found first,
// and its offsets lead to the stored setup program, the messages, the setup data and the file
// data. Describe writes the input files and returns a description that builds, so a test spoils or
// swaps one thing in it and builds again. Refused builds are recognized by a piece of the
// exception's text. Images and icons are patched byte by byte, so the offsets here follow the PE
// and ICO layouts. The last test calls FindSiblingPrograms on descriptions and builds nothing.
class SingleFileTest : public TCwbuildTest {
protected:
  // Extra lands after the Files array and before the closing brace, so a non-empty one has to
  // begin with a comma. The input files are written anew on each call, which undoes a test's
  // earlier change to a.txt; such changes belong after the call.
  TBuildDescription Describe(const std::string& Extra = "") {
    WriteFile("loader.exe", LoaderImage());
    // The 5000 equal letters guarantee that zlib shrinks the program, which the comparison of
    // stored and full size relies on.
    WriteFile("setup.exe", "MZ the setup program " + std::string(5000, 's'));
    WriteFile("a.txt", "contents of a");
    TBuildDescription d = Load(R"({"Setup": {"ProductName": "Single", "ProductVersion": "3.4.5 beta",
                                             "PublisherName": "Test Works"},
                                   "Messages": {"msgButtonNext": "Onward"},
                                   "Files": [{"Source": "a.txt", "TargetName": "{app}\\a.txt"}]
                                   )" + Extra + "}");
    d.Output.SingleFile = "Single Setup.exe";
    d.Output.LoaderProgram = Dir / "loader.exe";
    d.Output.SetupProgram = Dir / "setup.exe";
    return d;
  }
};

TEST_F(SingleFileTest, HoldsTheLoaderSetupAndTheDataFoundThroughTheTrailer) {
  TBuildResult result = BuildSetup(Describe());
  EXPECT_EQ(result.Files, (std::vector<fs::path>{"Single Setup.exe"}));
  const fs::path file = OutDir() / "Single Setup.exe";
  const std::string bytes = ReadFileText(file);

  TStdioFileStream f(file.string(), TStdioFileStream::TMode::fmOpenRead);
  const auto found = FindSingleFileTrailer(f);
  // The optional is dereferenced next, so a missing trailer has to end the test here.
  ASSERT_TRUE(found);
  const TLoaderTrailer t = *found;
  // setup.exe is stored as a zlib stream.
  std::string program(t.ProgramSize, '\0');
  // uncompress takes the buffer's capacity in size and puts the real length there, so the later
  // comparison shows that the stream fills exactly ProgramSize bytes.
  uLongf size = t.ProgramSize;
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(program.data()), &size,
                       reinterpret_cast<const Bytef*>(bytes.data() + t.ProgramOffset), t.ProgramStoredSize),
            Z_OK);
  EXPECT_EQ(size, t.ProgramSize);
  EXPECT_EQ(program, ReadFileText(Dir / "setup.exe"));
  EXPECT_LT(t.ProgramStoredSize, t.ProgramSize);
  // The checksum covers the unpacked program, not the zlib stream.
  EXPECT_EQ(t.ProgramCRC, CRC32Of(program.data(), program.size()));
  EXPECT_EQ(t.MessagesOffset, result.Loader->MessagesOffset);

  // The messages go into the global MessageTable. Only EXPECT checks stand between loading and
  // freeing, so a failed one still reaches FreeMessageTable.
  LoadMessageTable(f, t.MessagesOffset);
  EXPECT_EQ(MessageTable[msgButtonNext], "Onward");
  FreeMessageTable();
  TSetupData d = ReadSetupFile(file, t.SetupDataOffset);
  EXPECT_EQ(d.InstallHeader.ProductName, "Single");
  // An ASSERT, because the next check indexes the first element.
  ASSERT_EQ(d.ItemLists.FileData.size(), 1u);
  EXPECT_EQ(ExtractFromLoaderFile(file, t.FileDataOffset, d.ItemLists.FileData[0]), "contents of a");

  // The loader's image keeps its start; its version resource is now the setup's.
  const std::string loader = ReadFileText(Dir / "loader.exe");
  EXPECT_EQ(bytes.substr(0, 6), loader.substr(0, 6));
  f.Seek(0, TSeekOrigin::soBeginning);
  auto version = ReadPEFileVersion(f);
  ASSERT_TRUE(version);
  // The numbers come from the ProductVersion "3.4.5 beta": 3 and 4 fill the high and low halves of
  // VersionMS, 5 and 0 those of VersionLS, and the word after the numbers adds nothing.
  EXPECT_EQ(version->VersionMS, 0x00030004u);
  EXPECT_EQ(version->VersionLS, 0x00050000u);
  // Version strings are UTF-16, so "Test Works" is looked for as ten characters of two bytes. The
  // explicit length 20 is needed because the literal would otherwise end at its first zero byte.
  EXPECT_NE(bytes.find(std::string("T\0e\0s\0t\0 \0W\0o\0r\0k\0s\0", 20)), std::string::npos);  // CompanyName
}

TEST_F(SingleFileTest, EndsAtAMultipleOfEightSoThatASignatureFollowsTheTrailer) {
  // Eight successive lengths of a.txt, 13 to 20 bytes, so that the padding before the end is tried
  // with varying amounts of data.
  for (size_t extra = 0; extra < 8; ++extra) {
    TBuildDescription d = Describe();
    // This has to follow Describe, which writes the 13-byte a.txt itself.
    WriteFile("a.txt", "contents of a" + std::string(extra, 'x'));
    BuildSetup(d);
    const fs::path file = OutDir() / "Single Setup.exe";
    TStdioFileStream f(file.string(), TStdioFileStream::TMode::fmOpenRead);
    EXPECT_EQ(f.Size() % CertificateTableAlignment, 0) << extra;
    const auto trailer = FindSingleFileTrailer(f);
    ASSERT_TRUE(trailer) << extra;
    // The trailer records the length of the whole file, padding and trailer included.
    EXPECT_EQ(int64_t(trailer->FileSize), f.Size());
  }
}

TEST_F(SingleFileTest, ASignedLoaderProgramLosesItsStaleSignatureWithAWarning) {
  TBuildDescription d = Describe();
  // The certificate table is put at the end of the loader image, where signing tools place it. Its
  // text serves as a marker to search for in the result.
  d.Output.LoaderProgram = WriteFile("signed-loader.exe", WithCertificateTable(LoaderImage(), "OLD SIGNATURE"));
  const TBuildResult result = BuildSetup(d);
  ASSERT_EQ(result.Warnings.size(), 1u);
  EXPECT_NE(result.Warnings[0].find("its signature is removed"), std::string::npos) << result.Warnings[0];
  const std::string bytes = ReadFileText(OutDir() / "Single Setup.exe");
  EXPECT_EQ(bytes.find("OLD SIGNATURE"), std::string::npos);
  TSecurityDirectory directory;
  // A true result only says that the headers could be read; whether they point to a signature is
  // the separate question Signed() answers.
  ASSERT_TRUE(ReadSecurityDirectory(reinterpret_cast<const uint8_t*>(bytes.data()), ImageHeadSize, directory));
  EXPECT_FALSE(directory.Signed());
  // The control: Describe goes back to the unsigned loader.exe, and the warning is gone. The
  // description d keeps its own loader setting for the next part.
  EXPECT_TRUE(BuildSetup(Describe()).Warnings.empty());

  // A table that does not end the program is no signature a tool wrote: refused.
  d.Output.LoaderProgram =
      WriteFile("extended-loader.exe", WithCertificateTable(LoaderImage(), "OLD SIGNATURE") + "appended");
  try {
    BuildSetup(d);
    ADD_FAILURE() << "built";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("damaged signature"), std::string::npos) << e.what();
  }
}

TEST_F(SingleFileTest, TheSetupsIconReplacesTheBuiltInOne) {
  // One 16 x 16 image whose bytes are easy to find.
  const std::string image = "ICONIMAGE:" + std::string(300, 'i');
  // The ICO header: a reserved zero, type 1 for icons, and a count of one image, each in two
  // bytes.
  std::string ico("\0\0\1\0\1\0", 6);
  // The first half of the directory entry: width 16, height 16, no palette count, a reserved byte,
  // one plane and 32 bits per pixel.
  ico += std::string("\x10\x10\0\0\1\0\x20\0", 8);
  // The second half of the entry is the image's size and its offset, low byte first. The size 310
  // (0x136) becomes 36 01 00 00, and the offset is 22 because the image follows the 6-byte header
  // and the 16-byte entry.
  for (uint32_t v : {uint32_t(image.size()), 22u})
    for (int i = 0; i < 4; ++i) ico += static_cast<char>(v >> (8 * i));
  TBuildDescription d = Describe();
  d.Output.SetupIconFile = WriteFile("app.ico", ico + image);
  BuildSetup(d);
  const std::string withIcon = ReadFileText(OutDir() / "Single Setup.exe");
  EXPECT_NE(withIcon.find(image), std::string::npos);
  // The second build writes to the same name without an icon. That the marker is now absent shows
  // it came from SetupIconFile.
  d = Describe();
  BuildSetup(d);
  EXPECT_EQ(ReadFileText(OutDir() / "Single Setup.exe").find(image), std::string::npos);
}

// The loader stand-in with one 32-bit field changed (offsets from the start of the file).
std::string LoaderImageWith(size_t At, uint32_t V) {
  std::string image = LoaderImage();
  // Low byte first, as PE fields are stored. At + 3 must lie inside the image, since the index is
  // not checked.
  for (int i = 0; i < 4; ++i) image[At + i] = static_cast<char>(V >> (8 * i));
  return image;
}

TEST_F(SingleFileTest, BadProgramsAndIconsAreReportedAndNothingIsWritten) {
  // The PE signature stands at 64. It takes 4 bytes and the file header 20, so the optional header
  // begins at 88; that is 224 bytes long in a 32-bit image, which puts the first section header at
  // 312.
  constexpr size_t optional = 64 + 24, section = optional + 224;
  auto damagedLoader = [&](size_t At, uint32_t V) {
    // At and V are captured by value because the returned function runs in the loop below, long
    // after this call's parameters are gone.
    return [=, this](TBuildDescription& d) { d.Output.LoaderProgram = WriteFile("damaged.exe", LoaderImageWith(At, V)); };
  };
  // The last five cases change one header field each: in the optional header FileAlignment (+36),
  // SectionAlignment (+32) and SizeOfHeaders (+60), in the section header SizeOfRawData (+16) and
  // VirtualSize (+8). For example, 0x300 is 768, which lies between the powers 512 and 1024.
  struct TCase {
    const char* What;
    std::function<void(TBuildDescription&)> Spoil;
    std::string Message;
  } cases[] = {
      {"loader not a program",
       [&](TBuildDescription& d) { d.Output.LoaderProgram = WriteFile("text.exe", "just text, no image"); },
       "not a Windows program"},
      {"icon not an icon",
       [&](TBuildDescription& d) { d.Output.SetupIconFile = WriteFile("bad.ico", "GIF89a"); },
       "not an icon file"},
      {"icon image outside the file",
       [&](TBuildDescription& d) {
         std::string ico("\0\0\1\0\1\0", 6);
         // The entry claims 0xFFFF bytes at offset 22, but the file is just header and entry, 22
         // bytes in all, so the image would start exactly at its end.
         ico += std::string("\x20\x20\0\0\1\0\x20\0\xFF\xFF\0\0\x16\0\0\0", 16);
         d.Output.SetupIconFile = WriteFile("cut.ico", ico);
       },
       "an image lies outside the file"},
      {"file alignment not a power of two", damagedLoader(optional + 36, 0x300), "alignment"},
      {"section alignment absurd", damagedLoader(optional + 32, 0x40000000), "alignment"},
      {"headers beyond the end", damagedLoader(optional + 60, 0x100000), "headers beyond its end"},
      {"section's data beyond the end", damagedLoader(section + 16, 0x10000), "beyond the end of the file"},
      {"section beyond 2 GB", damagedLoader(section + 8, 0x90000000), "beyond 2 GB"},
  };
  for (const auto& c : cases) {
    // A fresh description for each case, so that one case's damage does not carry over to the
    // next.
    TBuildDescription d = Describe();
    c.Spoil(d);
    try {
      BuildSetup(d);
      ADD_FAILURE() << "built: " << c.What;
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << c.What << ": " << e.what();
    }
    // The cases share one output folder, so a file left behind by a refused build would also show
    // up in the cases after it.
    EXPECT_FALSE(fs::exists(OutDir() / "Single Setup.exe")) << c.What;
  }
}

TEST_F(SingleFileTest, AnImageWithoutSectionsGetsItsResourcesAfterTheHeaders) {
  std::string image = LoaderImage();
  // Keeps the headers only; the section's data starts at 512 in this image.
  image.resize(512);
  image[64 + 6] = 0;  // no sections
  for (size_t at = 64 + 24 + 224; at < 64 + 24 + 224 + 40; ++at) image[at] = 0;
  // The data directories start 96 bytes into the optional header with 8 bytes each, so the
  // resource entry, the third, takes bytes 16 to 23 of them.
  for (size_t at = 64 + 24 + 96 + 16; at < 64 + 24 + 96 + 24; ++at) image[at] = 0;  // no resource directory
  TBuildDescription d = Describe();
  d.Output.LoaderProgram = WriteFile("bare.exe", image);
  BuildSetup(d);
  TStdioFileStream f((OutDir() / "Single Setup.exe").string(), TStdioFileStream::TMode::fmOpenRead);
  const auto version = ReadPEFileVersion(f);
  ASSERT_TRUE(version);
  EXPECT_EQ(version->VersionMS, 0x00030004u);
}

// A resource tree of three directories that stands for 65535 x 65535 resources, because the
// first directory's entries all lead to the second and the second's all to the third.
std::string ImageWithSharedDirectories() {
  std::string image = LoaderImage();
  auto put16 = [&](size_t At, uint32_t V) {
    image[At] = static_cast<char>(V);
    image[At + 1] = static_cast<char>(V >> 8);
  };
  auto put32 = [&](size_t At, uint32_t V) {
    put16(At, V & 0xFFFF);
    put16(At + 2, V >> 16);
  };
  // The top bit, sub, marks an entry's target as another directory rather than a data entry. 65535
  // is the most a directory's 16-bit entry count can hold.
  constexpr uint32_t count = 65535, sub = 0x80000000, raw = 512, rva = 0x1000;
  // A directory is a 16-byte header with 8 bytes per entry. The second therefore starts at 524296
  // and the third at 1048592; the third has one entry and takes 24 bytes, and the data entry after
  // it takes 16. The whole tree stays just above 1 MB.
  const uint32_t second = 16 + 8 * count, third = 2 * second, dataEntry = third + 24, blob = dataEntry + 16;
  const uint32_t size = blob + 4;
  image.resize(raw + size, '\0');
  for (uint32_t i = 0; i < count; ++i) {
    // Numbered from 1 upwards, since a directory's entries are sorted by their numbers.
    put32(raw + 16 + 8 * i, i + 1);
    put32(raw + 20 + 8 * i, sub | second);
    put32(raw + second + 16 + 8 * i, i + 1);
    put32(raw + second + 20 + 8 * i, sub | third);
  }
  // Bytes 14 and 15 of a directory header count the entries that have a number instead of a name.
  put16(raw + 14, count);
  put16(raw + second + 14, count);
  put16(raw + third + 14, 1);
  put32(raw + third + 16, 1033);
  put32(raw + third + 20, dataEntry);
  // A data entry holds an address in the loaded image, hence rva is added, while the targets in
  // directory entries count from the start of the resources.
  put32(raw + dataEntry, rva + blob);
  put32(raw + dataEntry + 4, 4);
  const size_t optional = 64 + 24, section = optional + 224;
  put32(optional + 96 + 20, size);  // resource directory size
  put32(section + 8, size);         // VirtualSize
  put32(section + 16, size);        // SizeOfRawData
  return image;
}

// Following every path would reach 65535 * 65535, about 4.29 billion, leaves from a file of about
// 1 MB. The limit therefore has to stop the walk itself; the file's size gives no hint.
TEST_F(SingleFileTest, AResourceTreeThatStandsForTooManyEntriesIsRejected) {
  TBuildDescription d = Describe();
  d.Output.LoaderProgram = WriteFile("shared.exe", ImageWithSharedDirectories());
  try {
    BuildSetup(d);
    ADD_FAILURE() << "built";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("too many entries"), std::string::npos) << e.what();
  }
}

TEST_F(SingleFileTest, TheRegistrationProgramIsAddedOnlyWhenFilesAreRegistered) {
  WriteFile("progs/cwreg.exe", "MZ registrar");
  WriteFile("s.dll", "server");
  const TProgramSearch search{Dir / "progs", {}};
  // Counts by FileKind, so the result does not depend on the entry's name or place in the list.
  auto registrarEntries = [](const TBuildDescription& d) {
    return std::count_if(d.Setup.ItemLists.Files.begin(), d.Setup.ItemLists.Files.end(),
                         [](const TFileItem& f) { return f.FileKind == fkRegistrarExe; });
  };

  // The registration program is there to be found, but no file here asks to be registered, so no
  // entry may be added.
  TBuildDescription plain = Describe();
  plain.Output.SingleFile.clear();
  FindSiblingPrograms(plain, search);
  EXPECT_EQ(registrarEntries(plain), 0);

  TBuildDescription d = Load(R"({"Setup": {"ProductName": "R"}, "Files": [
      {"Source": "s.dll", "TargetName": "{app}\\s.dll", "Options": ["ffRegisterServer"]},
      {"Source": "a.txt", "TargetName": "{app}\\a.txt"}]})");
  FindSiblingPrograms(d, search);
  ASSERT_EQ(registrarEntries(d), 1);
  const TFileItem& last = d.Setup.ItemLists.Files.back();  // after every file it registers
  EXPECT_EQ(last.FileKind, fkRegistrarExe);
  // DataIndex leads from the file entry to the place its contents are read from, which must be the
  // program found in the search folder.
  EXPECT_EQ(d.Locations.at(last.DataIndex).Path, Dir / "progs" / "cwreg.exe");
  FindSiblingPrograms(d, search);  // a registrar entry is there now
  EXPECT_EQ(registrarEntries(d), 1);

  // The type library option alone also calls for the registration program.
  TBuildDescription missing = Load(R"({"Setup": {"ProductName": "R"}, "Files": [
      {"Source": "s.dll", "TargetName": "{app}\\s.dll", "Options": ["ffRegisterTypeLib"]}]})");
  try {
    FindSiblingPrograms(missing, TProgramSearch{Dir / "nowhere", {}});
    ADD_FAILURE() << "no registration program, yet accepted";
  } catch (const Exception& e) {
    // The whole text is compared, because it tells the user which option to give.
    EXPECT_STREQ(e.what(),
                 "files are registered, but the registration program cwreg.exe was not found beside cwbuild; "
                 "give it with --registrar-program FILE");
  }
}

}  // namespace
}  // namespace cw::test
