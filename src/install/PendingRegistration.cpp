#include "install/PendingRegistration.h"

#include <cstdio>

#include "common/TextHelpers.h"

namespace cw {

const char* const RunOnceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

namespace {

const char* const ListHeader = "* List of files to be registered on the next reboot. DO NOT EDIT! *";

}  // namespace

std::string RegistrationListText(const TPendingRegistrations& Items) {
  std::string Text = std::string(ListHeader) + "\r\n\r\n";
  for (const TPendingRegistration& Item : Items)
    Text += (Item.TypeLib ? "[t]" : Item.View == TView::Bits64 ? "[s64]" : "[s]") + Item.Filename + "\r\n";
  return Text;
}

bool ParseRegistrationList(const std::string& Text, TPendingRegistrations& Items) {
  Items.clear();
  bool First = true;
  for (size_t Start = 0; Start < Text.size();) {
    size_t End = Text.find('\n', Start);
    if (End == std::string::npos) End = Text.size();
    std::string Line = Text.substr(Start, End - Start);
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    Start = End + 1;
    if (First) {
      if (Line != ListHeader) return false;
      First = false;
    } else if (Line.size() > 5 && Line.compare(0, 5, "[s64]") == 0) {
      Items.push_back({Line.substr(5), false, false, TView::Bits64});
    } else if (Line.size() > 3 && (Line.compare(0, 3, "[s]") == 0 || Line.compare(0, 3, "[t]") == 0)) {
      Items.push_back({Line.substr(3), Line[1] == 't', false});
    }
  }
  return !First;
}

std::string RegistrationRunOnceName(int N) {
  char Digits[16];
  std::snprintf(Digits, sizeof Digits, "%.10d", N);
  return std::string("CobaltwiseRegFile.") + Digits;
}

std::string RegistrationRunOnceCommand(const std::string& RegistrarExeName) {
  return AddQuotes(RegistrarExeName) + " /REG";
}

}  // namespace cw
