// The INI and registry steps on a real registry and real INI files: every value type and option
// read back, {olddata} and {break}, the Abort/Retry/Ignore question on failing writes, and the
// uninstall records, which are added whatever the write did.
#include "install/win/RegistryIni.h"

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "base/Exceptions.h"
#include "common/ConstantExpansion.h"
#include "common/RunState.h"
#include "common/win/IniFiles.h"
#include "common/win/Registry.h"
#include "install/InstallDriver.h"
#include "install/InstallProgress.h"
#include "install/InstallUI.h"
#include "install/win/UndoOperations.h"

namespace cw::test {
namespace {

// Held as the 32-bit number that TRegistryItem stores. In the expected record lines it appears in
// decimal, as 2147483649.
constexpr uint32_t HKCU = 0x80000001;

// A registry value compared byte for byte: Data includes the terminating zeros, so a wrong length
// shows up as well as a wrong text.
struct TRawValue {
  DWORD Type = 0;
  std::string Data;
  bool operator==(const TRawValue&) const = default;
};

// Used by the test framework to print a failed comparison. Bytes outside printable ASCII appear as
// \x followed by their decimal number, so 0xFF prints as \x255.
std::ostream& operator<<(std::ostream& Out, const TRawValue& V) {
  Out << "type " << V.Type << " [";
  for (unsigned char C : V.Data) Out << (C >= 32 && C < 127 ? std::string(1, C) : "\\x" + std::to_string(C));
  return Out << "]";
}

// The size is explicit because the data holds zeros in the middle, where a plain C string would
// end. It may also count the literal's own final zero: Bytes("x", 2) is the letter and its
// terminator.
std::string Bytes(const char* Data, size_t Size) { return std::string(Data, Size); }

// One record of the log, as a line: type, ExtraData and strings.
std::string RecordText(const TUndoRecord& Rec) {
  std::string S[4];
  const int N = DecodeEntryStrings(Rec, S);
  // ExtraData carries the root key in registry records. The cast keeps 0x80000001 readable as
  // 2147483649; as a signed number it would print as -2147483647. Just the first N strings are
  // filled, so a record with a key and a value name becomes "137/2147483649|key|name".
  std::string Text = std::to_string(Rec.Typ) + "/" + std::to_string(static_cast<uint32_t>(Rec.ExtraData));
  for (int I = 0; I < N; ++I) Text += "|" + S[I];
  return Text;
}

class RegistryIni : public ::testing::Test {
protected:
  TTestFacts Facts;
  TRunOutcome Outcome;
  TTestChoices Choices;
  TInstallProgress Progress;
  RegistryIni() : Log(Win32UndoOperations()), Subkey("Software\\CwTest\\RegistryIni_" + UniqueSuffix()) {}

  void SetUp() override {
    SetupData = TSetupData{};
    Choices.Components.clear();
    Choices.Tasks.clear();
    Choices.Dir = Dir.File("App");
  }
  void TearDown() override {
    RegDeleteKeyTree(HKEY_CURRENT_USER, Subkey);
    SetupData = TSetupData{};
  }

  TRegistryItem Entry(uint8_t Typ, const std::string& ValueName, const std::string& Data,
                      std::initializer_list<TRegistryFlag> Options = {}) const {
    TRegistryItem E;
    E.RootKey = HKCU;
    E.Subkey = Subkey;
    E.ValueName = ValueName;
    E.ValueData = Data;
    E.Typ = Typ;
    for (TRegistryFlag F : Options) E.Options.Include(F);
    return E;
  }

  // Opens without creating, so the check cannot bring about the key it looks for. A key that
  // cannot be opened for some other reason also counts as absent.
  bool KeyExists(const std::string& Key) const { return bool(OpenRegKey(HKEY_CURRENT_USER, Key, KEY_QUERY_VALUE)); }

  // The value as stored, or type 0 and "<none>".
  TRawValue Value(const std::string& Name, const std::string& Key = "") const {
    TRegKey K = OpenRegKey(HKEY_CURRENT_USER, Key.empty() ? Subkey : Key, KEY_QUERY_VALUE);
    TRawValue V{0, "<none>"};
    DWORD Size = 0, Type = 0;
    if (!K || RegQueryValueExA(K.Get(), Name.c_str(), nullptr, &Type, nullptr, &Size) != ERROR_SUCCESS) return V;
    V.Data.assign(Size, '\0');
    RegQueryValueExA(K.Get(), Name.c_str(), nullptr, &V.Type, reinterpret_cast<BYTE*>(V.Data.data()), &Size);
    return V;
  }
  // RegCreateKeyExA opens an existing key or makes it along with missing parents, so a path such
  // as Child\Grandchild needs one call. Data is stored as given: for a string the caller counts
  // the terminator, as in Bytes("C:\\Old", 7) for six characters and a zero.
  void Preset(const std::string& Name, DWORD Type, const std::string& Data, const std::string& Key = "") const {
    TRegKey K;
    RegCreateKeyExA(HKEY_CURRENT_USER, (Key.empty() ? Subkey : Key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    K.Receive(), nullptr);
    RegSetValueExA(K.Get(), Name.c_str(), 0, Type, reinterpret_cast<const BYTE*>(Data.data()),
                   static_cast<DWORD>(Data.size()));
  }

  std::vector<std::string> Records() const {
    std::vector<std::string> Lines;
    for (const TUndoRecord& Rec : Log.Entries()) Lines.push_back(RecordText(Rec));
    return Lines;
  }

  TTempDir Dir;
  TSetupUninstallLog Log;
  const std::string Subkey;
};

// ---- registry values ----

TEST_F(RegistryIni, RootKeyNamesFollowTheHandleValues) {
  EXPECT_EQ(RootKeyName(0x80000000), "HKEY_CLASSES_ROOT");
  EXPECT_EQ(RootKeyName(0x80000002), "HKEY_LOCAL_MACHINE");
  EXPECT_EQ(RootKeyName(0x80000006), "HKEY_DYN_DATA");
  // A value without a name falls back to a dollar sign and eight hex digits, padded with zeros, as
  // the next line shows for 0.
  EXPECT_EQ(RootKeyName(0x80000007), "$80000007");
  EXPECT_EQ(RootKeyName(0), "$00000000");
}

TEST_F(RegistryIni, EveryValueTypeIsWrittenAsStored) {
  const char DWordBytes[] = {0x78, 0x56, 0x34, 0x12};
  const char BinaryBytes[] = {0, 1, 2, '\xFF', 0};
  const struct {
    uint8_t Typ;
    std::string Data;
    TRawValue Expected;
  } Cases[] = {
      {vtString, "{app}\\bin", {REG_SZ, Choices.Dir + "\\bin" + '\0'}},
      {vtString, "", {REG_SZ, Bytes("", 1)}},
      {vtExpandString, "%SystemRoot%\\x", {REG_EXPAND_SZ, Bytes("%SystemRoot%\\x", 15)}},
      {vtDWord, Bytes(DWordBytes, 4), {REG_DWORD, Bytes(DWordBytes, 4)}},
      {vtBinary, Bytes(BinaryBytes, 5), {REG_BINARY, Bytes(BinaryBytes, 5)}},
      {vtBinary, "", {REG_BINARY, ""}},
      {vtMultiString, "one{break}two", {REG_MULTI_SZ, Bytes("one\0two\0", 9)}},
      {vtMultiString, "one{break}", {REG_MULTI_SZ, Bytes("one\0", 5)}},
      {vtMultiString, "", {REG_MULTI_SZ, Bytes("\0", 2)}},
  };
  int N = 0;
  for (const auto& C : Cases) {
    const std::string Name = "v" + std::to_string(N++);
    WriteRegistryItem(Log, Entry(C.Typ, Name, C.Data), Progress);
    EXPECT_EQ(Value(Name), C.Expected) << "case " << Name;
  }
  // The key and value names have their constants expanded; vtNone only creates the key.
  TRegistryItem KeyOnly = Entry(vtNone, "", "");
  KeyOnly.Subkey = Subkey + "\\{computername}";
  WriteRegistryItem(Log, KeyOnly, Progress);
  EXPECT_TRUE(KeyExists(Subkey + "\\" + ExpandConstants("{computername}")));
  WriteRegistryItem(Log, Entry(vtString, "{computername}", "x"), Progress);
  EXPECT_EQ(Value(ExpandConstants("{computername}")).Data, Bytes("x", 2));
  EXPECT_TRUE(Log.Entries().empty());
}

TEST_F(RegistryIni, OldDataExtendsTheExistingValue) {
  Preset("Path", REG_SZ, Bytes("C:\\Old", 7));
  WriteRegistryItem(Log, Entry(vtString, "Path", "{olddata};C:\\New"), Progress);
  EXPECT_EQ(Value("Path"), (TRawValue{REG_SZ, Bytes("C:\\Old;C:\\New", 14)}));
  // Without an old value the constant is empty.
  WriteRegistryItem(Log, Entry(vtString, "Fresh", "{olddata};C:\\New"), Progress);
  EXPECT_EQ(Value("Fresh").Data, Bytes(";C:\\New", 8));
  // A value of another type is no old string.
  Preset("Number", REG_DWORD, Bytes("\1\0\0\0", 4));
  WriteRegistryItem(Log, Entry(vtString, "Number", "[{olddata}]"), Progress);
  EXPECT_EQ(Value("Number"), (TRawValue{REG_SZ, Bytes("[]", 3)}));
  // A multi-string's old data keeps the zero that ends its last string, so a string appended
  // right after it becomes one more string of the list.
  Preset("List", REG_MULTI_SZ, Bytes("a\0b\0", 5));
  WriteRegistryItem(Log, Entry(vtMultiString, "List", "{olddata}c{break}d"), Progress);
  EXPECT_EQ(Value("List"), (TRawValue{REG_MULTI_SZ, Bytes("a\0b\0c\0d\0", 9)}));
  WriteRegistryItem(Log, Entry(vtMultiString, "NoList", "{olddata}c"), Progress);
  EXPECT_EQ(Value("NoList"), (TRawValue{REG_MULTI_SZ, Bytes("c\0", 3)}));
}

TEST_F(RegistryIni, KeepStringTypeNeedsOldDataAndAnOldStringValue) {
  const struct {
    const char* Data;
    bool Keep;
    DWORD Expected;
  } Cases[] = {
      {"{olddata};x", true, REG_EXPAND_SZ},
      {"{olddata};x", false, REG_SZ},
      {"plain", true, REG_SZ},
  };
  for (const auto& C : Cases) {
    Preset("V", REG_EXPAND_SZ, Bytes("%TEMP%", 7));
    TRegistryItem E = Entry(vtString, "V", C.Data);
    if (C.Keep) E.Options.Include(rgKeepStringType);
    WriteRegistryItem(Log, E, Progress);
    EXPECT_EQ(Value("V").Type, C.Expected) << C.Data << " keep " << C.Keep;
  }
  // An expandable-string entry becomes a plain string when the old value was one.
  Preset("W", REG_SZ, Bytes("old", 4));
  WriteRegistryItem(Log, Entry(vtExpandString, "W", "{olddata}+", {rgKeepStringType}), Progress);
  EXPECT_EQ(Value("W"), (TRawValue{REG_SZ, Bytes("old+", 5)}));
}

TEST_F(RegistryIni, CreateValueIfMissingKeepsAnExistingValueAndStillRecords) {
  Preset("Kept", REG_SZ, Bytes("before", 7));
  WriteRegistryItem(Log, Entry(vtString, "Kept", "after", {rgCreateValueIfMissing, rgUninstallDeleteValue}), Progress);
  WriteRegistryItem(Log, Entry(vtString, "New", "after", {rgCreateValueIfMissing}), Progress);
  EXPECT_EQ(Value("Kept").Data, Bytes("before", 7));
  EXPECT_EQ(Value("New").Data, Bytes("after", 6));
  EXPECT_EQ(Records(), (std::vector<std::string>{"137/2147483649|" + Subkey + "|Kept"}));
}

TEST_F(RegistryIni, DeleteKeyFirstAndDeleteValueFirst) {
  Preset("Old", REG_SZ, Bytes("x", 2));
  Preset("Deep", REG_SZ, Bytes("x", 2), Subkey + "\\Child\\Grandchild");
  // With a value the key is deleted, then made again with only the new value.
  WriteRegistryItem(Log, Entry(vtString, "New", "fresh", {rgDeleteKeyFirst}), Progress);
  EXPECT_FALSE(KeyExists(Subkey + "\\Child"));
  EXPECT_EQ(Value("Old").Data, "<none>");
  EXPECT_EQ(Value("New").Data, Bytes("fresh", 6));
  // Without a value the key is only deleted.
  WriteRegistryItem(Log, Entry(vtNone, "", "", {rgDeleteKeyFirst}), Progress);
  EXPECT_FALSE(KeyExists(Subkey));

  // A value of another type is replaced by the new one.
  Preset("Mixed", REG_BINARY, Bytes("\1\2", 2));
  Preset("Gone", REG_SZ, Bytes("x", 2));
  WriteRegistryItem(Log, Entry(vtString, "Mixed", "text", {rgDeleteValueFirst}), Progress);
  EXPECT_EQ(Value("Mixed"), (TRawValue{REG_SZ, Bytes("text", 5)}));
  WriteRegistryItem(Log, Entry(vtNone, "Gone", "", {rgDeleteValueFirst}), Progress);
  EXPECT_EQ(Value("Gone").Data, "<none>");
  // Deleting in a key that is not there neither fails nor creates it.
  TRegistryItem Missing = Entry(vtNone, "Gone", "", {rgDeleteValueFirst});
  Missing.Subkey = Subkey + "\\Missing";
  WriteRegistryItem(Log, Missing, Progress);
  EXPECT_FALSE(KeyExists(Missing.Subkey));
}

TEST_F(RegistryIni, NoCreateKeyWritesOnlyIntoAnExistingKey) {
  TBoxAnswerer Boxes;
  WriteRegistryItem(Log, Entry(vtString, "V", "x", {rgNoCreateKey, rgUninstallDeleteKey}), Progress);
  WriteRegistryItem(Log, Entry(vtNone, "", "", {rgNoCreateKey}), Progress);
  EXPECT_FALSE(KeyExists(Subkey));
  EXPECT_EQ(Records(), (std::vector<std::string>{"134/2147483649|" + Subkey}));
  Preset("Other", REG_SZ, Bytes("", 1));
  WriteRegistryItem(Log, Entry(vtString, "V", "x", {rgNoCreateKey}), Progress);
  EXPECT_EQ(Value("V").Data, Bytes("x", 2));
  EXPECT_EQ(Boxes.Count(), 0u);
}

TEST_F(RegistryIni, KeyFailuresAskAbortRetryIgnoreUnlessNoError) {
  // A root that is no key: opening fails with another error than "not found".
  TRegistryItem BadRoot = Entry(vtString, "V", "x", {rgNoCreateKey, rgUninstallDeleteValue});
  BadRoot.RootKey = 0x80000007;
  {
    TBoxAnswerer Boxes({IDRETRY, IDIGNORE});
    WriteRegistryItem(Log, BadRoot, Progress);
    ASSERT_EQ(Boxes.Count(), 2u);
    const std::string Expected = "msgErrorRegCreateKey[$80000007|" + Subkey + "|%3].\r\n\r\nmsgEntryAbortRetryIgnore[";
    EXPECT_TRUE(Contains(Boxes.Boxes()[0], Expected));
    EXPECT_EQ(Boxes.Boxes()[0], Boxes.Boxes()[1]);
  }
  // Ignored, the records are still added.
  EXPECT_EQ(Records(), (std::vector<std::string>{"137/2147483655|" + Subkey + "|V"}));

  BadRoot.Options.Include(rgNoError);
  TBoxAnswerer Quiet;
  WriteRegistryItem(Log, BadRoot, Progress);
  EXPECT_EQ(Quiet.Count(), 0u);
  EXPECT_EQ(Log.Count(), 2);
}

TEST_F(RegistryIni, WriteFailuresAskAndAbortEndsTheStep) {
  // A number that is not 4 bytes cannot be a DWORD value.
  const TRegistryItem Bad = Entry(vtDWord, "N", "12345", {rgUninstallDeleteKey});
  {
    TBoxAnswerer Boxes({IDIGNORE});
    WriteRegistryItem(Log, Bad, Progress);
    ASSERT_EQ(Boxes.Count(), 1u);
    EXPECT_TRUE(Contains(Boxes.Boxes()[0], "msgErrorRegWriteKey[HKEY_CURRENT_USER|" + Subkey + "|%3]."));
  }
  EXPECT_EQ(Value("N").Data, "<none>");
  EXPECT_EQ(Log.Count(), 1);
  {
    TBoxAnswerer Boxes({IDABORT});
    EXPECT_THROW(WriteRegistryItem(Log, Bad, Progress), EAbort);
  }
  EXPECT_EQ(Log.Count(), 1);  // no records after an abort
  TRegistryItem Quiet = Bad;
  Quiet.Options.Include(rgNoError);
  TBoxAnswerer None;
  WriteRegistryItem(Log, Quiet, Progress);
  EXPECT_EQ(None.Count(), 0u);
}

TEST_F(RegistryIni, InvalidKeyNameUnderLocalMachineIsReported) {
  TRegistryItem E = Entry(vtString, "V", "x");
  E.RootKey = 0x80000002;
  E.Subkey = "Software\\CwTest\\" + std::string(300, 'k');
  TBoxAnswerer Boxes({IDIGNORE});
  WriteRegistryItem(Log, E, Progress);
  ASSERT_EQ(Boxes.Count(), 1u);
  EXPECT_TRUE(Contains(Boxes.Boxes()[0], "msgErrorRegCreateKey[HKEY_LOCAL_MACHINE|Software\\CwTest\\kkk"));
}

TEST_F(RegistryIni, UninstallRecordsInTheirOrder) {
  WriteRegistryItem(Log, Entry(vtString, "V", "x",
                               {rgUninstallClearValue, rgUninstallDeleteValue, rgUninstallDeleteEmptyKey,
                                rgUninstallDeleteKey}), Progress);
  const std::string Root = "/2147483649|" + Subkey;
  EXPECT_EQ(Records(), (std::vector<std::string>{"134" + Root, "136" + Root, "137" + Root + "|V", "135" + Root + "|V"}));
}

TEST_F(RegistryIni, StepFiltersEntriesAndAdvancesTheGauge) {
  TRegistryItem Chosen = Entry(vtString, "Chosen", "1");
  Chosen.Components = "main";
  TRegistryItem Other = Entry(vtString, "Other", "1");
  Other.Components = "extra";
  SetupData.ItemLists.Registry = {Chosen, Other};
  Choices.Components = {"MAIN"};
  Progress.ResetGauge(5000);
  WriteRegistryItems(Log, Choices, Progress);
  EXPECT_EQ(Value("Chosen").Data, Bytes("1", 2));
  EXPECT_EQ(Value("Other").Data, "<none>");
  EXPECT_EQ(Progress.Gauge().Position, 1000);
}

// ---- INI entries ----

class IniEntries : public RegistryIni {
protected:
  // Hides the registry version of Entry in the base class, so tests of this fixture get INI
  // entries by this name. An empty File stands for the fixture's own file.
  TIniItem Entry(const std::string& Key, const std::string& Value, std::initializer_list<TIniFlag> Options = {},
                 const std::string& File = "") const {
    TIniItem E;
    E.Filename = File.empty() ? Ini : File;
    E.Section = "Settings";
    E.KeyName = Key;
    E.Value = Value;
    for (TIniFlag F : Options) E.Options.Include(F);
    return E;
  }
  // The default text tells a missing key from one with an empty value, which reads as "".
  std::string Read(const std::string& Key) const { return GetIniString("Settings", Key, "<none>", Ini); }

  // Can be set from Dir here, since the base class and its members are constructed before the
  // members of this class.
  const std::string Ini = Dir.File("app.ini");
};

TEST_F(IniEntries, ValuesAreWrittenWithConstantsExpanded) {
  WriteIniItem(Log, Entry("Path", "{app}\\data", {ieHasValue}), Progress);
  WriteIniItem(Log, Entry("Empty", "", {ieHasValue}), Progress);
  WriteIniItem(Log, Entry("NoValue", "ignored"), Progress);
  EXPECT_EQ(Read("Path"), Choices.Dir + "\\data");
  EXPECT_EQ(Read("Empty"), "");
  EXPECT_TRUE(IniKeyExists("Settings", "Empty", Ini));
  EXPECT_FALSE(IniKeyExists("Settings", "NoValue", Ini));
  // The file name has its constants expanded too.
  WriteIniItem(Log, Entry("K", "v", {ieHasValue}, "{app}.ini"), Progress);
  EXPECT_EQ(GetIniString("Settings", "K", "", Choices.Dir + ".ini"), "v");
  EXPECT_TRUE(Log.Entries().empty());
}

TEST_F(IniEntries, CreateKeyIfMissingKeepsAnExistingKeyAndStillRecords) {
  SetIniString("Settings", "Kept", "before", Ini);
  WriteIniItem(Log, Entry("Kept", "after", {ieHasValue, ieCreateKeyIfMissing, ieUninstallDeleteKey}), Progress);
  WriteIniItem(Log, Entry("New", "after", {ieHasValue, ieCreateKeyIfMissing}), Progress);
  EXPECT_EQ(Read("Kept"), "before");
  EXPECT_EQ(Read("New"), "after");
  EXPECT_EQ(Records(), (std::vector<std::string>{"132/0|" + Ini + "|Settings|Kept"}));
}

// The records of the entry that created the file carry the mark that deletes it once empty.
TEST_F(IniEntries, UninstallRecordsInTheirOrderAndEmptyKeyOnlyForSections) {
  const std::initializer_list<TIniFlag> All = {ieUninstallDeleteKey, ieUninstallDeleteEmptySection,
                                               ieUninstallDeleteSection, ieHasValue};
  WriteIniItem(Log, Entry("K", "v", All), Progress);
  WriteIniItem(Log, Entry("", "v", All), Progress);
  const std::string S = "|" + Ini + "|Settings";
  EXPECT_EQ(Records(), (std::vector<std::string>{"133/2" + S, "133/3" + S, "132/2" + S + "|K", "133/0" + S, "133/1" + S}));
  EXPECT_EQ(Read("K"), "v");
}

TEST_F(IniEntries, FailedWriteAsksAndIgnoreStillRecords) {
  const std::string Unreachable = Dir.File("missing\\dir\\app.ini");
  const TIniItem E = Entry("K", "v", {ieHasValue, ieUninstallDeleteSection}, Unreachable);
  {
    TBoxAnswerer Boxes({IDRETRY, IDIGNORE});
    WriteIniItem(Log, E, Progress);
    ASSERT_EQ(Boxes.Count(), 2u);
    EXPECT_TRUE(Contains(Boxes.Boxes()[0], "msgErrorIniEntry[" + Unreachable + "|%2|%3]\r\n\r\nmsgEntryAbortRetryIgnore["));
  }
  // Recorded before the write, as the file the entry would make: a run killed during the write
  // leaves the file recorded, and the undo of a file that is not there does nothing.
  EXPECT_EQ(Records(), (std::vector<std::string>{"133/2|" + Unreachable + "|Settings"}));
  TBoxAnswerer Abort({IDABORT});
  EXPECT_THROW(WriteIniItem(Log, E, Progress), EAbort);
  EXPECT_EQ(Log.Count(), 2);
}

TEST_F(IniEntries, StepFiltersEntriesAndAdvancesTheGauge) {
  TIniItem Chosen = Entry("Chosen", "1", {ieHasValue});
  Chosen.Tasks = "ini";
  TIniItem Other = Entry("Other", "1", {ieHasValue});
  Other.Tasks = "other";
  SetupData.ItemLists.Ini = {Chosen, Other};
  Choices.Tasks = {"ini"};
  Progress.ResetGauge(5000);
  WriteIniItems(Log, Choices, Progress);
  EXPECT_EQ(Read("Chosen"), "1");
  EXPECT_EQ(Read("Other"), "<none>");
  EXPECT_EQ(Progress.Gauge().Position, 1000);
}

// ---- both steps in the install driver ----

class TRecordingDisplay : public TInstallUI {
public:
  // Cuts the arguments off the test message, so "msgStatusX[...]" is kept as "msgStatusX". A text
  // without a bracket is kept whole, since the search then gives npos.
  void ShowStatus(const std::string& Text) override { Statuses.push_back(Text.substr(0, Text.find('['))); }
  void ShowFilename(const std::string&) override {}
  void ShowProgress(int64_t Value, int64_t Maximum) override {
    Position = Value;
    this->Maximum = Maximum;
  }
  std::vector<std::string> Statuses;
  int64_t Position = 0, Maximum = 0;
};

TEST_F(IniEntries, DriverWritesIniThenRegistryEntriesEachWithItsStatus) {
  SetupData.ItemLists.Ini = {Entry("Home", "{app}", {ieHasValue}, "{app}\\app.ini")};
  TRegistryItem Value;
  Value.RootKey = HKCU;
  Value.Subkey = Subkey;
  Value.ValueName = "Home";
  Value.ValueData = "{app}";
  Value.Typ = vtString;
  SetupData.ItemLists.Registry = {Value};
  TRecordingDisplay Display;
  Progress.SetDisplay(&Display);
  RunInstallation(Facts, Outcome, Choices, Progress);
  EXPECT_EQ(GetIniString("Settings", "Home", "", Choices.Dir + "\\app.ini"), Choices.Dir);
  EXPECT_EQ(RegString(HKEY_CURRENT_USER, Subkey, "Home"), Choices.Dir);
  const auto& S = Display.Statuses;
  const auto Ini = std::find(S.begin(), S.end(), "msgStatusCreateIniEntries");
  ASSERT_NE(Ini, S.end());
  ASSERT_NE(Ini + 1, S.end());
  EXPECT_EQ(Ini[1], "msgStatusCreateRegistryEntries");
  EXPECT_EQ(Display.Maximum, 2000);
  EXPECT_EQ(Display.Position, 2000);
}

}  // namespace
}  // namespace cw::test
