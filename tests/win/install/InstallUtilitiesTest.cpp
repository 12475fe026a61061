// The install utilities against the real machine: unique names, replacement at restart on NT and
// on the Windows 95 family, tree deletion, shared counters, registration of servers and type
// libraries now and after a restart, mutexes, .pif files, versions and times.
// Resource lock: pending_renames
#include "install/win/FileDeletion.h"
#include "install/win/Mutexes.h"
#include "install/win/PifFile.h"
#include "install/win/RandomNames.h"
#include "install/win/Restart.h"
#include "install/win/SystemNames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "EngineTestSupport.h"
#include "base/Exceptions.h"
#include "common/RunState.h"
#include "common/win/FileSystem.h"
#include "common/win/WindowsVersion.h"
#include "install/win/FileInfo.h"
#include "install/win/Registration.h"
#include "install/win/SharedFiles.h"
#include "install/win/TempFiles.h"

namespace cw::test {
namespace {

TEST(UniqueNames, UniqueNamesUseFiveBase32Digits) {
  EXPECT_TRUE(std::regex_match(GenerateUniqueName("C:\\", ".tmp"), std::regex(R"(C:\\cw-[0-9A-V]{5}\.tmp)")));
  TTempDir Dir;
  const std::string A = GenerateUniqueName(Dir.Path, ".tmp");
  WriteFileBytes(A, "x", 1);
  for (int I = 0; I < 50; ++I) EXPECT_NE(A, GenerateUniqueName(Dir.Path, ".tmp"));
}

TEST(UniqueNames, CopiesToAUniqueNameSkipWhateverIsPlantedAtAName) {
  TTempDir Dir;
  Dir.Write("source.exe", "the program");
  // The first names after the start: a file, a directory, a read-only file.
  Dir.Write("cw-00001.exe", "planted");
  CreateDirectoryA(Dir.File("cw-00002.exe").c_str(), nullptr);
  Dir.Write("cw-00003.exe", "planted too");
  SetFileAttributesA(Dir.File("cw-00003.exe").c_str(), FILE_ATTRIBUTE_READONLY);
  const auto FromZero = [](uint32_t) { return 0u; };
  EXPECT_EQ(Dir.File("cw-00004.exe"), CopyToUniqueName(Dir.File("source.exe"), Dir.Path, ".exe", FromZero));
  EXPECT_EQ("the program", ReadFileText(Dir.File("cw-00004.exe")));
  EXPECT_EQ("planted", ReadFileText(Dir.File("cw-00001.exe")));
  EXPECT_EQ("planted too", ReadFileText(Dir.File("cw-00003.exe")));
  SetFileAttributesA(Dir.File("cw-00003.exe").c_str(), FILE_ATTRIBUTE_NORMAL);
  // A source that cannot be read is an error, not a search through every name.
  EXPECT_THROW(CopyToUniqueName(Dir.File("missing.exe"), Dir.Path, ".exe", FromZero), Exception);
}

// ---- replacement at restart ----

TEST(RestartReplace, RestartReplaceOnNTIsADelayedMove) {
  ASSERT_TRUE(Platform.OnNTPlatform);
  TTempDir Dir;
  Dir.Write("new.tmp", "new");
  Dir.Write("app.dll", "old");
  Dir.Write("gone.tmp", "x");
  RestartReplace(Dir.File("new.tmp"), Dir.File("app.dll"));
  RestartReplace(Dir.File("gone.tmp"), "");
  EXPECT_TRUE(PendingRenameListed(Dir.File("new.tmp"), Dir.File("app.dll")));
  EXPECT_TRUE(PendingRenameListed(Dir.File("gone.tmp"), ""));
  ForgetPendingRenames(Dir.Path);
  // Nothing has moved yet.
  EXPECT_EQ("old", ReadFileText(Dir.File("app.dll")));
}

TEST(RestartReplace, RestartReplaceOnNTReportsTheFailingCall) {
  try {
    RestartReplace("Q:\\no\\such\\dir\\x.tmp", "Q:\\no\\such\\dir\\x.dll");
    ForgetPendingRenames("Q:\\no\\such");
  } catch (const Exception& E) {
    EXPECT_TRUE(Contains(E.what(), "msgErrorFunctionFailed[MoveFileEx|"));
  }
}

// Runs in a copy of this program that Wine presents as Windows 98 (see the test below).
TEST(Win98Child, RestartReplaceThroughWinInit) {
  const char* Dir = std::getenv("CW_WIN98_DIR");
  if (!Dir) GTEST_SKIP() << "only run by RestartReplaceOnWindows98UsesWinInit";
  DetectWindowsVersion();
  ASSERT_FALSE(Platform.OnNTPlatform);
  const std::string WinInit = PathCombine(Dir, "WININIT.INI");
  RestartReplace(PathCombine(Dir, "first.tmp"), PathCombine(Dir, "first.dll"), Dir);
  CopyFileA(WinInit.c_str(), PathCombine(Dir, "result1.ini").c_str(), FALSE);
  const std::string Existing = "[rename]\r\nA=B\r\n[other]\r\nx=1\r\n";
  WriteFileBytes(WinInit, Existing.data(), Existing.size());
  RestartReplace(PathCombine(Dir, "second.tmp"), PathCombine(Dir, "second.dll"), Dir);
  CopyFileA(WinInit.c_str(), PathCombine(Dir, "result2.ini").c_str(), FALSE);
  DeleteFileA(WinInit.c_str());
  RestartReplace(PathCombine(Dir, "third.tmp"), "", Dir);
  CopyFileA(WinInit.c_str(), PathCombine(Dir, "result3.ini").c_str(), FALSE);
}

TEST(RestartReplace, RestartReplaceOnWindows98UsesWinInit) {
  TTempDir Dir;
  for (const char* Name : {"first.tmp", "first.dll", "second.tmp", "second.dll", "third.tmp"}) Dir.Write(Name, "x");
  char Self[MAX_PATH];
  GetModuleFileNameA(nullptr, Self, sizeof Self);
  const std::string ExeName = "cwtest98_" + UniqueSuffix() + ".exe";
  const std::string Copy = Dir.File(ExeName);
  ASSERT_TRUE(CopyFileA(Self, Copy.c_str(), FALSE));
  const std::string AppKey = "Software\\Wine\\AppDefaults\\" + ExeName;
  {
    TRegKey Key;
    RegCreateKeyExA(HKEY_CURRENT_USER, AppKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, Key.Receive(), nullptr);
    RegSetValueExA(Key.Get(), "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>("win98"), 6);
  }
  SetEnvironmentVariableA("CW_WIN98_DIR", Dir.Path.c_str());
  std::string CommandLine = "\"" + Copy + "\" --gtest_filter=Win98Child.*";
  STARTUPINFOA Startup{};
  Startup.cb = sizeof Startup;
  PROCESS_INFORMATION Process{};
  ASSERT_TRUE(CreateProcessA(nullptr, CommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Startup, &Process));
  WaitForSingleObject(Process.hProcess, 60000);
  DWORD ExitCode = 99;
  GetExitCodeProcess(Process.hProcess, &ExitCode);
  CloseHandle(Process.hThread);
  CloseHandle(Process.hProcess);
  SetEnvironmentVariableA("CW_WIN98_DIR", nullptr);
  RegDeleteKeyA(HKEY_CURRENT_USER, AppKey.c_str());
  ASSERT_EQ(0u, ExitCode);

  auto Short = [&](const char* Name) { return GetShortName(Dir.File(Name)); };
  EXPECT_EQ("[rename]\r\n" + Short("first.dll") + "=" + Short("first.tmp") + "\r\n", ReadFileText(Dir.File("result1.ini")));
  EXPECT_EQ("[rename]\r\nA=B\r\n" + Short("second.dll") + "=" + Short("second.tmp") + "\r\n[other]\r\nx=1\r\n",
            ReadFileText(Dir.File("result2.ini")));
  EXPECT_EQ("[rename]\r\nNUL=" + Short("third.tmp") + "\r\n", ReadFileText(Dir.File("result3.ini")));
  // Only WININIT.INI and the results are left: the rewrite's own files are gone.
  WIN32_FIND_DATAA Found;
  TFindHandle Find(FindFirstFileA(Dir.File("cw-*").c_str(), &Found));
  EXPECT_FALSE(Find.Valid());
}

// ---- deleting ----

TEST(FileDeletion, DelayDeleteFileStopsOnceTheFileIsGone) {
  TTempDir Dir;
  Dir.Write("a.txt", "x");
  DelayDeleteFile(Dir.File("a.txt"), 3);
  EXPECT_FALSE(Exists(Dir.File("a.txt")));
  const DWORD Start = GetTickCount();
  DelayDeleteFile(Dir.File("missing.txt"), 4);
  EXPECT_LT(GetTickCount() - Start, 200u);
}

TEST(FileDeletion, DelTreeDeletesReadOnlyFilesAndReportsDirectoriesLeft) {
  TTempDir Dir;
  const std::string Root = Dir.File("tree");
  CreateDirectoryA(Root.c_str(), nullptr);
  CreateDirectoryA((Root + "\\sub").c_str(), nullptr);
  WriteFileBytes(Root + "\\ro.txt", "x", 1);
  SetFileAttributesA((Root + "\\ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  WriteFileBytes(Root + "\\sub\\deep.txt", "x", 1);

  EXPECT_FALSE(DelTree(Root, true, true, false));
  EXPECT_FALSE(Exists(Root + "\\ro.txt"));
  EXPECT_TRUE(Exists(Root + "\\sub\\deep.txt"));

  std::vector<std::string> Removed;
  EXPECT_TRUE(DelTree(Root, true, true, true, [&](const std::string& D) {
    Removed.push_back(D);
    return RemoveDirectoryA(D.c_str()) != FALSE;
  }));
  EXPECT_FALSE(Exists(Root));
  EXPECT_EQ((std::vector<std::string>{Root + "\\sub", Root}), Removed);
}

TEST(FileDeletion, DelTreeWithAPatternDeletesOnlyWhatMatches) {
  TTempDir Dir;
  Dir.Write("a.log", "x");
  Dir.Write("b.log", "x");
  Dir.Write("keep.txt", "x");
  EXPECT_TRUE(DelTree(Dir.File("*.log"), false, true, false));
  EXPECT_FALSE(Exists(Dir.File("a.log")));
  EXPECT_FALSE(Exists(Dir.File("b.log")));
  EXPECT_TRUE(Exists(Dir.File("keep.txt")));
  // "Directory if empty" leaves a directory that is not.
  EXPECT_FALSE(DelTree(Dir.Path, true, false, false));
  EXPECT_TRUE(Exists(Dir.File("keep.txt")));
}

// ---- shared counters ----

class SharedCounters : public ::testing::Test {
protected:
  void TearDown() override {
    TRegKey Key;
    RegOpenKeyExA(HKEY_LOCAL_MACHINE, SharedKey, 0, KEY_SET_VALUE, Key.Receive());
    RegDeleteValueA(Key.Get(), File.c_str());
  }
  void Set(DWORD Type, const void* Data, DWORD Size) {
    TRegKey Key;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, SharedKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, Key.Receive(), nullptr);
    RegSetValueExA(Key.Get(), File.c_str(), 0, Type, static_cast<const BYTE*>(Data), Size);
  }
  // "<type>:<value>", or "none".
  std::string Get() {
    TRegKey Key;
    RegOpenKeyExA(HKEY_LOCAL_MACHINE, SharedKey, 0, KEY_QUERY_VALUE, Key.Receive());
    BYTE Data[64];
    DWORD Size = sizeof Data, Type = 0;
    if (RegQueryValueExA(Key.Get(), File.c_str(), nullptr, &Type, Data, &Size) != ERROR_SUCCESS) return "none";
    if (Type == REG_SZ) return "sz:" + std::string(reinterpret_cast<char*>(Data));
    return std::to_string(Type) + ":" + std::to_string(*reinterpret_cast<DWORD*>(Data));
  }
  const char* const SharedKey = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
  const std::string File = "C:\\cwtest\\" + UniqueSuffix() + "\\shared.dll";
};

TEST_F(SharedCounters, IncrementStartsAtOneOrTwo) {
  IncrementSharedCount(File, false);
  EXPECT_EQ("4:1", Get());
  TearDown();
  IncrementSharedCount(File, true);
  EXPECT_EQ("4:2", Get());
  IncrementSharedCount(File, true);
  EXPECT_EQ("4:3", Get());
}

TEST_F(SharedCounters, TextAndBinaryCountersKeepTheirType) {
  Set(REG_SZ, "3", 2);
  IncrementSharedCount(File, true);
  EXPECT_EQ("sz:4", Get());
  const BYTE Two[2] = {5, 0};
  Set(REG_BINARY, Two, 2);
  IncrementSharedCount(File, false);
  EXPECT_EQ("3:6", Get());
}

TEST_F(SharedCounters, DecrementDeletesTheLastUseAndTreatsJunkAsTwo) {
  EXPECT_FALSE(DecrementSharedCount(File));
  EXPECT_EQ("none", Get());
  const DWORD One = 1;
  Set(REG_DWORD, &One, 4);
  EXPECT_TRUE(DecrementSharedCount(File));
  EXPECT_EQ("none", Get());
  const BYTE Junk[6] = {1, 2, 3, 4, 5, 6};
  Set(REG_BINARY, Junk, 6);
  EXPECT_FALSE(DecrementSharedCount(File));
  EXPECT_EQ("4:1", Get());
}

// ---- registration ----

class Registration : public ::testing::Test {
protected:
  TInstallProgress Progress;
  void SetUp() override {
    SetEnvironmentVariableA("CW_FIXTURE_LOG", Dir.File("calls.log").c_str());
    CopyFixture("cwfix_server.dll", Server);
    CopyFixture("cwfix_noexport.dll", NoExport);
    CopyFixture("cwfix_lib.tlb", TypeLib);
  }
  void TearDown() override {
    SetEnvironmentVariableA("CW_FIXTURE_LOG", nullptr);
    SetEnvironmentVariableA("CW_FIXTURE_FAIL", nullptr);
  }
  std::string Calls() { return ReadFileText(Dir.File("calls.log")); }

  TTempDir Dir;
  const std::string Server = Dir.File("server.dll"), NoExport = Dir.File("noexport.dll"), TypeLib = Dir.File("lib.tlb");
};

TEST_F(Registration, RegistersAndUnregistersAServer) {
  CallRegisterServer(Progress, Server, false);
  EXPECT_TRUE(CallUnregisterServer(Server));
  EXPECT_EQ("register " + Server + "\nunregister " + Server + "\n", Calls());
  EXPECT_FALSE(CallUnregisterServer(NoExport));
  EXPECT_FALSE(CallUnregisterServer(Dir.File("missing.dll")));
}

TEST_F(Registration, FailuresAskAbortRetryIgnore) {
  SetEnvironmentVariableA("CW_FIXTURE_FAIL", "1");
  {
    TBoxAnswerer Answers({IDRETRY, IDIGNORE});
    CallRegisterServer(Progress, Server, false);
    const auto Boxes = Answers.Boxes();
    ASSERT_EQ(2u, Boxes.size());
    EXPECT_TRUE(Contains(Boxes[0], Server + "\r\n\r\nmsgErrorRegisterServer[msgErrorFunctionFailed[DllRegisterServer|0x80004005|"));
    EXPECT_TRUE(Contains(Boxes[0], "\r\n\r\nmsgFileAbortRetryIgnore2"));
  }
  EXPECT_EQ("register " + Server + "\nregister " + Server + "\n", Calls());
  {
    TBoxAnswerer Answers({IDIGNORE, IDIGNORE});
    CallRegisterServer(Progress, NoExport, false);
    CallRegisterServer(Progress, Dir.File("missing.dll"), false);
    const auto Boxes = Answers.Boxes();
    ASSERT_EQ(2u, Boxes.size());
    EXPECT_TRUE(Contains(Boxes[0], "msgErrorRegisterServer[msgErrorRegisterServerMissingExport"));
    EXPECT_TRUE(Contains(Boxes[1], "msgErrorRegisterServer[msgErrorFunctionFailedWithMessage[LoadLibrary|126|"));
  }
  {
    TBoxAnswerer Answers({IDABORT});
    EXPECT_THROW(CallRegisterServer(Progress, Server, false), EAbort);
  }
  TBoxAnswerer None;
  CallRegisterServer(Progress, Server, true);
  EXPECT_EQ(0u, None.Count());
}

bool TypeLibRegistered() {
  TRegKey Key;
  return RegOpenKeyExA(HKEY_CLASSES_ROOT, "TypeLib\\{5B0C3E6A-1D2F-4E55-9A61-7C2B3D4E5F60}\\1.2", 0, KEY_QUERY_VALUE,
                       Key.Receive()) == ERROR_SUCCESS;
}

TEST_F(Registration, RegistersAndUnregistersATypeLibrary) {
  RegisterTypeLibrary(TypeLib);
  EXPECT_TRUE(TypeLibRegistered());
  EXPECT_TRUE(UnregisterTypeLibrary(TypeLib));
  EXPECT_FALSE(TypeLibRegistered());
  EXPECT_FALSE(UnregisterTypeLibrary(Server));

  Dir.Write("bad.tlb", "not a type library at all");
  try {
    RegisterTypeLibrary(Dir.File("bad.tlb"));
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_TRUE(Contains(E.what(), "msgErrorFunctionFailed[LoadTypeLib|0x"));
  }
}

TEST_F(Registration, RegisterFilesNowInOrderWithQuietFailures) {
  Dir.Write("bad.tlb", "junk");
  TBoxAnswerer None;
  RegisterFiles({{Server, false, false}, {TypeLib, true, false}, {Dir.File("bad.tlb"), true, true}}, "", false, Progress);
  EXPECT_EQ(0u, None.Count());
  EXPECT_EQ("register " + Server + "\n", Calls());
  EXPECT_TRUE(TypeLibRegistered());
  UnregisterTypeLibrary(TypeLib);
}

TEST_F(Registration, RegisterFilesAfterRestartWritesTheListAndRunOnce) {
  constexpr bool RestartNeeded = true;
  const char* const RunOnce = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
  int Free = 1;
  auto Name = [](int N) {
    char Text[40];
    std::snprintf(Text, sizeof Text, "CobaltwiseRegFile.%.10d", N);
    return std::string(Text);
  };
  while (RegString(HKEY_LOCAL_MACHINE, RunOnce, Name(Free)) != "<none>") ++Free;

  const std::string Registrar = Dir.File("cw-REG01.exe"), Spaced = Dir.File("with space\\cw-REG02.exe");
  CreateDirectoryA(Dir.File("with space").c_str(), nullptr);
  RegisterFiles({{Server, false, false}, {TypeLib, true, false}}, Registrar, RestartNeeded, Progress);
  RegisterFiles({{Server, false, false}}, Spaced, RestartNeeded, Progress);
  EXPECT_EQ("<missing>", ReadFileText(Dir.File("calls.log")));  // nothing registered now
  EXPECT_EQ("* List of files to be registered on the next reboot. DO NOT EDIT! *\r\n\r\n[s]" + Server + "\r\n[t]" +
                TypeLib + "\r\n",
            ReadFileText(Dir.File("cw-REG01.lst")));
  EXPECT_EQ(Registrar + " /REG", RegString(HKEY_LOCAL_MACHINE, RunOnce, Name(Free)));
  EXPECT_EQ("\"" + Spaced + "\" /REG", RegString(HKEY_LOCAL_MACHINE, RunOnce, Name(Free + 1)));
  TRegKey Key;
  RegOpenKeyExA(HKEY_LOCAL_MACHINE, RunOnce, 0, KEY_SET_VALUE, Key.Receive());
  RegDeleteValueA(Key.Get(), Name(Free).c_str());
  RegDeleteValueA(Key.Get(), Name(Free + 1).c_str());

  try {
    RegisterFiles({{Server, false, false}}, "", RestartNeeded, Progress);
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_TRUE(Contains(E.what(), "msgErrorInternal[R100"));
  }
}

// ---- small queries ----

TEST(Mutexes, MutexesAreFoundByName) {
  const std::string Name = "cwtest_mutex_" + UniqueSuffix();
  TKernelHandle Mutex(CreateMutexA(nullptr, FALSE, Name.c_str()));
  EXPECT_TRUE(CheckForMutexes("cwtest_absent_1, " + Name));
  EXPECT_TRUE(CheckForMutexes(" " + Name + " ,"));
  EXPECT_FALSE(CheckForMutexes("cwtest_absent_1,cwtest_absent_2"));
  EXPECT_FALSE(CheckForMutexes(""));
}

TEST(PifFile, PifFilesGetTheirCloseOnExitBit) {
  TTempDir Dir;
  std::vector<uint8_t> Bytes(368, 0);
  WriteFileBytes(Dir.File("short.pif"), Bytes.data(), Bytes.size());
  EXPECT_FALSE(ModifyPifFile(Dir.File("short.pif"), true));
  EXPECT_EQ(std::string(368, '\0'), ReadFileText(Dir.File("short.pif")));

  Bytes.push_back(0);
  Bytes[99] = 0x01;
  WriteFileBytes(Dir.File("app.pif"), Bytes.data(), Bytes.size());
  EXPECT_TRUE(ModifyPifFile(Dir.File("app.pif"), true));
  EXPECT_EQ('\x11', ReadFileText(Dir.File("app.pif"))[99]);
  EXPECT_TRUE(ModifyPifFile(Dir.File("app.pif"), true));
  EXPECT_EQ('\x11', ReadFileText(Dir.File("app.pif"))[99]);
  EXPECT_TRUE(ModifyPifFile(Dir.File("app.pif"), false));
  EXPECT_EQ('\x01', ReadFileText(Dir.File("app.pif"))[99]);
  EXPECT_FALSE(ModifyPifFile(Dir.File("missing.pif"), true));
}

TEST(FileInfo, VersionsAndTimesOfFiles) {
  uint32_t MS = 0, LS = 0;
  EXPECT_TRUE(GetVersionNumbers(Fixture("cwfix_v2.exe"), MS, LS));
  EXPECT_EQ(0x00020000u, MS);
  EXPECT_EQ(0u, LS);
  EXPECT_FALSE(GetVersionNumbers(Fixture("cwfix_noversion.exe"), MS, LS));

  TTempDir Dir;
  Dir.Write("a.txt", "x");
  SetLastWriteTime(Dir.File("a.txt"), 130000000000000000ULL);
  uint64_t Time = 1;
  EXPECT_TRUE(GetFileDateTime(Dir.File("a.txt"), Time));
  EXPECT_EQ(UtcToLocal(130000000000000000ULL), Time);
  EXPECT_TRUE(GetFileDateTime(Dir.File("a.txt"), Time, false));
  EXPECT_EQ(130000000000000000ULL, Time);
  EXPECT_FALSE(GetFileDateTime(Dir.Path, Time));
  EXPECT_FALSE(GetFileDateTime(Dir.File("missing"), Time));
  EXPECT_EQ(0u, Time);
}

TEST(SystemNames, ComputerAndUserNames) {
  EXPECT_FALSE(GetComputerNameString().empty());
  EXPECT_FALSE(GetUserNameString().empty());
}

}  // namespace
}  // namespace cw::test
