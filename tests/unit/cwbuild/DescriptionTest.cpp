// Descriptions built into setup data and read back with the runtime's readers.
#include <gtest/gtest.h>

#include <set>

#include "CwbuildTestSupport.h"
#include "base/Exceptions.h"
#include "cwbuild/CodePage.h"
#include "cwbuild/DefaultMessages.h"
#include "cwbuild/DefaultPictures.h"
#include "cwbuild/RecordFields.h"
#include "cwbuild/ShippedLanguages.h"
#include "setupdata/Messages.h"
#include "setupdata/PasswordHash.h"

namespace cw::test {
namespace {

namespace fs = std::filesystem;

// Turns JSON installation descriptions into setup data and checks what comes out. Load gives the
// checked description in memory, while Build goes on to write SETUP.0 and SETUP.MSG into OutDir,
// where the tests read them back with ReadSetupFile and LoadMessageTable. Input files have to be
// written with WriteFile before the description that names them is loaded, because a missing file
// is already an error at that point. The fixture adds nothing to its base; a separate name keeps
// these tests in a suite of their own. The version and shipped-translation tests need no files and
// do without it.
class DescriptionTest : public TCwbuildTest {};

// One description fills every kind of item list at once and goes through a real build, so each
// field is checked after being both written and read. Named values, plain numbers and arrays are
// mixed on purpose, since many fields accept more than one form.
TEST_F(DescriptionTest, EveryListAndReadableValueNameRoundTrips) {
  WriteFile("app.txt", "hello");
  Build(R"({
    "Setup": {
      "ProductName": "Tool", "DefaultInstallDir": "{pf}\\Tool", "QuietLevel": "verysilent",
      "ExistingDirWarning": "yes", "LogAppendMode": "new", "ExtraSpaceNeeded": -5,
      "BackgroundColor1": "#102030", "BackgroundColor2": 2147483653,
      "MinVersion": {"Win9xPart": "4.10", "WinNTPart": "5.0", "WinNTServicePack": "3.1"},
      "OnlyBelowVersion": {"WinNTPart": "6.0.6000"},
      "DBCSLeadBytes": [129, 255],
      "Options": ["hfUninstallable", "hfCreateProductDir", "hfReadyShowsGroup"]
    },
    "WindowFonts": {"DialogFontName": "Tahoma", "DialogFontSize": -11},
    "Types": [{"Name": "full", "Options": ["tyCustom"]}],
    "Components": [{"Name": "main", "Types": ["full"], "ExtraSpaceNeeded": 100}],
    "Tasks": [{"Name": "icons", "Components": "main", "Options": ["tsExclusive", "tsUnchecked"]}],
    "Dirs": [{"Name": "{app}\\Data", "Tasks": "icons", "Options": ["drDeleteAtEnd"]}],
    "Files": [{"Source": "app.txt", "TargetName": "{app}\\app.txt", "ReplaceMode": "keepnewerquietly",
               "FileKind": "uninstallerexe", "Attributes": ["readonly", "hidden"],
               "Options": ["ffShared", "ffNoRegisterError"], "Components": ["main"]}],
    "Shortcuts": [{"ShortcutName": "{group}\\Tool", "Filename": "{app}\\app.txt", "ShowCmd": "minimized",
                   "HotKey": 1601, "CloseOnExit": "no", "Options": ["scUseAppPaths"]}],
    "Ini": [{"Filename": "{app}\\a.ini", "Section": "S", "KeyName": "K", "Value": ""},
            {"Section": "Only", "Options": ["ieUninstallDeleteSection"]}],
    "Registry": [
      {"RootKey": "HKLM", "Subkey": "Software\\Tool", "Typ": "dword", "ValueData": "0x01020304"},
      {"RootKey": 2147483649, "Subkey": "S", "Typ": "binary", "ValueData": "00 ff,7F"},
      {"RootKey": "hkcr", "Subkey": "S", "Typ": "multisz", "ValueData": ["a", "b"],
       "Options": ["rgNoCreateKey", "rgNoError"]}],
    "InstallDelete": [{"Name": "{app}\\*.tmp", "DeleteKind": "filesandsubdirs"}],
    "UninstallDelete": [{"Name": "{app}\\Data", "DeleteKind": "dirifempty"}],
    "Run": [{"Name": "{app}\\app.txt", "WaitMode": "nowait", "ShowCmd": "hidden",
             "Options": ["rnShellExec", "rnPostInstall"]}],
    "UninstallRun": [{"Name": "cleanup.exe", "WaitMode": "waituntilidle"}]
  })");
  TSetupData d = ReadSetupFile(OutDir() / "SETUP.0");
  const TInstallHeader& h = d.InstallHeader;
  EXPECT_EQ(h.ProductName, "Tool");
  EXPECT_EQ(h.DefaultInstallDir, "{pf}\\Tool");
  // Value names stand for small numbers. "verysilent" is the third name after "normal" and
  // "silent", counted from zero, so it is stored as 2.
  EXPECT_EQ(h.QuietLevel, 2);
  // The number behind a name belongs to the field: "yes" is 2 here, while for CloseOnExit further
  // down it is "no" that is 2. The two fields cannot share one yes/no table.
  EXPECT_EQ(h.ExistingDirWarning, 2);
  EXPECT_EQ(h.LogAppendMode, 1);
  EXPECT_EQ(h.ExtraSpaceNeeded, -5);
  EXPECT_EQ(h.BackgroundColor1, 0x302010);  // red in the low byte
  // 2147483653 is 0x80000005, which does not fit a signed 32-bit integer as a positive number. The
  // cast compares the bit pattern and not the sign.
  EXPECT_EQ(static_cast<uint32_t>(h.BackgroundColor2), 0x80000005u);
  // A version is packed with the major number in the top byte, the minor in the next and the build
  // in the low 16 bits, so "4.10" is 0x040A0000. A service pack has one byte for each part, so
  // "3.1" is 0x0301.
  EXPECT_EQ(h.MinVersion, (TVersionRequirement{0x040A0000, 0x05000000, 0x0301}));
  // 6000 is 0x1770, giving 0x06001770. The two parts left out are 0, because this upper limit has
  // no built-in default of its own, unlike MinVersion.
  EXPECT_EQ(h.OnlyBelowVersion, (TVersionRequirement{0, 0x06001770, 0}));
  // The lead bytes form a 256-bit map in 32 bytes, indexed by value / 8 with bit value % 8. Byte
  // value 129 lands in element 16 as bit 1, which is 0x02, and 255 in element 31 as bit 7, which
  // is 0x80.
  EXPECT_EQ(h.DBCSLeadBytes[16], 0x02);
  EXPECT_EQ(h.DBCSLeadBytes[31], 0x80);
  // The flags are ordinals, not masks, so each one is shifted into place. The shift is done in 64
  // bits because a 32-bit one would be undefined for an ordinal of 32 or more.
  EXPECT_EQ(h.Options.Bits, (1ull << hfUninstallable) | (1ull << hfCreateProductDir) | (1ull << hfReadyShowsGroup));
  EXPECT_EQ(d.WindowFontSettings.DialogFontName, "Tahoma");
  EXPECT_EQ(d.WindowFontSettings.DialogFontSize, -11);
  EXPECT_EQ(d.WindowFontSettings.TitleFontName, "Arial");  // default kept

  const TItemLists& l = d.ItemLists;
  // ASSERT leaves the test at once when the count is wrong, so that the element access below does
  // not read past an empty list. The EXPECT checks carry on after a failure.
  ASSERT_EQ(l.Types.size(), 1u);
  EXPECT_TRUE(l.Types[0].Options.Contains(tyCustom));
  ASSERT_EQ(l.Components.size(), 1u);
  EXPECT_EQ(l.Components[0].Types, "full");
  EXPECT_EQ(l.Components[0].ExtraSpaceNeeded, 100);
  // Both task flags together give 0x3, which pins their ordinals to 0 and 1. Renumbering them
  // would change the meaning of stored data, and this literal would catch it.
  EXPECT_EQ(l.Tasks[0].Options.Bits, 0x3u);
  EXPECT_EQ(l.Dirs[0].Options.Bits, 1u << drDeleteAtEnd);
  ASSERT_EQ(l.Files.size(), 1u);
  const TFileItem& f = l.Files[0];
  EXPECT_EQ(f.SourceName, "app.txt");
  // DataIndex points into ItemLists.FileData, where the build puts the file's contents. The
  // description may not set it itself; the build assigns it.
  EXPECT_EQ(f.DataIndex, 0);
  EXPECT_EQ(f.ReplaceMode, rmKeepNewerQuietly);
  EXPECT_EQ(f.FileKind, fkUninstallerExe);
  // These are the Windows attribute bits: 0x01 for read-only plus 0x02 for hidden.
  EXPECT_EQ(f.Attributes, 0x03);
  EXPECT_EQ(f.Options.Bits, (1u << ffShared) | (1u << ffNoRegisterError));
  EXPECT_EQ(f.Components, "main");
  // The names map to the Windows show-window numbers: "minimized" is 7, the minimized state that
  // does not take the focus, and "hidden" in the Run entry below is 0.
  EXPECT_EQ(l.Shortcuts[0].ShowCmd, 7);
  EXPECT_EQ(l.Shortcuts[0].HotKey, 1601);
  EXPECT_EQ(l.Shortcuts[0].CloseOnExit, 2);
  EXPECT_TRUE(l.Shortcuts[0].Options.Contains(scUseAppPaths));
  ASSERT_EQ(l.Ini.size(), 2u);
  EXPECT_EQ(l.Ini[0].Options.Bits, 1u << ieHasValue);  // a Value, even empty, is written
  // This entry gives no Value, so ieHasValue stays clear. The flag is what separates an entry that
  // writes an empty text from one that writes nothing.
  EXPECT_EQ(l.Ini[1].Options.Bits, 1u << ieUninstallDeleteSection);
  ASSERT_EQ(l.Registry.size(), 3u);
  // Root keys are stored as the Windows handle values. The three entries give them as an
  // upper-case name, as a number (2147483649 is 0x80000001) and as a lower-case name, so letter
  // case must not matter.
  EXPECT_EQ(l.Registry[0].RootKey, 0x80000002u);
  EXPECT_EQ(l.Registry[0].Typ, vtDWord);
  // A dword is stored as four raw bytes, lowest first, so 0x01020304 becomes 04 03 02 01.
  EXPECT_EQ(l.Registry[0].ValueData, std::string("\x04\x03\x02\x01", 4));
  EXPECT_EQ(l.Registry[1].RootKey, 0x80000001u);
  // Spaces and commas between the hex digits are skipped and either letter case is accepted. The
  // explicit length 3 is needed because the data starts with a zero byte, at which a plain C
  // string would end.
  EXPECT_EQ(l.Registry[1].ValueData, std::string("\x00\xff\x7f", 3));
  EXPECT_EQ(l.Registry[2].RootKey, 0x80000000u);
  // An array of texts becomes one string with "{break}" between the elements, and none after the
  // last.
  EXPECT_EQ(l.Registry[2].ValueData, "a{break}b");
  EXPECT_EQ(l.Registry[2].Options.Bits, (1u << rgNoCreateKey) | (1u << rgNoError));
  EXPECT_EQ(l.InstallDeletes[0].DeleteKind, dkFilesAndSubdirs);
  EXPECT_EQ(l.UninstallDeletes[0].DeleteKind, dkDirIfEmpty);
  EXPECT_EQ(l.Runs[0].WaitMode, rwNoWait);
  EXPECT_EQ(l.Runs[0].ShowCmd, 0);
  EXPECT_EQ(l.Runs[0].Options.Bits, (1u << rnShellExec) | (1u << rnPostInstall));
  EXPECT_EQ(l.UninstallRuns[0].WaitMode, rwWaitUntilIdle);
  // The one file entry yields exactly one block of file data, the one that DataIndex 0 above
  // refers to.
  EXPECT_EQ(l.FileData.size(), 1u);
}

// Checks the description right after loading, without a build, so these are defaults filled in by
// the loader and not by the reader of the setup data.
TEST_F(DescriptionTest, OmittedFieldsGetTheirDefaults) {
  TBuildDescription d = Load(R"({"Setup": {"ProductName": "Tool"},
                                 "Run": [{"Name": "x.exe"}],
                                 "Registry": [{"RootKey": "HKCU", "Subkey": "K",
                                               "MinVersion": {"WinNTPart": 0}}]})");
  const TInstallHeader& h = d.Setup.InstallHeader;
  // The title, the identifier and the menu folder all fall back to ProductName, the one Setup
  // field that has to be given.
  EXPECT_EQ(h.ProductTitle, "Tool");
  EXPECT_EQ(h.ProductIdent, "Tool");
  EXPECT_EQ(h.DefaultMenuFolder, "Tool");
  EXPECT_EQ(h.SliceBaseName, "SETUP");
  EXPECT_EQ(h.UninstallerDir, "{app}");
  // The default lower limits are 4.0 for the Win9x part and 3.51 for the NT part: 51 is 0x33,
  // hence 0x03330000. Items such as the Run entry below get DefaultMinVersion in the same way.
  EXPECT_EQ(h.MinVersion, (TVersionRequirement{0x04000000, 0x03330000, 0}));
  EXPECT_EQ(h.OnlyBelowVersion, TVersionRequirement{});
  EXPECT_EQ(h.Options.Bits, 0u);
  EXPECT_EQ(h.DBCSLeadBytes, (std::array<uint8_t, 32>{}));  // code page 1252
  EXPECT_EQ(d.Setup.WindowFontSettings.DialogFontName, "MS Sans Serif");
  EXPECT_EQ(d.Setup.WindowFontSettings.DialogFontStandardHeight, 13);
  EXPECT_EQ(d.Setup.ItemLists.Runs[0].MinVersion, DefaultMinVersion);
  EXPECT_EQ(d.Setup.ItemLists.Runs[0].ShowCmd, 1);
  // A partial requirement keeps the defaults of the parts it leaves out.
  EXPECT_EQ(d.Setup.ItemLists.Registry[0].MinVersion, (TVersionRequirement{0x04000000, 0, 0}));
  EXPECT_EQ(d.Setup.WizardBitmap, DefaultWizardImage());
  EXPECT_EQ(d.Setup.WizardSmallBitmap, DefaultWizardSmallImage());
  // Even without a Languages list there is one language, and it carries the default texts.
  ASSERT_EQ(d.MessageLanguages.size(), 1u);
  EXPECT_EQ(d.MessageLanguages[0].Texts, DefaultMessageTexts());
  EXPECT_EQ(d.Output.SliceSize, 0);
  EXPECT_FALSE(d.Output.Loader);
}

// Only x64 is stored: an x86 setup, like one that names no architecture, keeps the older formats.
TEST_F(DescriptionTest, AnX64ArchitectureIsStoredAsASettingAndX86AsNothing) {
  // The first element spells out its pair type because a bare braced pair gives the compiler
  // nothing to deduce from; the later elements are then converted to that type.
  for (const auto& [field, stored] : {std::pair<std::string, std::string>{"", ""},
                                      {R"(, "Architecture": "x86")", ""},
                                      {R"(, "Architecture": "x64")", "x64"}}) {
    // The field is spliced in directly after ProductName, so each non-empty one has to bring its
    // own leading comma.
    Build(R"({"Setup": {"ProductName": "Tool")" + field + "}}");
    TSetupData d = ReadSetupFile(OutDir() / "SETUP.0");
    EXPECT_EQ(d.Settings.Get("Architecture"), stored) << field;
    // Looks at the settings as a whole: for an x86 setup nothing else may have been stored either,
    // which the lookup of a single name could not show.
    EXPECT_EQ(d.Settings.Empty(), stored.empty()) << field;
  }
}

// A named scope is stored; a per-user setup's folder defaults to the user's programs folder unless
// DefaultInstallDir says otherwise.
TEST_F(DescriptionTest, AnInstallScopeIsStoredAndAUserScopeGetsItsDefaultFolder) {
  // Fields is the JSON spliced in after ProductName, Stored the expected InstallScope setting, and
  // InstallDir the expected default folder.
  const struct {
    const char* Fields;
    const char* Stored;
    const char* InstallDir;
  } Cases[] = {
      {"", "", ""},
      {R"(, "InstallScope": "machine", "DefaultInstallDir": "{pf}\\Tool")", "machine", "{pf}\\Tool"},
      {R"(, "InstallScope": "user")", "user", "{userpf}\\Tool"},
      {R"(, "InstallScope": "user", "DefaultInstallDir": "{localappdata}\\Tool")", "user", "{localappdata}\\Tool"},
  };
  for (const auto& C : Cases) {
    // The std::string around the first literal is needed, since two C strings cannot be joined
    // with +.
    Build(std::string(R"({"Setup": {"ProductName": "Tool")") + C.Fields + "}}");
    TSetupData d = ReadSetupFile(OutDir() / "SETUP.0");
    EXPECT_EQ(d.Settings.Get("InstallScope"), C.Stored) << C.Fields;
    // Tests the first character for the terminator, that is, whether the expected text is empty.
    // Stored is a plain pointer, so comparing it with "" would compare addresses.
    EXPECT_EQ(d.Settings.Empty(), *C.Stored == 0) << C.Fields;
    // In the user case without a folder, "{userpf}" is joined with the product's name to give
    // {userpf}\Tool. The last case shows that a folder from the description is kept even in the
    // user scope.
    EXPECT_EQ(d.InstallHeader.DefaultInstallDir, C.InstallDir) << C.Fields;
  }
}

// An entry's "32bit" or "64bit" is stored as its one OtherView bit when it differs from the
// setup's architecture's own view.
TEST_F(DescriptionTest, AnEntryOfTheOtherViewGetsItsFlag) {
  // The flag is relative to the architecture: "32bit" sets it for x64 and "64bit" sets it for x86,
  // while the matching pairs leave it clear. A "32bit" of false counts as not asking for that
  // view. The x86 case with "64bit" also carries a Check, because the loader refuses such an entry
  // without one.
  struct TCase {
    const char* Architecture;
    const char* View;
    bool OtherView;
  } cases[] = {{"x86", R"("32bit": true)", false}, {"x86", R"("64bit": true, "Check": "On64")", true},
               {"x64", R"("32bit": true)", true},  {"x64", R"("64bit": true)", false},
               {"x64", R"("32bit": false)", false}};
  for (const TCase& c : cases) {
    const std::string view = c.View;
    // The same view text goes into one entry of each of five lists, because every list has to
    // translate it into its own flag. The script that defines On64 is present in all cases, so the
    // case that names it in Check finds the function.
    TBuildDescription d = Load(R"({"Setup": {"ProductName": "T", "Architecture": ")" + std::string(c.Architecture) +
                               R"(", "ScriptText": "function On64: Boolean; begin Result := IsWin64; end;"},
                               "Registry": [{"RootKey": "HKCU", "Subkey": "K", )" + view +
                               R"(}], "Run": [{"Name": "x.exe", )" + view + R"(}], "UninstallRun": [{"Name": "y.exe", )" +
                               view + R"(}], "Shortcuts": [{"ShortcutName": "{group}\\s", "Filename": "x.exe", )" + view +
                               R"(}], "Ini": [{"Filename": "{sys}\\a.ini", "Section": "S", )" + view + R"(}]})");
    const TItemLists& lists = d.Setup.ItemLists;
    EXPECT_EQ(lists.Registry[0].Options.Contains(rgOtherView), c.OtherView) << c.Architecture << " " << c.View;
    EXPECT_EQ(lists.Runs[0].Options.Contains(rnOtherView), c.OtherView) << c.Architecture << " " << c.View;
    EXPECT_EQ(lists.UninstallRuns[0].Options.Contains(rnOtherView), c.OtherView) << c.Architecture << " " << c.View;
    EXPECT_EQ(lists.Shortcuts[0].Options.Contains(scOtherView), c.OtherView) << c.Architecture << " " << c.View;
    EXPECT_EQ(lists.Ini[0].Options.Contains(ieOtherView), c.OtherView) << c.Architecture << " " << c.View;
  }
  // Files are tested apart from the other lists because their entries need a source that exists on
  // disk.
  WriteFile("a.txt", "a");
  TBuildDescription files = Load(R"({"Setup": {"ProductName": "T", "Architecture": "x64"},
      "Files": [{"Source": "a.txt", "TargetName": "{sys}\\a.txt", "32bit": true}]})");
  EXPECT_TRUE(files.Setup.ItemLists.Files[0].Options.Contains(ffOtherView));
}

// Parts are whole numbers, not decimal fractions: "4.10" has minor ten and "4.1" minor one, while
// "5.01" also has minor one. Missing parts count as zero. The rejected texts mark the limits: 256
// does not fit the major byte, 65536 does not fit the 16-bit build, and an empty part, a letter or
// a fourth part is refused. As an example, build 950 is 0x03B6, so "4.0.950" packs to 0x040003B6.
TEST(VersionText, ParsesAsThePlatformReportsIt) {
  struct TCase {
    const char* Text;
    bool Ok;
    uint32_t Packed;
  } cases[] = {
      {"4.0.950", true, 0x040003B6}, {"4.10", true, 0x040A0000}, {"4.1", true, 0x04010000},
      {"5.01", true, 0x05010000},    {"6", true, 0x06000000},    {"0", true, 0},
      {"5.x", false, 0},             {"5.", false, 0},           {"", false, 0},
      {"256.0", false, 0},           {"5.0.65536", false, 0},    {"1.2.3.4", false, 0},
  };
  for (const auto& c : cases) {
    // Starts from a number that none of the accepted cases expects, so a parser that reports
    // success without writing its result is noticed.
    uint32_t packed = 0xDEAD;
    EXPECT_EQ(ParseWindowsVersion(c.Text, packed), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(packed, c.Packed) << c.Text;
    }
  }
  uint16_t sp = 0;
  // The major part goes into the high byte and the minor into the low one, so "2.5" gives 0x0205.
  // The variable is reused, but each expected value differs from the one before, so a stale result
  // cannot pass. A third part is refused.
  EXPECT_TRUE(ParseServicePack("3.0", sp));
  EXPECT_EQ(sp, 0x0300);
  EXPECT_TRUE(ParseServicePack("6", sp));
  EXPECT_EQ(sp, 0x0600);
  EXPECT_TRUE(ParseServicePack("2.5", sp));
  EXPECT_EQ(sp, 0x0205);
  EXPECT_FALSE(ParseServicePack("2.5.1", sp));
}

// The fields ending in File fill the same header texts as their inline counterparts, and a
// password ends up as settings in place of a checksum in the header.
TEST_F(DescriptionTest, TextsComeFromFilesAndThePasswordBecomesASaltedHash) {
  WriteFile("docs/license.rtf", "{\\rtf1 License}\r\n");
  WriteFile("setup.pas", "function InitializeSetup: Boolean; begin Result := True; end;");
  TBuildDescription d = Load(R"({"Setup": {"ProductName": "Tool", "LicenseDocFile": "docs/license.rtf",
                                           "PostInstallDoc": "Thanks", "ScriptFile": "setup.pas",
                                           "Password": "secret"}})");
  const TInstallHeader& h = d.Setup.InstallHeader;
  // The file's bytes are taken over as they are, including the CR LF at the end.
  EXPECT_EQ(h.LicenseDoc, "{\\rtf1 License}\r\n");
  EXPECT_EQ(h.PostInstallDoc, "Thanks");
  EXPECT_EQ(h.ScriptText, "function InitializeSetup: Boolean; begin Result := True; end;");
  EXPECT_EQ(h.PasswordChecksum, 0u);  // the older checksum would give the password away
  // Giving a Password is enough to set this flag; the description has no Options.
  EXPECT_TRUE(h.Options.Contains(hfPassword));
  EXPECT_TRUE(SetupPasswordMatches(d.Setup, "secret"));
  // Differs from the password in the case of one letter, so the comparison has to be exact.
  EXPECT_FALSE(SetupPasswordMatches(d.Setup, "Secret"));
  // The description gives no iteration count, so the one kept beside the hash is the default.
  EXPECT_EQ(ReadPasswordHash(d.Setup.Settings)->Iterations, DefaultPasswordIterations);
  // Every build draws a salt of its own: the same password hashes differently.
  const TBuildDescription again = Load(R"({"Setup": {"ProductName": "Tool", "Password": "secret"}})");
  EXPECT_NE(again.Setup.Settings.Get("PasswordSalt"), d.Setup.Settings.Get("PasswordSalt"));
  EXPECT_NE(again.Setup.Settings.Get("PasswordHash"), d.Setup.Settings.Get("PasswordHash"));
}

// Three layers are applied in order: the built-in texts, then MessagesFile, then the inline
// Messages. msgButtonBack goes through all of them, from the default to "Back again" to "Return",
// while msgButtonNext stops at the file's "Onward" and msgButtonCancel keeps its default.
TEST_F(DescriptionTest, MessagesOverrideTheDefaultsFromAFileAndInline) {
  WriteFile("lang/msgs.json", R"({"msgButtonNext": "Onward", "msgButtonBack": "Back again"})");
  Build(R"({"Setup": {"ProductName": "Tool"}, "MessagesFile": "lang/msgs.json",
            "Messages": {"msgButtonBack": "Return", "msgSetupAppTitle": "Installer",
                         "msgWelcomeLabel2": "One%nTwo 100%% %%n%1"}})");
  TStdioFileStream f((OutDir() / "SETUP.MSG").string(), TStdioFileStream::TMode::fmOpenRead);
  // Fills the global MessageTable, which is shared by the whole test program and not owned by the
  // fixture.
  LoadMessageTable(f, 0);
  EXPECT_EQ(MessageTable[msgButtonNext], "Onward");
  EXPECT_EQ(MessageTable[msgButtonBack], "Return");  // inline wins over the file
  EXPECT_EQ(MessageTable[msgSetupAppTitle], "Installer");
  // The text is scanned from left to right and "%%" is passed over as a pair, so the n in "%%n"
  // belongs to no line break. "%1" stays in place because it is an argument to be filled in later.
  EXPECT_EQ(MessageTable[msgWelcomeLabel2], "One\r\nTwo 100%% %%n%1");  // %n breaks the line, %% is left alone
  EXPECT_EQ(MessageTable[msgButtonCancel], DefaultMessageTexts()[msgButtonCancel]);
  // Releases the global table, so that no later test sees these texts. The checks above are
  // EXPECTs and not ASSERTs, so a failure among them still reaches this line.
  FreeMessageTable();
}

// A file that starts with "BM" is accepted as a bitmap; the 60 filler bytes are no real picture.
// All 62 bytes must come back unchanged, and the small picture, which is not named, keeps its
// default.
TEST_F(DescriptionTest, PicturesComeFromBitmapFiles) {
  std::string bmp = "BM" + std::string(60, '\x01');
  WriteFile("big.bmp", bmp);
  Build(R"({"Setup": {"ProductName": "Tool"}, "WizardImage": "big.bmp"})");
  TSetupData d = ReadSetupFile(OutDir() / "SETUP.0");
  EXPECT_EQ(d.WizardBitmap, std::vector<uint8_t>(bmp.begin(), bmp.end()));
  EXPECT_EQ(d.WizardSmallBitmap, DefaultWizardSmallImage());
}

TEST_F(DescriptionTest, TextsAreWrittenInTheCodePage) {
  // UTF-8 unless the author names an ANSI code page; the setup data records which.
  TBuildDescription u = Load(R"({"Setup": {"ProductName": "\u041f \u65e5 \ud83d\ude00"}})");
  EXPECT_EQ(u.Setup.InstallHeader.ProductName, "\xD0\x9F \xE6\x97\xA5 \xF0\x9F\x98\x80");
  EXPECT_EQ(u.Setup.WindowFontSettings.TextCodePage, UTF8CodePage);
  // The map stays empty for UTF-8, although its characters can take several bytes: it describes
  // double-byte ANSI code pages.
  EXPECT_EQ(u.Setup.InstallHeader.DBCSLeadBytes, (std::array<uint8_t, 32>{}));

  // With code page 1252 each of these characters becomes one byte: U+00E9 is E9, U+00A9 is A9 and
  // the euro sign U+20AC is 80. The messages are converted like the header fields, so that all
  // texts of a setup share one encoding.
  TBuildDescription d = Load(R"({"CodePage": 1252, "Setup": {"ProductName": "Caf\u00e9", "ProductCopyright": "\u00a9 2024"},
                                 "Messages": {"msgButtonOK": "\u20ac"}})");
  EXPECT_EQ(d.Setup.InstallHeader.ProductName, "Caf\xE9");
  EXPECT_EQ(d.Setup.InstallHeader.ProductCopyright, "\xA9 2024");
  EXPECT_EQ(d.MessageLanguages[0].Texts[msgButtonOK], "\x80");
  EXPECT_EQ(d.Setup.WindowFontSettings.TextCodePage, 1252);

  TBuildDescription j = Load(R"({"CodePage": 932, "Setup": {"ProductName": "\u65e5\u672c"}})");
  // In code page 932 both characters take two bytes, 93 FA and 96 7B, and their first bytes have
  // to be marked as lead bytes in the map checked next.
  EXPECT_EQ(j.Setup.InstallHeader.ProductName, "\x93\xFA\x96\x7B");
  const auto& lead = j.Setup.InstallHeader.DBCSLeadBytes;
  // Reads the map the way it is filled from DBCSLeadBytes: 0x81 is 129, so it looks at bit 1 of
  // element 16. The map is derived from the code page here, as the description lists no lead
  // bytes.
  auto isLead = [&](int b) { return (lead[b / 8] >> (b % 8)) & 1; };
  // The lead bytes of code page 932 form two ranges, and these checks sit at their edges: 0x81 and
  // 0x9F bound the first, and 0xE0 starts the second.
  EXPECT_TRUE(isLead(0x81));
  EXPECT_TRUE(isLead(0x9F));
  EXPECT_TRUE(isLead(0xE0));
  EXPECT_FALSE(isLead(0x41));
  EXPECT_FALSE(isLead(0xA1));  // half-width katakana are single bytes
}

// Each bad description and the exact message it gets.
TEST_F(DescriptionTest, BadDescriptionsAreReportedWithFieldPathAndReason) {
  // Both files exist, so the cases that name them fail for the reason under test and not because a
  // file is missing.
  WriteFile("a.txt", "a");
  WriteFile("not.bmp", "just text, not a picture at all");
  const std::string setup = R"("Setup": {"ProductName": "T"})";
  // Puts a valid Setup in front, so the part under test is the one thing that can be wrong.
  auto with = [&](const std::string& rest) { return "{" + setup + ", " + rest + "}"; };
  // Puts a good entry before the one under test, so that the messages must say Files[1]. A loader
  // that reported a fixed index 0 would be caught.
  auto file = [&](const std::string& fields) {
    return with(R"("Files": [{"Source": "a.txt", "TargetName": "{app}\\a.txt"}, {)" + fields + "}]");
  };
  // Each message gives the file, then the path of the field, then the reason. A missing field is
  // reported at the object that lacks it, a wrong one at its own path, and a bad array element
  // with its index. A hint appears when a known name is close, as "Fils" is to "Files", but not
  // for "Colour". Names are compared without regard to case, so "full" and "Full" are duplicates.
  // Lists of names are split at commas and trimmed, so "t, u" reports "u", and a name such as
  // "a,b" is refused.
  struct TCase {
    std::string Json, Message;
  } cases[] = {
      {"[1, 2]", "desc.json: expected an object, not an array"},
      {R"({"Setup": {"ProductName": "T"}, "Fils": []})", "desc.json: Fils: unknown field (did you mean \"Files\"?)"},
      {R"({"Types": []})", "desc.json: missing required field \"Setup\""},
      {R"({"Setup": {}})", "desc.json: Setup: missing required field \"ProductName\""},
      {R"({"Setup": {"ProductName": 5}})", "desc.json: Setup.ProductName: expected a string, not an integer"},
      {R"({"Setup": {"ProductName": "T", "Colour": 1}})", "desc.json: Setup.Colour: unknown field"},
      {R"({"Setup": {"ProductName": "T", "QuietLevel": 300}})",
       "desc.json: Setup.QuietLevel: 300 is out of range (0..255)"},
      {R"({"Setup": {"ProductName": "T", "QuietLevel": "loud"}})",
       "desc.json: Setup.QuietLevel: unknown value \"loud\" (expected a number or one of \"normal\", "
       "\"silent\", \"verysilent\")"},
      {R"({"Setup": {"ProductName": "T", "ExtraSpaceNeeded": 1.5}})",
       "desc.json: Setup.ExtraSpaceNeeded: expected an integer, not a number with a fraction"},
      {R"({"Setup": {"ProductName": "T", "Architecture": "arm64"}})",
       "desc.json: Setup.Architecture: unknown architecture"},
      {R"({"Setup": {"ProductName": "T", "InstallScope": "users"}})",
       "desc.json: Setup.InstallScope: unknown install scope (did you mean \"user\"?)"},
      {R"({"Setup": {"ProductName": "T"}, "Registry": [{"RootKey": "HKLM", "Subkey": "K", "64bit": true}]})",
       "desc.json: Registry[0].64bit: a 64-bit entry of an x86 setup needs a Check (a function that asks IsWin64, "
       "for example), or the setup stops on 32-bit Windows; or make the setup \"Architecture\": \"x64\""},
      {R"({"Setup": {"ProductName": "T"}, "Run": [{"Name": "x.exe", "32bit": true, "64bit": true}]})",
       "desc.json: Run[0].64bit: an entry is either \"32bit\" or \"64bit\"; give one of them"},
      {R"({"Setup": {"ProductName": "T", "FileCount": 3}})", "desc.json: Setup.FileCount: set by cwbuild; leave it out"},
      {R"({"Setup": {"ProductName": "T", "Options": "hfPassword"}})",
       "desc.json: Setup.Options: expected an array of flag names, not a string"},
      {R"({"Setup": {"ProductName": "T", "Options": ["hfPassword", "ffShared"]}})",
       "desc.json: Setup.Options[1]: unknown flag \"ffShared\""},
      {R"({"Setup": {"ProductName": "T", "MinVersion": {"WinNTPart": "5.x"}}})",
       "desc.json: Setup.MinVersion.WinNTPart: \"5.x\" is not a version (expected major.minor[.build])"},
      {R"({"Setup": {"ProductName": "T", "MinVersion": {"WinNTServicePack": "sp3"}}})",
       "desc.json: Setup.MinVersion.WinNTServicePack: \"sp3\" is not a service pack (expected major[.minor])"},
      {R"({"Setup": {"ProductName": "T", "MinVersion": {"Win95": "4.0"}}})",
       "desc.json: Setup.MinVersion.Win95: unknown field"},
      {R"({"Setup": {"ProductName": "T", "BackgroundColor1": "red"}})",
       "desc.json: Setup.BackgroundColor1: \"red\" is not a colour (expected \"#RRGGBB\" or a number)"},
      {R"({"Setup": {"ProductName": "T", "LicenseDoc": "x", "LicenseDocFile": "a.txt"}})",
       "desc.json: Setup.LicenseDocFile: give either LicenseDoc or LicenseDocFile, not both"},
      {R"({"Setup": {"ProductName": "T", "ScriptFile": "nope.pas"}})",
       "desc.json: Setup.ScriptFile: file \"nope.pas\" not found"},
      {R"({"Setup": {"ProductName": "T", "SliceBaseName": "disk/one"}})",
       "desc.json: Setup.SliceBaseName: \"disk/one\" cannot be part of a file name"},
      {R"({"Setup": {"ProductName": "\u20ac"}, "CodePage": 437})",
       "desc.json: Setup.ProductName: character U+20AC cannot be written in code page 437"},
      {R"({"Setup": {"ProductName": "T"}, "CodePage": 12345})",
       "desc.json: CodePage: code page 12345 is not known on this machine"},
      {R"({"Setup": {"ProductName": "T"}, "WindowFonts": {"Reserved": "x"}})",
       "desc.json: WindowFonts.Reserved: unknown field"},
      {file(R"("Source": "a.txt", "TargetName": "b", "Options": ["ffShared", "ffFoo"])"),
       "desc.json: Files[1].Options[1]: unknown flag \"ffFoo\""},
      {file(R"("Source": "missing.txt", "TargetName": "b")"), "desc.json: Files[1].Source: file \"missing.txt\" not found"},
      {file(R"("Source": "a.txt")"), "desc.json: Files[1]: missing required field \"TargetName\""},
      {file(R"("TargetName": "b")"), "desc.json: Files[1]: missing required field \"Source\""},
      {file(R"("Source": "a.txt", "TargetName": "b", "DataIndex": 0)"),
       "desc.json: Files[1].DataIndex: set by cwbuild; leave it out"},
      {file(R"("External": true, "Source": "a.txt", "SourceName": "x", "TargetName": "b")"),
       "desc.json: Files[1].Source: an external file has no Source; SourceName names it on the target machine"},
      {file(R"("External": true, "TargetName": "b")"), "desc.json: Files[1]: an external file needs a SourceName"},
      {file(R"("Source": "a.txt", "TargetName": "b", "FileTime": "yesterday")"),
       "desc.json: Files[1].FileTime: \"yesterday\" is not a time (expected \"YYYY-MM-DD HH:MM:SS\")"},
      {file(R"("Source": "a.txt", "TargetName": "b", "ReplaceMode": 256)"),
       "desc.json: Files[1].ReplaceMode: 256 is out of range (0..255)"},
      {file(R"("Source": "a.txt", "TargetName": "b", "Attributes": ["archive", "secret"])"),
       "desc.json: Files[1].Attributes[1]: unknown attribute \"secret\""},
      {file(R"("Source": "a.txt", "TargetName": "b", "Components": "docs")"),
       "desc.json: Files[1].Components: unknown component \"docs\""},
      {with(R"("Files": {"Source": "a.txt"})"), "desc.json: Files: expected an array, not an object"},
      {with(R"("Registry": [{"RootKey": "HKXX", "Subkey": "S"}])"),
       "desc.json: Registry[0].RootKey: unknown value \"HKXX\" (expected a number or one of \"HKCR\", "
       "\"HKCU\", \"HKLM\", \"HKU\", \"HKCC\", \"HKEY_CLASSES_ROOT\", \"HKEY_CURRENT_USER\", "
       "\"HKEY_LOCAL_MACHINE\", \"HKEY_USERS\", \"HKEY_CURRENT_CONFIG\")"},
      {with(R"("Registry": [{"RootKey": "HKCU", "Subkey": "S", "Typ": "dword"}])"),
       "desc.json: Registry[0]: missing required field \"ValueData\" (a dword value needs its number)"},
      {with(R"("Registry": [{"RootKey": "HKCU", "Subkey": "S", "Typ": "dword", "ValueData": "lots"}])"),
       "desc.json: Registry[0].ValueData: \"lots\" is not a 32-bit number"},
      {with(R"("Registry": [{"RootKey": "HKCU", "Subkey": "S", "Typ": "binary", "ValueData": "abc"}])"),
       "desc.json: Registry[0].ValueData: \"abc\" has an odd number of hex digits"},
      {with(R"("Types": [{"Name": "full"}, {"Name": "Full"}])"), "desc.json: Types[1].Name: duplicate type name \"Full\""},
      {with(R"("Types": [{"Name": "a,b"}])"), "desc.json: Types[0].Name: \"a,b\" is not a valid type name"},
      {with(R"("Components": [{"Name": "main", "Types": "full"}])"),
       "desc.json: Components[0].Types: unknown type \"full\""},
      {with(R"("Tasks": [{"Name": "t"}], "Run": [{"Name": "x", "Tasks": "t, u"}])"),
       "desc.json: Run[0].Tasks: unknown task \"u\""},
      {with(R"("Messages": {"msgFoo": "x"})"), "desc.json: Messages.msgFoo: unknown message name"},
      {with(R"("Messages": {"msgButtonOK": 1})"), "desc.json: Messages.msgButtonOK: expected a string, not an integer"},
      {with(R"("WizardImage": "not.bmp")"), "desc.json: WizardImage: \"not.bmp\" is not a bitmap file"},
      {with(R"("Output": {"Loader": true, "SliceSize": 1000})"),
       "desc.json: Output: loader mode keeps all file data in one file; it has no slice size"},
      {with(R"("Output": {"SliceSize": 16})"), "desc.json: Output.SliceSize: 16 is out of range (17..2147483647)"},
      {with(R"("Output": {"LoaderFile": "sub/x.bin"})"),
       "desc.json: Output.LoaderFile: expected a file name without a folder"},
      {with(R"("Output": {"SignCommand": " "})"), "desc.json: Output.SignCommand: expected a command"},
  };
  for (const auto& c : cases) {
    try {
      // Loading has to throw, so the next line is reached just when a bad description was
      // accepted. ADD_FAILURE records that and lets the remaining cases run.
      Load(c.Json);
      ADD_FAILURE() << "accepted: " << c.Json;
    } catch (const Exception& e) {
      // Message is a std::string, so the texts are compared and not pointers. The match is exact:
      // a change of wording in the loader has to be made in the table too.
      EXPECT_EQ(e.what(), c.Message) << c.Json;
    }
  }
}

TEST_F(DescriptionTest, MalformedJsonAndMessagesFilesNameTheirFile) {
  // Returns the error text, or the word "accepted" when nothing is thrown, so that a missing error
  // shows up as an ordinary mismatch in the checks below.
  auto messageOf = [&](const std::string& Json) -> std::string {
    try {
      Load(Json);
    } catch (const Exception& e) {
      return e.what();
    }
    return "accepted";
  };
  // Lines and columns count from one: in {"Setup": } the closing brace is the eleventh character.
  EXPECT_EQ(messageOf("{\"Setup\": }"),
            "desc.json: invalid JSON: parse error at line 1, column 11: syntax error while parsing "
            "value - unexpected '}'; expected '[', '{', or a literal");
  WriteFile("m.json", R"({"msgNope": "x"})");
  // The error lies in the messages file, so m.json takes the place of desc.json, and the path
  // starts at that file's own top level without a "Messages." in front.
  EXPECT_EQ(messageOf(R"({"Setup": {"ProductName": "T"}, "MessagesFile": "m.json"})"),
            "m.json: msgNope: unknown message name");
}

TEST_F(DescriptionTest, AFailedBuildLeavesNothingBehind) {
  fs::path source = WriteFile("a.txt", "a");
  TBuildDescription d = Load(R"({"Setup": {"ProductName": "T"}, "Files": [{"Source": "a.txt", "TargetName": "a"}]})");
  // Loading has already confirmed that the source exists, so the removal makes the build itself
  // fail, at the point where it needs the contents.
  fs::remove(source);  // disappears between checking and building
  EXPECT_THROW(BuildSetup(d), Exception);
  // The output folder itself has to remain, because is_empty throws for a path that does not
  // exist. What must be gone is anything the build had begun to write in it.
  EXPECT_TRUE(fs::is_empty(OutDir()));
}

TEST_F(DescriptionTest, TheSampleInstallationBuilds) {
  // The path is derived from this source file's own location, three folders up to the root of the
  // tree, so it does not depend on the test's working folder. It does need the source tree to be
  // present where the test runs.
  const fs::path sample = fs::path(__FILE__).parent_path() / "../../../examples/sample/sample.json";
  TBuildDescription desc = LoadDescription(sample);
  // Redirects the output into the test's folder, so that building the sample does not write to the
  // place its description names. This has to come before BuildSetup.
  desc.Output.Dir = OutDir();
  BuildSetup(desc);
  TSetupData d = ReadSetupFile(OutDir() / "SETUP.0");
  const TInstallHeader& h = d.InstallHeader;
  EXPECT_EQ(h.DefaultInstallDir, "{pf}\\Sample App");
  EXPECT_EQ(h.DefaultMenuFolder, "Sample App");
  for (auto flag : {hfUninstallable, hfCreateProductDir, hfUninstallRegKey}) EXPECT_TRUE(h.Options.Contains(flag));
  EXPECT_FALSE(h.LicenseDoc.empty());
  // Holds for this sample because each of its file entries brings its own contents.
  EXPECT_EQ(d.ItemLists.Files.size(), d.ItemLists.FileData.size());
  // Follows each entry through DataIndex to its data, unpacks that from the slices and compares it
  // with the original next to sample.json. The at call throws on a bad index instead of reading
  // out of bounds.
  for (const auto& file : d.ItemLists.Files)
    EXPECT_EQ(ExtractFromSlices(OutDir(), h.SliceBaseName, d.ItemLists.FileData.at(file.DataIndex)),
              ReadFileText(sample.parent_path() / file.SourceName));
}

}  // namespace
}  // namespace cw::test

namespace cw::test {
namespace {

// Languages: the shipped translations, an author's own language with its messages and documents,
// custom messages for all or per language, read back as setup.exe reads them.
TEST_F(DescriptionTest, LanguagesAreCarriedInTheMessagesData) {
  WriteFile("eo.json", R"({"msgButtonNext": "Plu >"})");
  WriteFile("license-de.txt", "Lizenz");
  // The three languages take different routes: "en" uses the shipped texts unchanged, "de" adds a
  // licence file to them, and "eo" is not shipped and brings its own name, messages file and
  // inline messages. "Launch" has texts per language but none for "eo", while "Site" has one text
  // for all.
  const TBuildDescription d = Load(R"({"Setup": {"ProductName": "Tool", "ShowLanguageDialog": "yes"},
    "Messages": {"msgBeveledLabel": "Tool 1.0"},
    "Languages": [{"Name": "en"}, {"Name": "de", "LicenseDocFile": "license-de.txt"},
                  {"Name": "eo", "DisplayName": "Esperanto", "MessagesFile": "eo.json", "Messages": {"msgButtonBack": "< Reen"}}],
    "CustomMessages": {"Launch": {"en": "Start %1", "de": "%1 starten"}, "Site": "example.com%nhome"},
    "Shortcuts": [{"ShortcutName": "{group}\\{cm:Launch,Tool}", "Filename": "{app}\\tool.exe"}]})");
  // The references taken next index three elements, so the test has to stop here if there are
  // fewer.
  ASSERT_EQ(d.MessageLanguages.size(), 3u);
  const TMessageLanguage &en = d.MessageLanguages[0], &de = d.MessageLanguages[1], &eo = d.MessageLanguages[2];
  EXPECT_EQ(en.Texts[msgButtonNext], "&Next >");
  // The description names just "de"; the text, the display name and the language number come from
  // the shipped translation. 0x0407 is the Windows identifier for German as used in Germany.
  EXPECT_EQ(de.Texts[msgButtonNext], "&Weiter >");
  EXPECT_EQ(de.DisplayName, "Deutsch");
  EXPECT_EQ(de.LanguageID, 0x0407u);
  EXPECT_EQ(de.LicenseText, "Lizenz");
  EXPECT_EQ(de.Texts[msgBeveledLabel], "Tool 1.0");  // the description's messages apply to every language
  EXPECT_EQ(eo.Texts[msgButtonNext], "Plu >");
  // For "eo" the inline message and the one from its file are combined, each supplying a different
  // button.
  EXPECT_EQ(eo.Texts[msgButtonBack], "< Reen");
  EXPECT_EQ(eo.Texts[msgButtonCancel], "Cancel");  // not given: English
  // No identifier is given and none is known for this name, so it stays 0.
  EXPECT_EQ(eo.LanguageID, 0u);
  using TCustom = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(de.CustomMessages, (TCustom{{"Launch", "%1 starten"}, {"Site", "example.com\r\nhome"}}));
  // The comparison includes the order: the texts a language has come first, then the ones filled
  // in from the first language. "Launch" is therefore second here but first for "de". "%n" has
  // become a line break in both.
  EXPECT_EQ(eo.CustomMessages, (TCustom{{"Site", "example.com\r\nhome"}, {"Launch", "Start %1"}}));  // the first's
  EXPECT_EQ(d.Setup.Settings.Get("ShowLanguageDialog"), "yes");
  // Both warnings concern "eo": one is about its name, the other about "Launch", which has no text
  // in that language. They do not stop the load, and the first language's text is used in its
  // place.
  ASSERT_EQ(d.Warnings.size(), 2u);
  EXPECT_NE(d.Warnings[0].find("Languages[2].Name: warning: "), std::string::npos) << d.Warnings[0];
  EXPECT_NE(d.Warnings[1].find("custom message \"Launch\" has no text in \"eo\""), std::string::npos) << d.Warnings[1];

  // A setup without Languages keeps one language and no settings.
  const TBuildDescription plain = Load(R"({"Setup": {"ProductName": "Tool"}})");
  // Loaded without Languages, the same path has to yield the single default language and leave the
  // settings empty, so a plain setup gains no extra data.
  ASSERT_EQ(plain.MessageLanguages.size(), 1u);
  EXPECT_EQ(plain.MessageLanguages[0].Name, DefaultLanguageName);
  EXPECT_TRUE(plain.Setup.Settings.Empty());
}

// Every shipped translation gives every message, keeps each message's arguments and the wizard's
// [name]-style fields, and gives a button's accelerator where English has one.
TEST(ShippedLanguages, TranslationsAreCompleteAndKeepTheirPlaceholders) {
  const std::vector<std::string>& english = DefaultMessageTexts();
  // Collects the placeholders of a text: "%1" to "%9" and the bracketed fields. The closing
  // bracket is part of the search, so "[name]" is not found inside "[name/ver]". The loop
  // condition adds to i instead of subtracting from the size, which would wrap around for an empty
  // text.
  auto markers = [](const std::string& Text) {
    std::multiset<std::string> found;
    for (size_t i = 0; i + 1 < Text.size(); ++i)
      if (Text[i] == '%' && Text[i + 1] >= '1' && Text[i + 1] <= '9') found.insert(Text.substr(i, 2));
    for (const char* field : {"[name]", "[name/ver]", "[mb]", "[kb]"})
      for (size_t at = Text.find(field); at != std::string::npos; at = Text.find(field, at + 1)) found.insert(field);
    // The set drops repeats and order, so a translation may move an argument or use it twice.
    // Leaving one out or inventing one still makes the sets differ.
    return std::set<std::string>(found.begin(), found.end());
  };
  for (const TShippedLanguage& language : ShippedLanguages()) {
    // Adds the language's name to every failure in this pass of the loop; the message name alone
    // would not say which translation is wrong.
    SCOPED_TRACE(language.Name);
    std::vector<std::string> missing;
    const std::vector<std::string> texts = ShippedLanguageTexts(language, &missing);
    // Comparing with an empty list, and not just testing for emptiness, makes a failure print the
    // entries that are missing.
    EXPECT_EQ(missing, std::vector<std::string>{});
    for (int id = 0; id < SetupMessageCount; ++id) {
      EXPECT_EQ(markers(texts[id]), markers(english[id])) << SetupMessageNames[id];
      // Compares whether an accelerator is present, not which letter it is: "&Next >" and "&Weiter
      // >" agree although the keys differ.
      EXPECT_EQ(texts[id].find('&') != std::string::npos, english[id].find('&') != std::string::npos)
          << SetupMessageNames[id];
      // Works in both directions: a message that is blank in English has to stay blank, and one
      // with text must not be translated to nothing.
      EXPECT_EQ(texts[id].empty(), english[id].empty()) << SetupMessageNames[id];
    }
  }
}

}  // namespace
}  // namespace cw::test
