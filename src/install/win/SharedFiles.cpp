#include "install/win/SharedFiles.h"

#include <windows.h>

#include "base/Exceptions.h"
#include "common/win/Handles.h"
#include "common/win/Registry.h"
#include "install/SharedCount.h"
#include "install/win/Rollback.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

TRegKey OpenSharedDLLsKey(TView View) {
  TRegKey Key;
  if (CreateRegKey(HKEY_LOCAL_MACHINE, SharedDLLsKey, KEY_QUERY_VALUE | KEY_SET_VALUE, Key, View) != ERROR_SUCCESS)
    throw Exception(FormatMsg(msgErrorRegOpenKey, {"HKEY_LOCAL_MACHINE", SharedDLLsKey}));
  return Key;
}

TStoredValue ReadValue(HKEY Key, const std::string& Name) {
  TStoredValue Value;
  DWORD Type = 0, Size = 0;
  // The first query has no buffer and asks for the size alone; the second fetches the data and may
  // shorten it. When either fails, Found is not set.
  if (RegQueryValueExA(Key, Name.c_str(), nullptr, &Type, nullptr, &Size) != ERROR_SUCCESS) return Value;
  Value.Data.resize(Size);
  if (RegQueryValueExA(Key, Name.c_str(), nullptr, &Type, Value.Data.data(), &Size) != ERROR_SUCCESS) return Value;
  Value.Data.resize(Size);
  Value.Found = true;
  Value.Type = Type;
  return Value;
}

void WriteValue(HKEY Key, const std::string& Name, const TSharedCount& Count) {
  const std::vector<uint8_t> Data = SharedCountData(Count);
  RegSetValueExA(Key, Name.c_str(), 0, Count.Type, Data.data(), static_cast<DWORD>(Data.size()));
}

}  // namespace

void IncrementSharedCount(const std::string& Filename, bool AlreadyExisted, TView View) {
  SaveRegValue(HKEY_LOCAL_MACHINE, SharedDLLsKey, Filename, View);
  const TRegKey Key = OpenSharedDLLsKey(View);
  WriteValue(Key.Get(), Filename, IncrementedSharedCount(ReadValue(Key.Get(), Filename), AlreadyExisted));
}

bool DecrementSharedCount(const std::string& Filename, TView View) {
  const TRegKey Key = OpenSharedDLLsKey(View);
  if (RegQueryValueExA(Key.Get(), Filename.c_str(), nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return false;
  const TSharedCount Count = DecrementedSharedCount(ReadValue(Key.Get(), Filename));
  if (Count.Count <= 0) {
    RegDeleteValueA(Key.Get(), Filename.c_str());
    return true;
  }
  WriteValue(Key.Get(), Filename, Count);
  return false;
}

}  // namespace cw
