#include "common/win/Registry.h"

#include <vector>

#include "common/RunState.h"
#include "common/win/Handles.h"

namespace cw {

namespace {

// The value's data when its type is one of the two accepted ones, without one final zero.
bool QueryTypedValue(HKEY Key, const std::string& Name, DWORD Type1, DWORD Type2, std::string& S) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(Key, Name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != Type1 && type != Type2))
    return false;
  if (size < 2) {
    S.clear();
    return true;
  }
  std::vector<char> data;
  LONG r;
  do {  // the value may grow between the two queries
    data.resize(size);
    r = RegQueryValueExA(Key, Name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size);
  } while (r == ERROR_MORE_DATA);
  if (r != ERROR_SUCCESS || (type != Type1 && type != Type2)) return false;
  data.resize(size);
  if (!data.empty() && data.back() == '\0') data.pop_back();
  S.assign(data.begin(), data.end());
  return true;
}

bool DefaultValueIsListed(HKEY Key) {
  for (DWORD index = 0;; ++index) {
    char name[2] = {'?', '\0'};  // a name the system did not write never counts as empty
    DWORD length = sizeof(name);
    const LONG r = RegEnumValueA(Key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (r != ERROR_SUCCESS && r != ERROR_MORE_DATA) return false;
    if (name[0] == '\0') return true;
  }
}

void DeleteSubkeys(HKEY Root, const std::string& Name, TView View) {
  const TRegKey key = OpenRegKey(Root, Name, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, View);
  if (!key) return;
  DWORD maxLength = 0;
  if (RegQueryInfoKeyA(key.Get(), nullptr, nullptr, nullptr, nullptr, &maxLength, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return;
  std::vector<char> subkey(maxLength + 1);
  DWORD index = 0;
  for (;;) {
    DWORD length = static_cast<DWORD>(subkey.size());
    if (RegEnumKeyExA(key.Get(), index, subkey.data(), &length, nullptr, nullptr, nullptr,
                      nullptr) != ERROR_SUCCESS)
      break;
    // A deleted subkey moves the rest up; one that stays is stepped over.
    if (!RegDeleteKeyTree(key.Get(), std::string(subkey.data(), length), View)) ++index;
  }
}

}  // namespace

REGSAM ViewAccess(TView View) { return View == TView::Bits64 && Platform.IsWin64 ? KEY_WOW64_64KEY : 0; }

TRegKey OpenRegKey(HKEY Root, const std::string& SubKey, REGSAM Access, TView View) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(Root, SubKey.c_str(), 0, Access | ViewAccess(View), &key) != ERROR_SUCCESS) return TRegKey();
  return TRegKey(key);
}

LONG CreateRegKey(HKEY Root, const std::string& SubKey, REGSAM Access, TRegKey& Key, TView View) {
  DWORD disposition = 0;
  const LONG error = RegCreateKeyExA(Root, SubKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     Access | ViewAccess(View), nullptr, Key.Receive(), &disposition);
  if (error != ERROR_SUCCESS) Key.Release();  // the system leaves no key behind on failure
  return error;
}

// RegDeleteKeyA deletes from this program's own view; the other view needs RegDeleteKeyExA,
// looked up since only 64-bit capable systems have it.
LONG DeleteRegKey(HKEY Root, const std::string& SubKey, TView View) {
  const REGSAM access = ViewAccess(View);
  if (access) {
    using TRegDeleteKeyEx = LONG(WINAPI*)(HKEY, LPCSTR, REGSAM, DWORD);
    static const auto deleteKeyEx = reinterpret_cast<TRegDeleteKeyEx>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("advapi32.dll"), "RegDeleteKeyExA")));
    if (deleteKeyEx) return deleteKeyEx(Root, SubKey.c_str(), access, 0);
  }
  return RegDeleteKeyA(Root, SubKey.c_str());
}

bool RegQueryStringValue(HKEY Key, const std::string& Name, std::string& S) {
  return QueryTypedValue(Key, Name, REG_SZ, REG_EXPAND_SZ, S);
}

bool RegReadMultiString(HKEY Key, const std::string& Name, std::string& S) {
  return QueryTypedValue(Key, Name, REG_MULTI_SZ, REG_MULTI_SZ, S);
}

bool RegHasValue(HKEY Key, const std::string& Name) {
  if (RegQueryValueExA(Key, Name.c_str(), nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return false;
  return !Name.empty() || DefaultValueIsListed(Key);
}

bool RegDeleteKeyTree(HKEY Root, const std::string& Name, TView View) {
  // An empty name would mean Root itself: never wipe a whole root or an open key's contents.
  if (Name.empty()) return false;
  if (Platform.OnNTPlatform) DeleteSubkeys(Root, Name, View);
  return DeleteRegKey(Root, Name, View) == ERROR_SUCCESS;
}

}  // namespace cw
