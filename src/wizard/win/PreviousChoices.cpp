#include "wizard/win/PreviousChoices.h"

#include <windows.h>

#include "common/CommaText.h"
#include "common/RunState.h"
#include "common/win/RegUtil.h"

namespace cw {

namespace {

std::string StringValue(HKEY Key, const char* Name) {
  std::string s;
  RegQueryStringValue(Key, Name, s);
  return s;
}

TNameList ListValue(HKEY Key, const char* Name) { return SetCommaText(StringValue(Key, Name)); }

}  // namespace

TPreviousChoices ReadPreviousChoices() {
  TPreviousChoices prev;
  const std::string subKey =
      "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + UninstallKeyName + "_cw1";
  TRegKey key = OpenRegKey(HKEY_CURRENT_USER, subKey, KEY_QUERY_VALUE);
  if (!key) key = OpenRegKey(HKEY_LOCAL_MACHINE, subKey, KEY_QUERY_VALUE);
  if (!key) return prev;
  prev.AppDir = StringValue(key.Get(), "Cobaltwise: App Path");
  prev.Group = StringValue(key.Get(), "Cobaltwise: Icon Group");
  prev.SetupType = StringValue(key.Get(), "Cobaltwise: Setup Type");
  prev.SelectedComponents = ListValue(key.Get(), "Cobaltwise: Selected Components");
  prev.DeselectedComponents = ListValue(key.Get(), "Cobaltwise: Deselected Components");
  prev.SelectedTasks = ListValue(key.Get(), "Cobaltwise: Selected Tasks");
  prev.DeselectedTasks = ListValue(key.Get(), "Cobaltwise: Deselected Tasks");
  return prev;
}

}  // namespace cw
