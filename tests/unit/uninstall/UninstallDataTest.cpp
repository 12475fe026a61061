#include "uninstall/UninstallData.h"

#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "install/FakeUndoOperations.h"
#include "install/UninstallLogFile.h"
#include "setupdata/Crc32.h"
#include "base/LittleEndian.h"
#include "setupdata/IconvAnsiDecoder.h"
#include "setupdata/Messages.h"

namespace cw {
namespace {

using test::TBytesViewStream;
using test::TFakeUndoOperations;

const std::string DataFile = "C:\\App\\unins000.dat";

class UninstallData : public ::testing::Test {
protected:
  void SetUp() override {
    // The texts end in %1, which is replaced by the file name, so the expected errors are the text
    // plus DataFile.
    MessageTable.Texts[msgUninstallDataCorrupted] = "Damaged %1";
    MessageTable.Texts[msgUninstallUnsupportedVer] = "Too new %1";
  }
  void TearDown() override { FreeMessageTable(); }

  // One installation's log, saved new or appended.
  // CodePage is that of the texts (0: the system's, as earlier versions wrote).
  void Install(const std::string& Name, bool Append, const std::vector<std::string>& Files, int32_t CodePage = 0) {
    TUninstallLog Log(Ops);
    Log.ProductIdent = "MyApp";
    Log.ProductName = Name;
    Log.AddEntry(utInstallBegin, {"pc", "user", "C:\\App", "\xE9\x07\x01"}, CodePage);
    Log.AddEntry(utCheckMutexes, {Name + "Mutex"}, 0);
    for (const std::string& F : Files) {
      Ops.Files.insert(F);
      Log.AddEntry(utDeleteInstalledFile, {F}, 0);
    }
    Log.AddEntry(utRunProgram, {"C:\\App\\" + Name + "-cleanup.exe", "", "", ""}, 0);
    Log.AddEntry(utInstallEnd, {""}, 0);
    Log.WriteToFile(DataFile, Append, true);
  }

  // Loads the file into a fresh log; the error text when it fails.
  std::string Load(TUninstallLog& Log, const TLogCodePages& CodePages = {}) {
    TBytesViewStream File(Ops.LogFiles.at(DataFile));
    try {
      LoadUninstallLog(File, DataFile, Log, CodePages);
      return "";
    } catch (const Exception& E) {
      return E.what();
    }
  }

  TFakeUndoOperations Ops;
};

TEST_F(UninstallData, AppendedInstallationsAreAllUndoneNewestFirstAfterAllTheirPrograms) {
  Install("First", false, {"C:\\App\\a.txt", "C:\\App\\b.txt"});
  Install("Second", true, {"C:\\App\\c.txt"});

  TUninstallLog Log(Ops);
  ASSERT_EQ(Load(Log), "");
  EXPECT_EQ(Log.ProductName, "Second");
  // The first installation has two files and so 6 entries, the second has one file and 5.
  EXPECT_EQ(Log.Count(), 11);
  EXPECT_EQ(LoggedMutexes(Log), (std::vector<std::string>{"FirstMutex", "SecondMutex"}));

  Ops.Calls.clear();
  EXPECT_TRUE(Log.UndoAll(true));
  std::vector<std::string> Done;
  // Keeps program starts and file deletions in order and cuts what follows the first bar, so the
  // comparison covers the operation and its path.
  for (const std::string& C : Ops.Calls)
    if (C.starts_with("Exec ") || C.starts_with("DeleteFile ")) Done.push_back(C.substr(0, C.find('|')));
  EXPECT_EQ(Done, (std::vector<std::string>{"Exec C:\\App\\Second-cleanup.exe", "Exec C:\\App\\First-cleanup.exe",
                                            "DeleteFile C:\\App\\c.txt", "DeleteFile C:\\App\\b.txt",
                                            "DeleteFile C:\\App\\a.txt"}));
  EXPECT_TRUE(Ops.Files.empty());
}

// An installation by an ANSI-era setup (code page 1252, recorded as 0) with one of this version
// (UTF-8) appended: a UTF-8 uninstaller reads every name in UTF-8; the time bytes stay.
TEST_F(UninstallData, AnsiInstallationsAreReadInUTF8BesideUTF8Ones) {
  Install("Caf\xE9", false, {"C:\\App\\caf\xE9.txt"});
  Install("Café", true, {"C:\\App\\чай.txt"}, UTF8CodePage);
  const test::TIconvAnsiDecoder decoder;
  TUninstallLog Log(Ops);
  ASSERT_EQ(Load(Log, {UTF8CodePage, 1252, &decoder}), "");
  std::vector<std::string> files, times;
  for (const TUndoRecord& rec : Log.Entries()) {
    std::array<std::string, 4> d;
    DecodeEntryStrings(rec, d);
    if (rec.Typ == utDeleteInstalledFile) files.push_back(d[0]);
    if (rec.Typ == utInstallBegin) {
      EXPECT_EQ(rec.ExtraData, UTF8CodePage);
      times.push_back(d[3]);
    }
  }
  EXPECT_EQ(files, (std::vector<std::string>{"C:\\App\\café.txt", "C:\\App\\чай.txt"}));
  EXPECT_EQ(times, (std::vector<std::string>{"\xE9\x07\x01", "\xE9\x07\x01"}));
  EXPECT_EQ(Log.ProductName, "Café");

  Install("Caf\xE9", false, {"C:\\App\\caf\xE9.txt"});  // an ANSI process reads its own code page as it is
  TUninstallLog ansi(Ops);
  ASSERT_EQ(Load(ansi, {1252, 1252, &decoder}), "");
  EXPECT_EQ(ansi.ProductName, "Caf\xE9");
}

TEST_F(UninstallData, DamagedRecordStringsLoadNothing) {
  TUninstallLog Writer(Ops);
  Writer.ProductIdent = "MyApp";
  Writer.AddEntry(utDeleteInstalledFile, {"C:\\App\\a.txt"}, 0);
  const uint8_t Overlong[] = {200, 'a', 'b', 0xFF};  // says 200 characters, holds 2
  Writer.AddRawEntry(utDeleteInstalledFile, 0, Overlong, sizeof Overlong);
  Writer.WriteToFile(DataFile, false, false);

  TUninstallLog Log(Ops);
  EXPECT_EQ(Load(Log), "Damaged " + DataFile);
  // The first record is valid, yet it is not kept either: one bad record rejects the whole log.
  EXPECT_EQ(Log.Count(), 0);
}

TEST_F(UninstallData, NewerFormatIsRefusedBeforeItsRecordsAreRead) {
  Install("First", false, {"C:\\App\\a.txt"});
  std::vector<uint8_t>& Bytes = Ops.LogFiles[DataFile];
  PutLE32(Bytes.data() + 320, UninstallerMaxLogVersion + 1);
  Bytes.resize(Bytes.size() - 5);  // records of a newer format need not parse
  // The header checksum covers the first 444 bytes and is stored right behind them. It must be
  // renewed after the version at 320 was changed, or the header would count as damaged.
  PutLE32(Bytes.data() + 444, CRC32Of(Bytes.data(), 444));

  TUninstallLog Log(Ops);
  EXPECT_EQ(Load(Log), "Too new " + DataFile);
  EXPECT_EQ(Log.Count(), 0);

  // The checksum no longer matches, although the version is still too new; the different error
  // shows that the checksum is tested before the version.
  Bytes[10] ^= 1;  // a damaged header is damaged, whatever its version says
  EXPECT_EQ(Load(Log), "Damaged " + DataFile);
}

}  // namespace
}  // namespace cw
