/*
 * Quotes both file names so that a path with spaces stays one argument, writes the numbers in
 * decimal, and adds no trailing space when the user gave no switches.
 */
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

}  // namespace cw
