/*
 * Keeps one caption per message box kind, indexed by the enum's value, so the order of both arrays
 * must follow TMsgBoxType.
 */
#include "common/MsgBoxCaptions.h"

namespace cw {

namespace {
std::string StoredCaptions[4];
const char* const DefaultCaptions[4] = {"Information", "Confirm", "Error", "Error"};
}  // namespace

void SetMessageBoxTitle(TMsgBoxType Type, const std::string& Caption) {
  StoredCaptions[Type] = Caption;
}

std::string GetMessageBoxTitle(TMsgBoxType Type) {
  // Storing an empty caption brings the default back.
  return StoredCaptions[Type].empty() ? DefaultCaptions[Type] : StoredCaptions[Type];
}

}  // namespace cw
