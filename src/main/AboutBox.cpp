#include "main/AboutBox.h"

#include <set>

#include "common/win/MsgBox.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

// The product this runtime belongs to, for the About box.
const char* const ProductName = "Cobaltwise";
const char* const ProductVersion = "2.0.9 with Zub 2.0.9";
const char* const ProductCopyright = "Copyright (C) 2024 The Cobaltwise Developers";
const char* const ProductWebAddress = "https://cobaltwise.example.org/";

}  // namespace

std::string AboutSetupText(const std::string& Message, const std::string& Note) {
  std::set<char> digits;
  for (size_t i = 0; i + 1 < Message.size(); ++i) {
    if (Message[i] != '%') continue;
    const char next = Message[i + 1];
    if (next >= '1' && next <= '9') digits.insert(next);
    if (next == '%' || (next >= '1' && next <= '9')) ++i;  // passed over as a pair
  }
  const bool complete = digits.count('1') && digits.count('2') && digits.count('3') && digits.count('4');
  const std::string format =
      complete ? Message : "%1 version %2\r\n%3\r\n\r\n%1 home page:\r\n%4";
  std::string text = FormatMsgText(format, {ProductName, ProductVersion, ProductCopyright, ProductWebAddress});
  if (!Note.empty()) text += "\r\n\r\n" + Note;
  return text;
}

void ShowAboutDialog() {
  MsgBox(AboutSetupText(MessageTable[msgAboutSetupMessage], MessageTable[msgAboutSetupNote]),
         MessageTable[msgAboutSetupTitle], mbInformation, MB_OK);
}

}  // namespace cw
