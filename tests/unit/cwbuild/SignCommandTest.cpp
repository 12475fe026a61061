// The author's sign command: run on every program the setup carries before packing and on the
// single file after writing, with the path as its last argument that no shell reads as syntax;
// a command that fails, or signs nothing, fails the build with its output.
#include <gtest/gtest.h>

#include "CwbuildTestSupport.h"
#include "PEImage.h"
#include "base/Exceptions.h"
#include "cwbuild/FileTime.h"
#include "cwbuild/LoaderFile.h"
#include "cwbuild/SiblingPrograms.h"
#include "cwbuild/SignCommand.h"
#include "setupdata/SignedProgram.h"

namespace cw::test {
namespace {

namespace fs = std::filesystem;

// A stand-in for a signing tool: it logs its arguments, one per line, then pads the file to a
// multiple of 8 and appends a certificate table that the security directory points to. With
// "--then-append" it appends more bytes after the table, as no signing tool may.
const char* const FakeSigner = R"(import struct, sys
log, path = sys.argv[1], sys.argv[-1]
with open(log, "a") as f:
    f.write("\t".join(sys.argv[2:]) + "\n")
data = bytearray(open(path, "rb").read())
data += b"\0" * (-len(data) % 8)
pe = struct.unpack_from("<I", data, 0x3C)[0]
table = struct.pack("<IHH", 16, 0x200, 2) + b"FAKESIGN"
struct.pack_into("<II", data, pe + 24 + 96 + 32, len(data), len(table))
data += table
if "--then-append" in sys.argv:
    data += b"appended"
open(path, "wb").write(data)
)";

class SignCommandTest : public TCwbuildTest {
protected:
  // An uninstallable setup that registers a server, so that it carries the uninstaller and the
  // registration program, written as a single file whose folder's name is full of shell syntax.
  TBuildDescription Describe(const std::string& SignCommand) {
    WriteFile("progs/unins.exe", MakeProgramImage());
    WriteFile("progs/cwreg.exe", MakeProgramImage());
    WriteFile("progs/cwloader.exe", MakeProgramImage());
    WriteFile("progs/setup.exe", MakeProgramImage());
    WriteFile("s.dll", "server");
    TBuildDescription d = Load(R"({"Setup": {"ProductName": "Signed", "Options": ["hfUninstallable"]},
        "Files": [{"Source": "s.dll", "TargetName": "{app}\\s.dll", "Options": ["ffRegisterServer"]}]})");
    d.Output.Dir = Dir / "out $(touch injected) `touch injected` \"q\" 'x' ;touch injected";
    d.Output.SingleFile = "Signed Setup.exe";
    d.Output.SignCommand = SignCommand;
    d.Output.UninstallerProgram = Dir / "progs" / "unins.exe";  // stored, not setup.exe itself
    FindSiblingPrograms(d, TProgramSearch{Dir / "progs", {}});
    return d;
  }
  std::string Signer(const std::string& Extra = "") {
    return "python3 '" + WriteFile("signer.py", FakeSigner).string() + "' '" + (Dir / "sign.log").string() + "'" +
           Extra;
  }
  std::vector<std::string> SignedFiles() {
    std::vector<std::string> files;
    const std::string log = fs::exists(Dir / "sign.log") ? ReadFileText(Dir / "sign.log") : "";
    for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1)
      files.push_back(log.substr(at, end - at));
    return files;
  }
};

TEST_F(SignCommandTest, SignsEveryCarriedProgramBeforePackingAndTheSingleFileAfterWriting) {
  TBuildDescription d = Describe(Signer(" --option"));
  const fs::path out = d.Output.Dir;
  BuildSetup(d);
  const std::vector<std::string> signedFiles = SignedFiles();
  // The author's own arguments come first, the file's path last, as one argument however odd.
  ASSERT_EQ(signedFiles.size(), 4u);
  for (const std::string& line : signedFiles) {
    EXPECT_EQ(line.rfind("--option\t", 0), 0u) << line;
    EXPECT_EQ(line.find('\t', 9), std::string::npos) << line;
    EXPECT_EQ(line.rfind(out.string() + "/", 9), 9u) << line;
  }
  EXPECT_EQ(fs::path(signedFiles[0]).filename(), "1-cwreg.exe");
  EXPECT_EQ(fs::path(signedFiles[1]).filename(), "2-unins.exe");
  EXPECT_EQ(fs::path(signedFiles[2]).filename(), "3-setup.exe");
  EXPECT_EQ(fs::path(signedFiles[3]).filename(), "Signed Setup.exe");
  EXPECT_FALSE(fs::exists(Dir / "injected"));
  EXPECT_FALSE(fs::exists("injected"));

  // The originals stay as they were; the packed copies are signed and keep their time stamps.
  TStdioFileStream original((Dir / "progs/unins.exe").string(), TStdioFileStream::TMode::fmOpenRead);
  EXPECT_FALSE(ProgramIsSigned(original));
  const fs::path single = out / "Signed Setup.exe";
  TStdioFileStream f(single.string(), TStdioFileStream::TMode::fmOpenRead);
  EXPECT_TRUE(ProgramIsSigned(f));
  const auto trailer = FindSingleFileTrailer(f);
  ASSERT_TRUE(trailer);
  const TSetupData setup = ReadSetupFile(single, trailer->SetupDataOffset);
  int carried = 0;
  for (const TFileItem& entry : setup.ItemLists.Files) {
    if (entry.FileKind != fkUninstallerExe && entry.FileKind != fkRegistrarExe) continue;
    const TFileDataItem& location = setup.ItemLists.FileData.at(entry.DataIndex);
    const std::string packed = ExtractFromLoaderFile(single, trailer->FileDataOffset, location);
    EXPECT_NE(packed.find("FAKESIGN"), std::string::npos);
    EXPECT_EQ(location.FileTime, SourceFileTime(Dir / "progs" / (entry.FileKind == fkUninstallerExe ? "unins.exe"
                                                                                                     : "cwreg.exe")));
    ++carried;
  }
  EXPECT_EQ(carried, 2);
}

TEST_F(SignCommandTest, AFailingCommandFailsTheBuildWithItsOutputAndWritesNothing) {
  struct TCase {
    std::string Command, Message;
  } const cases[] = {
      {"echo the key store is locked >&2; exit 3; :", "(exit code 3):\nthe key store is locked\n"},
      {"echo done, but nothing changed; :", "unsigned (it must sign the file it is given in place):\ndone, but"},
      {"kill -9 $$; :", "(ended by signal 9)"},
      {Signer(" --then-append"), "would not start"},
  };
  for (const auto& c : cases) {
    TBuildDescription d = Describe(c.Command);
    try {
      BuildSetup(d);
      ADD_FAILURE() << "built with: " << c.Command;
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_empty(d.Output.Dir)) << c.Command;
  }
}

}  // namespace
}  // namespace cw::test
