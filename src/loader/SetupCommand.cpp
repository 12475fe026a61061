#include "loader/SetupCommand.h"

namespace cw {

TText SetupCommandLine(const char* SetupProgram, uintptr_t LoaderWindow, const char* LoaderFile,
                       const TLoaderTrailer& Trailer, const char* UserSwitches) {
  TText Line;
  Line.Append('"').Append(SetupProgram).Append("\" /SL3 ").AppendNumber(LoaderWindow);
  Line.Append(" \"").Append(LoaderFile).Append("\" ").AppendNumber(Trailer.MessagesOffset);
  Line.Append(' ').AppendNumber(Trailer.SetupDataOffset).Append(' ').AppendNumber(Trailer.FileDataOffset);
  if (*UserSwitches) Line.Append(' ').Append(UserSwitches);
  return Line;
}

bool NamesUnattendedSwitch(const char* UserSwitches) {
  static const char Switch[] = "/UNATTENDED";
  const char* p = UserSwitches;
  while (*p) {
    while (*p == ' ' || *p == '\t') ++p;
    bool quoted = false, same = true;
    unsigned length = 0;
    for (; *p && (quoted || (*p != ' ' && *p != '\t')); ++p) {
      if (*p == '"') {
        quoted = !quoted;
        continue;
      }
      const char upper = *p >= 'a' && *p <= 'z' ? static_cast<char>(*p - 'a' + 'A') : *p;
      same = same && length < sizeof Switch - 1 && upper == Switch[length];
      ++length;
    }
    if (same && length == sizeof Switch - 1) return true;
  }
  return false;
}

}  // namespace cw
