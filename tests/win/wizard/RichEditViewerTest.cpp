// The read-only memo of the licence and information texts: rich mode holds the shared rich edit
// library, and going back to plain mode makes the window an edit again, releases the library
// and keeps the control's place, name and tab order.
#include "wizard/win/RichEditViewer.h"

#include <gtest/gtest.h>

#include <string>

#include "forms/FormsTestSupport.h"

namespace cw {
namespace {

std::string ClassOf(HWND Window) {
  char name[64] = {};
  GetClassNameA(Window, name, sizeof name);
  return name;
}

TEST(RichEditViewer, PlainModeMakesAnEditInTheSamePlaceAndReleasesTheLibrary) {
  test::TTestForm form;
  TEditArgs before;
  before.Name = "Before";
  before.Bounds = {8, 8, 100, 21};
  TEdit* first = form.Add<TEdit>(before);
  TRichEditArgs args;
  args.Name = "Memo";
  args.Bounds = {8, 40, 200, 100};
  TRichEditViewer* memo = form.Add<TRichEditViewer>(args);
  before.Name = "After";
  before.Bounds = {8, 150, 100, 21};
  TEdit* last = form.Add<TEdit>(before);
  const int references = RichEditLibraryReferences();
  ASSERT_TRUE(memo->UsesRichEdit());
  memo->SetRichText("{\\rtf1 Rich \\b text\\b0.\\par}");
  const RECT place = memo->BoundsRect();

  memo->SetUseRichEdit(false);
  EXPECT_FALSE(memo->UsesRichEdit());
  EXPECT_EQ(RichEditLibraryReferences(), references - 1);
  EXPECT_STREQ(ClassOf(memo->Handle()).c_str(), "Edit");
  EXPECT_EQ(memo->Text(), "");
  const RECT now = memo->BoundsRect();
  EXPECT_TRUE(EqualRect(&now, &place));
  EXPECT_EQ(memo->Name(), "Memo");
  EXPECT_EQ(GetNextDlgTabItem(form.Handle(), first->Handle(), FALSE), memo->Handle()) << "same tab order";
  EXPECT_EQ(GetNextDlgTabItem(form.Handle(), memo->Handle(), FALSE), last->Handle());
  memo->SetRichText("{\\rtf1 as it stands}");
  EXPECT_EQ(memo->Text(), "{\\rtf1 as it stands}") << "a plain viewer shows the text unchanged";

  memo->SetUseRichEdit(true);
  EXPECT_EQ(RichEditLibraryReferences(), references);
  EXPECT_NE(ClassOf(memo->Handle()), "Edit");
}

}  // namespace
}  // namespace cw
