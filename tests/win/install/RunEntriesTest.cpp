// Starting programs for real: the probe fixture reports the command line, working directory and
// show command it got. Entries that wait, do not wait, wait until idle, run hidden, are skipped
// when missing, and fail to start with the system's text in the error box.
#include "install/win/RunEntries.h"

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "common/RunState.h"
#include "common/win/Win32File.h"

namespace cw::test {
namespace {

struct TReport {
  std::string CommandLine, Dir, ShowCmd;
};

TReport ParseReport(const std::string& Text) {
  TReport R;
  std::string* Fields[] = {&R.CommandLine, &R.Dir, &R.ShowCmd};
  size_t At = 0;
  for (std::string* F : Fields) {
    const size_t End = Text.find('\n', At);
    if (End == std::string::npos) break;
    *F = Text.substr(At, End - At);
    At = End + 1;
  }
  return R;
}

bool WaitForFile(const std::string& Name, int Milliseconds) {
  for (int Waited = 0; !Exists(Name); Waited += 20) {
    if (Waited >= Milliseconds) return false;
    Sleep(20);
  }
  return true;
}

class RunEntries : public ::testing::Test {
protected:
  TTestChoices Choices;
  void SetUp() override {
    ProgramDir = Dir.File("with blanks");
    CreateDirectoryA(ProgramDir.c_str(), nullptr);
    Program = ProgramDir + "\\probe.exe";
    CopyFixture("cwfix_runprobe.exe", Program);
    Choices.Dir = ProgramDir;
  }
  void TearDown() override {
    // An idle probe ends when its report is gone; give every started probe time to finish.
    DeleteFileA(Report.c_str());
    Sleep(100);
  }

  TReport ReadReport() const { return ParseReport(ReadFileText(Report)); }

  TRunItem Entry(const std::string& Name, const std::string& Params, uint8_t WaitMode = rwWaitUntilTerminated,
                 std::initializer_list<TRunFlag> Options = {}) const {
    TRunItem E;
    E.Name = Name;
    E.Parameters = Params;
    E.WaitMode = WaitMode;
    for (TRunFlag F : Options) E.Options.Include(F);
    return E;
  }

  TTempDir Dir;
  std::string ProgramDir, Program;
  const std::string Report = Dir.File("report.txt");
  int32_t ErrorCode = -1;
};

TEST_F(RunEntries, WaitedProgramGetsQuotedNameItsDirectoryAndShowCommand) {
  ASSERT_TRUE(InstExec(Program, Report + " 300", "", true, false, SW_SHOWMINNOACTIVE, nullptr, ErrorCode));
  ASSERT_TRUE(Exists(Report)) << "returned before the program ended";
  const TReport R = ReadReport();
  EXPECT_EQ(R.CommandLine, "\"" + Program + "\" " + Report + " 300");
  EXPECT_EQ(R.Dir, ProgramDir);
  EXPECT_EQ(R.ShowCmd, std::to_string(SW_SHOWMINNOACTIVE));
  EXPECT_EQ(ErrorCode, -1);  // left alone on success
}

TEST_F(RunEntries, QuotingAndWorkingDirectory) {
  SetEnvironmentVariableA("CWFIX_REPORT", Report.c_str());
  // No parameters still leave the blank; a name in quotes is not quoted again.
  ASSERT_TRUE(InstExec("\"" + Program + "\"", "", "", true, false, SW_SHOWNORMAL, nullptr, ErrorCode));
  TReport R = ReadReport();
  EXPECT_EQ(R.CommandLine, "\"" + Program + "\" ");
  EXPECT_EQ(R.Dir, ProgramDir);
  DeleteFileA(Report.c_str());
  // A name without blanks is not quoted; a given directory is used.
  const std::string Plain = Dir.File("probe.exe");
  CopyFixture("cwfix_runprobe.exe", Plain);
  ASSERT_TRUE(InstExec(Plain, "", ProgramDir, true, false, SW_SHOWNORMAL, nullptr, ErrorCode));
  R = ReadReport();
  EXPECT_EQ(R.CommandLine, Plain + " ");
  EXPECT_EQ(R.Dir, ProgramDir);
  SetEnvironmentVariableA("CWFIX_REPORT", nullptr);
}

TEST_F(RunEntries, WaitsServeTheMessagePump) {
  static int Calls;
  Calls = 0;
  const UINT_PTR Timer = SetTimer(nullptr, 0, 50, nullptr);
  ASSERT_TRUE(InstExec(Program, Report + " 300", "", true, false, SW_HIDE, [] {
    ++Calls;
    MSG Msg;
    while (PeekMessageA(&Msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }, ErrorCode));
  KillTimer(nullptr, Timer);
  EXPECT_GE(Calls, 2);  // once before waiting, then for the timer's messages
  EXPECT_EQ(ReadReport().ShowCmd, std::to_string(SW_HIDE));
}

TEST_F(RunEntries, NoWaitReturnsAtOnceAndIdleWaitsForTheMessageLoop) {
  ExecuteRunItem(Entry(Program, Report + " 1500", rwNoWait), ErrorCode, TView::Bits32);
  EXPECT_FALSE(Exists(Report)) << "waited for a program that is not to be waited for";
  ASSERT_TRUE(WaitForFile(Report, 10000));
  DeleteFileA(Report.c_str());

  // The probe writes its report after a delay, then enters its message loop.
  ExecuteRunItem(Entry(Program, Report + " 500 idle", rwWaitUntilIdle), ErrorCode, TView::Bits32);
  EXPECT_TRUE(Exists(Report)) << "returned before the program was idle";
}

TEST_F(RunEntries, ConstantsAreExpandedInNameParametersAndDirectory) {
  TRunItem E = Entry("{app}\\probe.exe", "\"{app}\\..\\report.txt\"");
  E.WorkingDir = "{app}\\..";
  ExecuteRunItem(E, ErrorCode, TView::Bits32);
  const TReport R = ReadReport();
  EXPECT_EQ(R.CommandLine, "\"" + Program + "\" \"" + ProgramDir + "\\..\\report.txt\"");
  EXPECT_EQ(R.Dir, Dir.Path);
}

TEST_F(RunEntries, MissingProgramShowsTheSystemsText) {
  const std::string Missing = Dir.File("missing.exe");
  EXPECT_FALSE(InstExec(Missing, "", "", true, false, SW_SHOWNORMAL, nullptr, ErrorCode));
  EXPECT_EQ(ErrorCode, ERROR_FILE_NOT_FOUND);

  TBoxAnswerer Boxes;
  ErrorCode = 0;
  ExecuteRunItem(Entry(Missing, ""), ErrorCode, TView::Bits32);
  ExecuteRunItem(Entry(Missing, "", rwWaitUntilTerminated, {rnShellExec}), ErrorCode, TView::Bits32);
  ASSERT_EQ(Boxes.Count(), 2u);
  EXPECT_EQ(Boxes.Boxes()[0], "msgErrorExecutingProgram[" + Missing + "|%2|%3]\r\n\r\n" +
                                  "msgErrorFunctionFailedWithMessage[CreateProcess|2|" + Win32ErrorText(2) + "]");
  EXPECT_EQ(Boxes.Boxes()[1], "msgErrorExecutingProgram[" + Missing + "|%2|%3]\r\n\r\n" +
                                  "msgErrorFunctionFailed[ShellExecute|" + std::to_string(ErrorCode) + "|%3]");
  EXPECT_GE(ErrorCode, 0);
  EXPECT_LE(ErrorCode, 32);
}

TEST_F(RunEntries, SkipIfMissingPassesOverQuietly) {
  TBoxAnswerer Boxes;
  const std::string Missing = Dir.File("missing.exe");
  ExecuteRunItem(Entry(Missing, "", rwWaitUntilTerminated, {rnSkipIfMissing}), ErrorCode, TView::Bits32);
  ExecuteRunItem(Entry(Missing, "", rwWaitUntilTerminated, {rnSkipIfMissing, rnShellExec}), ErrorCode, TView::Bits32);
  // Without the shell a directory is no program.
  ExecuteRunItem(Entry(ProgramDir, "", rwWaitUntilTerminated, {rnSkipIfMissing}), ErrorCode, TView::Bits32);
  EXPECT_EQ(Boxes.Count(), 0u);
  EXPECT_EQ(ErrorCode, -1);
  // An existing program runs.
  ExecuteRunItem(Entry(Program, Report, rwWaitUntilTerminated, {rnSkipIfMissing}), ErrorCode, TView::Bits32);
  EXPECT_TRUE(Exists(Report));
}

TEST_F(RunEntries, ShellOpensTheProgramWithItsParameters) {
  int32_t Code = -1;
  ASSERT_TRUE(InstShellExec(Program, Report, "", SW_SHOWNORMAL, Code));
  ASSERT_TRUE(WaitForFile(Report, 10000));
  const TReport R = ReadReport();
  EXPECT_TRUE(Contains(R.CommandLine, Report));
  EXPECT_EQ(R.Dir, ProgramDir);
  EXPECT_EQ(Code, -1);
}

}  // namespace
}  // namespace cw::test
