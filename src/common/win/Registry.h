#pragma once
// Registry helpers. Failures are reported through the results; none raises.
#include <windows.h>

#include <string>

#include "common/Architecture.h"
#include "common/win/Handles.h"

namespace cw {

// The access bit that opens a key in View: KEY_WOW64_64KEY for the 64-bit view, nothing for the
// 32-bit one (the bit is asked for only on 64-bit Windows, as Windows 2000 refuses it).
REGSAM ViewAccess(TView View);

// Opens Root\SubKey in View with Access; an invalid key when that fails (never a stray handle).
TRegKey OpenRegKey(HKEY Root, const std::string& SubKey, REGSAM Access, TView View = TView::Bits32);
// Creates or opens Root\SubKey in View; a Win32 error code, Key invalid on failure.
LONG CreateRegKey(HKEY Root, const std::string& SubKey, REGSAM Access, TRegKey& Key, TView View = TView::Bits32);
// Deletes the key Root\SubKey, which must have no subkeys, from View; a Win32 error code.
LONG DeleteRegKey(HKEY Root, const std::string& SubKey, TView View = TView::Bits32);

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
bool RegDeleteKeyTree(HKEY Root, const std::string& Name, TView View = TView::Bits32);

// The handle value of a root key as stored in the setup data (0x80000002 = HKEY_LOCAL_MACHINE).
inline HKEY RootKeyHandle(uint32_t Root) {
  return reinterpret_cast<HKEY>(static_cast<uintptr_t>(Root));
}

}  // namespace cw
