/*
 * Fills the placeholders of a wizard text from the setup header and a byte count, with a separate
 * routine for the megabyte figure.
 */
#include "wizard/WizardText.h"

#include "common/Locale.h"
#include "common/RunState.h"
#include "common/TextHelpers.h"

namespace cw {

std::string MegabytesText(int64_t Space, const std::string& DecimalSeparator) {
  constexpr int64_t MB = 1048576;
  int64_t whole = Space / MB;
  const int64_t tenthsTimesMB = (Space % MB) * 10;
  // Any remainder rounds up to the next tenth: 1 byte gives 0.1, and 1048575 bytes give 10 tenths,
  // which carry into 1.0.
  int64_t tenths = tenthsTimesMB / MB + (tenthsTimesMB % MB ? 1 : 0);
  if (tenths == 10) {
    ++whole;
    tenths = 0;
  }
  return std::to_string(whole) + DecimalSeparator + std::to_string(tenths);
}

std::string ExpandWizardText(const std::string& Text, int64_t Space) {
  const TInstallHeader& header = SetupData.InstallHeader;
  std::string s = Text;
  StringChange(s, "[name]", header.ProductName);
  StringChange(s, "[name/ver]", header.ProductTitle);
  StringChange(s, "[kb]", std::to_string((Space + 1023) / 1024));
  StringChange(s, "[mb]", MegabytesText(Space, UserDecimalSeparator()));
  return s;
}

}  // namespace cw
