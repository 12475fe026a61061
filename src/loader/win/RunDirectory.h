#pragma once
// The loader's directory for one run: under the user's temporary directory, named "cwl-" + 16
// random hexadecimal digits + ".tmp" from the system's cryptographic random source, created
// exclusively, so nobody can prepare it or its files in advance, and on NT with an access list
// that admits only the user, the administrators and SYSTEM (common/win/PrivateDirectory).
#include <windows.h>

#include "loader/Text.h"

namespace cw {

class TRunDirectory {
public:
  TRunDirectory() = default;
  ~TRunDirectory() { Remove(); }
  TRunDirectory(const TRunDirectory&) = delete;
  TRunDirectory& operator=(const TRunDirectory&) = delete;

  // False with the Windows error code when no directory could be made.
  bool Create(DWORD& Error);
  const char* Path() const { return Dir.c_str(); }
  TText FilePath(const char* Name) const {
    TText Path(Dir.c_str());
    Path.Append('\\').Append(Name);
    return Path;
  }
  // Deletes the files it holds and the directory, retrying a while for a program that is still
  // ending; the rest is left for the next restart.
  void Remove();

private:
  TText Dir;
};

// Fills Buffer from the system's cryptographic random source, else (very old systems) from clocks and
// process facts; the directory's exclusive creation still protects it then.
void RandomBytes(void* Buffer, DWORD Size);

}  // namespace cw
