#pragma once
// Which of a setup's languages a run speaks: the /LANG= switch, else the user's interface
// language (exactly, then by its primary language), else the first listed; and whether the
// language dialog asks the user (the setting "ShowLanguageDialog").
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "setupdata/SetupSettings.h"

namespace cw {

enum class TLanguageDialog { Yes, No, Auto };

// The setting's name and its values as cwbuild writes them; a setup without it is "auto".
constexpr const char* ShowLanguageDialogSetting = "ShowLanguageDialog";
const char* LanguageDialogName(TLanguageDialog Dialog);
std::optional<TLanguageDialog> LanguageDialogNamed(const std::string& Name);
// The setup's dialog setting; nothing when it names one this program does not know.
std::optional<TLanguageDialog> LanguageDialogOf(const TSetupSettings& Settings);

struct TOfferedLanguage {
  std::string Name;
  uint32_t LanguageID = 0;  // a Windows LANGID; 0 matches nothing
};

struct TLanguageChoice {
  size_t Index = 0;         // into the offered languages
  bool ShowDialog = false;  // ask the user, with Index preselected
  bool UnknownSwitch = false;  // /LANG= named no offered language: the run ends, saying so in Index
};

// Switch: the value of /LANG= (empty: not given), compared without regard to case.
// UILanguage: the user's interface LANGID. Silent runs and single-language setups never ask.
TLanguageChoice ChooseLanguage(const std::vector<TOfferedLanguage>& Offered, uint32_t UILanguage,
                               const std::string& Switch, TLanguageDialog Dialog, bool Silent);

}  // namespace cw
