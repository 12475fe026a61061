// The disk prompt and the folder dialog: OK only with the slice in the typed folder (blanks
// around it ignored), Cancel only after the exit question, the folder handed back with its
// backslash, the disk number in the label, and the folder dialog following its directory list.
#include "wizard/win/DiskPrompt.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/TestSupport.h"
#include "forms/FormsTestSupport.h"
#include "wizard/WindowPicture.h"
#include "wizard/win/FolderBrowser.h"

namespace cw {
namespace {

class TTestDiskForm : public TNewDiskForm {
public:
  using TNewDiskForm::CloseQuery;
};

int ExitQuestions = 0;
bool ExitAnswer = false;
bool CountedExitQuestion() {
  ++ExitQuestions;
  return ExitAnswer;
}

class NewDiskTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::SetMessage(msgFileNotInDir2, "The file %1 is not in %2.");
    test::SetMessage(msgSelectDiskLabel2, "Insert disk %1.");
    test::SetMessage(msgChangeDiskTitle, "Disk needed");
    Temp.Write("data-2.bin", "slice");
    ConfirmDiskPromptCancel = CountedExitQuestion;
    ExitQuestions = 0;
  }
  void TearDown() override { ConfirmDiskPromptCancel = nullptr; }
  test::TTestRun TestRun;
  test::TTempDir Temp;
};

TEST_F(NewDiskTest, OkNeedsTheSliceInTheTypedFolder) {
  TTestDiskForm form;
  form.FileName = "data-2.bin";
  form.ModalResult = mrOk;
  {
    test::TBoxAnswerer answerer({IDOK});
    form.PathEdit->SetText(Temp.File("elsewhere"));
    EXPECT_FALSE(form.CloseQuery());
    ASSERT_EQ(answerer.Texts.size(), 1u);
    EXPECT_EQ(answerer.Texts[0], "The file data-2.bin is not in " + Temp.File("elsewhere") + ".");
  }
  form.PathEdit->SetText("  " + Temp.Path + "  ");
  EXPECT_TRUE(form.CloseQuery()) << "blanks around the folder are not part of it";
}

TEST_F(NewDiskTest, CancelOnlyAfterTheExitQuestion) {
  TTestDiskForm form;
  form.ModalResult = mrCancel;
  ExitAnswer = false;
  EXPECT_FALSE(form.CloseQuery());
  ExitAnswer = true;
  EXPECT_TRUE(form.CloseQuery());
  EXPECT_EQ(ExitQuestions, 2);
}

// PromptForDisk shown modally; Act runs once the form is up and closes it.
struct TPromptWatch {
  std::function<void(TNewDiskForm&)> Act;
  std::string* Label;
};
TPromptWatch* CurrentWatch = nullptr;

void CALLBACK ActOnPrompt(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  for (TForm* f : Application.Forms())
    if (auto* disk = dynamic_cast<TNewDiskForm*>(f)) {
      if (CurrentWatch->Label) *CurrentWatch->Label = disk->SelectDiskLabel->Text();
      CurrentWatch->Act(*disk);
    }
}

bool RunPrompt(int Disk, std::string& Path, const std::function<void(TNewDiskForm&)>& Act, std::string* Label) {
  TPromptWatch watch{Act, Label};
  CurrentWatch = &watch;
  SetTimer(nullptr, 0, 50, ActOnPrompt);
  return PromptForDisk(Disk, "data-2.bin", Path);
}

TEST_F(NewDiskTest, PromptHandsBackTheFolderWithItsBackslash) {
  std::string path = Temp.File("proposed"), label;
  const bool ok = RunPrompt(3, path, [this](TNewDiskForm& F) {
    EXPECT_EQ(F.PathEdit->Text(), Temp.File("proposed"));
    F.PathEdit->SetText(" " + Temp.Path + " ");
    F.OKButton->Click();
  }, &label);
  EXPECT_TRUE(ok);
  EXPECT_EQ(label, "Insert disk 3.");
  EXPECT_EQ(path, Temp.Path + "\\");

  ExitAnswer = true;
  std::string unchanged = "C:\\somewhere";
  EXPECT_FALSE(RunPrompt(2, unchanged, [](TNewDiskForm& F) { F.CancelButton->Click(); }, nullptr));
  EXPECT_EQ(unchanged, "C:\\somewhere");
}

TEST_F(NewDiskTest, FolderDialogFollowsItsList) {
  CreateDirectoryA(Temp.File("sub").c_str(), nullptr);
  char saved[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, saved);
  {
    TSelDirForm form;
    form.DirList->SetDirectory(Temp.File("sub"));
    EXPECT_EQ(ComparePaths(form.DirEdit->Text(), Temp.File("sub")), 0);
    form.DirList->SetDirectory("..");
    EXPECT_EQ(ComparePaths(form.DirEdit->Text(), Temp.Path), 0);
    EXPECT_EQ(form.DriveList->DirList(), form.DirList);
    if (const char* folder = getenv("CW_PICTURES")) {
      form.SelectDirectoryLabel->SetText("Choose the folder that holds the next disk.");
      form.Show();
      test::PumpUntilQuit();
      test::SaveWindowPicture(form.Handle(), std::string(folder) + "\\seldir.bmp");
    }
  }
  if (const char* folder = getenv("CW_PICTURES")) {
    TNewDiskForm disk;
    disk.SelectDiskLabel->SetText("Insert disk 2.");
    disk.PathEdit->SetText(Temp.Path);
    disk.Show();
    test::PumpUntilQuit();
    test::SaveWindowPicture(disk.Handle(), std::string(folder) + "\\newdisk.bmp");
  }
  SetCurrentDirectoryA(saved);
}

}  // namespace
}  // namespace cw
