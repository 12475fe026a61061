#include "install/PendingRegistration.h"

#include <cstdio>

#include "common/StringFunc.h"

namespace cw {

const char* const RunOnceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

std::string RegistrationListText(const TPendingRegistrations& Items) {
  std::string Text = "* List of files to be registered on the next reboot. DO NOT EDIT! *\r\n\r\n";
  for (const TPendingRegistration& Item : Items)
    Text += (Item.TypeLib ? "[t]" : "[s]") + Item.Filename + "\r\n";
  return Text;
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
