/*
 * Checks how a setup's language is chosen from an offered list and how the setting for the
 * language dialog is read. Both tests call the functions directly on small literal inputs and
 * share no state. The first runs one table through ChooseLanguage, the second stores values in a
 * settings object and reads them back through LanguageDialogOf.
 */
#include "common/LanguageChoice.h"

#include <gtest/gtest.h>

namespace cw {
namespace {

// A LANGID keeps its primary language in the low ten bits: 0x0807 and 0x0407 both give 0x07, so
// de-CH finds "de" at index 1, while 0x0411 gives 0x11 and finds nothing.
TEST(LanguageChoice, SwitchThenInterfaceLanguageThenItsPrimaryThenTheFirst) {
  const std::vector<TOfferedLanguage> three = {{"en", 0x0409}, {"de", 0x0407}, {"fr", 0x040C}};
  const std::vector<TOfferedLanguage> withRegion = {{"en", 0x0409}, {"fr", 0x040C}, {"fr-CA", 0x0C0C}};
  const std::vector<TOfferedLanguage> one = {{"default", 0}};
  const auto Y = TLanguageDialog::Yes, N = TLanguageDialog::No, A = TLanguageDialog::Auto;
  struct {
    const char* Case;
    const std::vector<TOfferedLanguage>& Offered;
    uint32_t UILanguage;
    const char* Switch;
    TLanguageDialog Dialog;
    bool Silent;
    // Position in Offered. 0 is also the fallback when nothing matches, so those rows differ from
    // a real match on the first only by their inputs.
    size_t Index;
    bool Dialogue, Unknown;
  } cases[] = {
      {"interface language listed", three, 0x0407, "", A, false, 1, false, false},
      {"its primary language listed (de-CH)", three, 0x0807, "", A, false, 1, false, false},
      {"none listed: the first, and auto asks", three, 0x0411, "", A, false, 0, true, false},
      {"none listed, never ask", three, 0x0411, "", N, false, 0, false, false},
      {"always ask, the match preselected", three, 0x040C, "", Y, false, 2, true, false},
      {"an exact match before one of the primary", withRegion, 0x0C0C, "", A, false, 2, false, false},
      {"the primary language's first", withRegion, 0x100C, "", A, false, 1, false, false},
      {"switch, in any case, asks nothing", three, 0x0407, "FR", Y, false, 2, false, false},
      {"switch naming no language: said in the user's", three, 0x0407, "es", A, false, 1, false, true},
      {"silent runs never ask", three, 0x0411, "", Y, true, 0, false, false},
      {"one language: nothing to ask", one, 0x0411, "", Y, false, 0, false, false},
      {"an unknown LANGID of 0 matches nothing", one, 0, "", A, false, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    const TLanguageChoice choice = ChooseLanguage(c.Offered, c.UILanguage, c.Switch, c.Dialog, c.Silent);
    EXPECT_EQ(choice.UnknownSwitch, c.Unknown);
    EXPECT_EQ(choice.Index, c.Index);
    EXPECT_EQ(choice.ShowDialog, c.Dialogue);
  }
}

TEST(LanguageChoice, DialogSettingAbsentIsAutoAndAnUnknownValueIsNothing) {
  TSetupSettings settings;
  EXPECT_EQ(LanguageDialogOf(settings), TLanguageDialog::Auto);
  for (auto dialog : {TLanguageDialog::Yes, TLanguageDialog::No, TLanguageDialog::Auto}) {
    settings.Set(ShowLanguageDialogSetting, LanguageDialogName(dialog));
    EXPECT_EQ(LanguageDialogOf(settings), dialog);
  }
  // A bad value gives nullopt, so a caller can tell it from an absent one, which reads as Auto.
  settings.Set(ShowLanguageDialogSetting, "sometimes");
  EXPECT_EQ(LanguageDialogOf(settings), std::nullopt);
}

}  // namespace
}  // namespace cw
