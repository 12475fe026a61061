#pragma once
// Registry helpers. Failures are reported through the results; none raises.
#include <windows.h>

#include <string>

#include "common/win/Handles.h"

namespace cw {

// Opens Root\SubKey with Access; an invalid key when that fails (never a stray handle).
TRegKey OpenRegKey(HKEY Root, const std::string& SubKey, REGSAM Access);

// A string or expandable-string value's text as stored (not environment-expanded, without its
// terminating zero; a value of fewer than 2 bytes gives ""). On any failure S is unchanged.
bool RegQueryStringValue(HKEY Key, const std::string& Name, std::string& S);
// The same for a multi-string value: S holds the zero-separated strings, without the final
// terminating zero.
bool RegReadMultiString(HKEY Key, const std::string& Name, std::string& S);

// The value exists. For the empty name (the key's default value) it must also be listed by
// the key's value enumeration, since some systems answer the default value's query even when
// it was never set.
bool RegHasValue(HKEY Key, const std::string& Name);

// Deletes the key Name of Root with all its subkeys. On NT subkeys are deleted first (one that
// cannot be deleted is skipped); elsewhere the key's own deletion takes its subkeys with it.
// An empty Name is refused (false): it would stand for Root itself.
bool RegDeleteKeyTree(HKEY Root, const std::string& Name);

// The handle value of a root key as stored in the setup data (0x80000002 = HKEY_LOCAL_MACHINE).
inline HKEY RootKeyHandle(uint32_t Root) {
  return reinterpret_cast<HKEY>(static_cast<uintptr_t>(Root));
}

}  // namespace cw
