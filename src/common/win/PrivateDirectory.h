#pragma once
// Directories of one run that only their owner may use: on NT the access list admits the
// current user, the administrators and SYSTEM, with full access inherited by everything created
// inside, so no other user can read, plant or replace a file in them. The Windows 95 family has
// no access lists; there the directory is created plainly. Needs nothing of the C++ library, so
// the loader uses it too.
#include <windows.h>

namespace cw {

class TPrivateDirCreator {
public:
  // WithAccessList is false on the Windows 95 family. When the user's identity cannot be read
  // from the process token, directories are created plainly as well.
  explicit TPrivateDirCreator(bool WithAccessList);
  TPrivateDirCreator(const TPrivateDirCreator&) = delete;
  TPrivateDirCreator& operator=(const TPrivateDirCreator&) = delete;

  // CreateDirectory of Name with the access list; false with the system's error code in
  // GetLastError (ERROR_ALREADY_EXISTS for a taken name: nothing existing is ever taken over).
  bool Create(const char* Name);

private:
  // The largest SID is 68 bytes; the access list holds three entries of at most 8 + 68 bytes.
  alignas(DWORD) BYTE User[68] = {};
  alignas(DWORD) BYTE Dacl[sizeof(ACL) + 3 * (8 + 68)] = {};
  SECURITY_DESCRIPTOR Descriptor{};
  SECURITY_ATTRIBUTES Attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
};

}  // namespace cw
