#include "loader/SetupCommand.h"

namespace cw {

namespace {

std::string Quoted(const std::string& Path) { return '"' + Path + '"'; }

}  // namespace

std::string SetupCommandLine(const std::string& SetupProgram, uintptr_t LoaderWindow, const std::string& LoaderFile,
                             const TLoaderTrailer& Trailer, const std::string& UserSwitches) {
  std::string Line = Quoted(SetupProgram) + " /SL3 " + std::to_string(LoaderWindow) + ' ' + Quoted(LoaderFile) + ' ' +
                     std::to_string(Trailer.MessagesOffset) + ' ' + std::to_string(Trailer.SetupDataOffset) + ' ' +
                     std::to_string(Trailer.FileDataOffset);
  if (!UserSwitches.empty()) Line += ' ' + UserSwitches;
  return Line;
}

}  // namespace cw
