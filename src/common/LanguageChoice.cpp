#include "common/LanguageChoice.h"

#include "base/AsciiCase.h"

namespace cw {

namespace {

constexpr uint32_t PrimaryLanguageMask = 0x3FF;

struct TNamedDialog {
  TLanguageDialog Dialog;
  const char* Name;
};
constexpr TNamedDialog DialogNames[] = {
    {TLanguageDialog::Yes, "yes"}, {TLanguageDialog::No, "no"}, {TLanguageDialog::Auto, "auto"}};

std::optional<size_t> FindLanguage(const std::vector<TOfferedLanguage>& Offered, uint32_t ID, uint32_t Mask) {
  if ((ID & Mask) == 0) return std::nullopt;
  for (size_t i = 0; i < Offered.size(); ++i)
    if ((Offered[i].LanguageID & Mask) == (ID & Mask)) return i;
  return std::nullopt;
}

}  // namespace

const char* LanguageDialogName(TLanguageDialog Dialog) {
  for (const TNamedDialog& d : DialogNames)
    if (d.Dialog == Dialog) return d.Name;
  return "auto";
}

std::optional<TLanguageDialog> LanguageDialogNamed(const std::string& Name) {
  for (const TNamedDialog& d : DialogNames)
    if (Name == d.Name) return d.Dialog;
  return std::nullopt;
}

std::optional<TLanguageDialog> LanguageDialogOf(const TSetupSettings& Settings) {
  const std::optional<std::string> value = Settings.Find(ShowLanguageDialogSetting);
  return value ? LanguageDialogNamed(*value) : TLanguageDialog::Auto;
}

TLanguageChoice ChooseLanguage(const std::vector<TOfferedLanguage>& Offered, uint32_t UILanguage,
                               const std::string& Switch, TLanguageDialog Dialog, bool Silent) {
  TLanguageChoice choice;
  std::optional<size_t> match = FindLanguage(Offered, UILanguage, 0xFFFF);
  if (!match) match = FindLanguage(Offered, UILanguage, PrimaryLanguageMask);
  choice.Index = match.value_or(0);
  if (!Switch.empty()) {
    for (size_t i = 0; i < Offered.size(); ++i)
      if (SameTextAscii(Offered[i].Name, Switch)) {
        choice.Index = i;
        return choice;
      }
    choice.UnknownSwitch = true;  // said in the language chosen without it
    return choice;
  }
  const bool ask = Dialog == TLanguageDialog::Yes || (Dialog == TLanguageDialog::Auto && !match);
  choice.ShowDialog = ask && !Silent && Offered.size() > 1;
  return choice;
}

}  // namespace cw
