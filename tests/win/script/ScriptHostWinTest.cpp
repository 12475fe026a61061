// The script host inside the Windows program: the support functions on real files, INI files,
// the registry and DLLs, the guard for the setup program's own file, and the line callback
// letting window messages through while a script runs.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/RunState.h"
#include "common/TestSupport.h"
#include "common/win/WinConstantHost.h"
#include "common/win/WindowsVersion.h"
#include "forms/Application.h"
#include "script/ScriptHost.h"
#include "script/win/ScriptHostWin.h"

namespace cw {
namespace {

class ScriptHostWin : public ::testing::Test {
protected:
  void SetUp() override {
    DetectWindowsVersion();
    InitCommonFunctions();
    InstallScriptHost(Facts);
    // Errors are collected instead of shown, so a failing test cannot wait for a click.
    SetScriptHostServices({[this](const std::string& Text) { Shown.push_back(Text); },
                           [] { Application.ProcessMessages(); }, {}, {}, {}});
  }
  void TearDown() override { StopScript(); }

  // The run's facts the support functions read.
  TRunFacts Facts;

  // Compiles Body as the function "function Probe: String;" and returns its result.
  std::string Probe(const std::string& Declarations, const std::string& Body) {
    StartScript(Declarations + "\nfunction Probe: String;\n" + Body + "\n");
    EXPECT_TRUE(ScriptReady()) << (Shown.empty() ? "" : Shown[0]);
    return CallScriptString("Probe", {}, true, "<default>");
  }

  // A Pascal string literal of S.
  static std::string Quoted(const std::string& S) { return "'" + S + "'"; }

  test::TTempDir Temp;
  std::vector<std::string> Shown;
};

TEST_F(ScriptHostWin, FilesIniAndSearch) {
  Temp.Write("a.txt", "x");
  const std::string Ini = Quoted(Temp.File("s.ini"));
  const std::string Result = Probe("", R"(
var S, N: String;
begin
  Result := '';
  if FileExists()" + Quoted(Temp.File("a.txt")) + R"() then Result := Result + 'file ';
  if not FileExists()" + Quoted(Temp.Path) + R"() and DirExists()" + Quoted(Temp.Path) + R"() then Result := Result + 'dir ';
  SetIniString('Sec', 'Key', 'Value', )" + Ini + R"();
  SetIniInt('Sec', 'Num', 42, )" + Ini + R"();
  Result := Result + GetIniString('Sec', 'Key', '', )" + Ini + R"() + IntToStr(GetIniInt('Sec', 'Num', 0, 0, 0, )" + Ini + R"()) + ' ';
  ForceDirectories()" + Quoted(Temp.File("x\\y\\z\\")) + R"();
  if DirExists()" + Quoted(Temp.File("x\\y\\z")) + R"() then Result := Result + 'forced ';
  Result := Result + '[' + FindNext + ']';
  N := FindFirst()" + Quoted(Temp.File("*.txt")) + R"();
  S := FindNext;
  Result := Result + N + '[' + S + ']';
  Result := Result + ExtractFileName(FileSearch('a.txt', 'Q:\none;;' + )" + Quoted(Temp.Path) + R"());
end;
)");
  EXPECT_EQ(Result, "file dir Value42 forced []a.txt[]a.txt");
  EXPECT_TRUE(Shown.empty()) << Shown[0];
}

TEST_F(ScriptHostWin, SetupProgramFileIsRefused) {
  Temp.Write("setup.exe", "MZ");
  Facts.Start.SetupProgramFile = Temp.File("SETUP.EXE");  // another letter case: still the same file
  const std::string Copy = Quoted(Temp.File("copy.exe"));
  const std::string Result = Probe("", R"(
var Code: Integer;
begin
  Result := '';
  if not FileCopy()" + Quoted(Temp.File("setup.exe")) + ", " + Copy + R"(, False) then Result := Result + 'nocopy ';
  if not RenameFile()" + Quoted(Temp.File("setup.exe")) + ", " + Copy + R"() then Result := Result + 'norename ';
  Code := 0;
  if not InstExec()" + Quoted(Temp.File("Setup.exe")) + R"(, '', '', True, False, SW_SHOWNORMAL, Code) then
    Result := Result + 'noexec' + IntToStr(Code);
end;
)");
  EXPECT_EQ(Result, "nocopy norename noexec5");
  EXPECT_FALSE(FileExistsNotDir(Temp.File("copy.exe")));
}

TEST_F(ScriptHostWin, RegistryVersionsAndDllCalls) {
  Temp.Write("plain.txt", "no version here");
  test::TTestKey Key;
  Key.SetString("Text", "hello");
  const std::string Result = Probe("", R"(
var S, V, A, B: String; H, R: Longint; Code: Integer;
begin
  S := 'kept';
  if not RegQueryStringValue(HKEY_CURRENT_USER, 'Software\CobaltwiseTests\NoSuchKey', 'Text', S) then
    Result := S;
  if RegQueryStringValue(HKCU, )" + Quoted(Key.Name) + R"(, 'Text', S) then Result := Result + ' ' + S;
  V := 'unchanged';
  if not GetVersionNumbersString()" + Quoted(Temp.File("plain.txt")) + R"(, V) then Result := Result + ' ' + V;
  H := LoadDLL('kernel32.dll', Code);
  A := 'same';
  B := 'same';
  if CallDLLProc(H, 'lstrcmpA', CastStringToInteger(A), CastStringToInteger(B), R) then
    Result := Result + ' cmp' + IntToStr(R);
  if not CallDLLProc(H, 'NoSuchExport', 0, 0, R) then Result := Result + ' noproc';
  Result := Result + ' ' + CastIntegerToString(CastStringToInteger(A)) + '|' + CastIntegerToString(0) + '|';
end;
)");
  EXPECT_EQ(Result, "kept hello unchanged cmp0 noproc same||");
  EXPECT_TRUE(Shown.empty()) << Shown[0];
}

// A window whose title changes when it receives the posted message: the script sees the new
// title only when the line callback has let the message through.
LRESULT CALLBACK TitleOnMessage(HWND Window, UINT Msg, WPARAM W, LPARAM L) {
  if (Msg == WM_APP + 7) SetWindowTextA(Window, "cw script pumped");
  return DefWindowProcA(Window, Msg, W, L);
}

TEST_F(ScriptHostWin, LineCallbackDispatchesWaitingMessages) {
  WNDCLASSA Class = {};
  Class.lpfnWndProc = TitleOnMessage;
  Class.hInstance = GetModuleHandleA(nullptr);
  Class.lpszClassName = "CwScriptPumpTest";
  RegisterClassA(&Class);
  HWND Window = CreateWindowA("CwScriptPumpTest", "cw script waiting", WS_OVERLAPPED, 0, 0, 10, 10,
                              nullptr, nullptr, Class.hInstance, nullptr);
  ASSERT_TRUE(Window);
  PostMessageA(Window, WM_APP + 7, 0, 0);
  const std::string Result = Probe("", R"(
var I: Integer;
begin
  I := 0;
  while (FindWindowByWindowName('cw script pumped') = 0) and (I < 50000000) do I := I + 1;
  if I < 50000000 then Result := 'pumped' else Result := 'stuck';
end;
)");
  DestroyWindow(Window);
  EXPECT_EQ(Result, "pumped");
}

}  // namespace
}  // namespace cw
