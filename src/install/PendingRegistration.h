#pragma once
// Files to register once the copy is done, and the text that hands them to the registration
// program when they can only be registered after the next start of Windows: a list file beside
// that program and a RunOnce value that starts it with " /REG".
#include <string>
#include <vector>

#include "common/Architecture.h"

namespace cw {

struct TPendingRegistration {
  std::string Filename;  // the installed file
  bool TypeLib = false;  // register as a type library rather than as a COM server
  bool NoErrorMessages = false;
  TView View = TView::Bits32;  // Bits64: a 64-bit server, registered by the system's 64-bit regsvr32
};
using TPendingRegistrations = std::vector<TPendingRegistration>;

extern const char* const RunOnceKey;  // "Software\Microsoft\Windows\CurrentVersion\RunOnce"

// The list file's text: a header line, an empty line, then "[s]", "[t]" or, for a 64-bit server,
// "[s64]" + file name per item; every line ends in CR LF.
std::string RegistrationListText(const TPendingRegistrations& Items);
// The items of a list file's text, as the registration program reads it back; false when the text
// does not begin with the list's header line. Lines other than "[s]", "[t]" and "[s64]" ones are
// skipped.
bool ParseRegistrationList(const std::string& Text, TPendingRegistrations& Items);
// "CobaltwiseRegFile." + N in ten zero-filled digits.
std::string RegistrationRunOnceName(int N);
// The registration program, quoted when its name contains a space, + " /REG".
std::string RegistrationRunOnceCommand(const std::string& RegistrarExeName);

}  // namespace cw
