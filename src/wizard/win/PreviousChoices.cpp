#include "wizard/win/PreviousChoices.h"

#include <windows.h>

#include "common/CommaText.h"
#include "common/RunState.h"
#include "common/win/Registry.h"
#include "install/UninstallKey.h"

namespace cw {

namespace {

std::string StringValue(HKEY Key, const char* Name) {
  std::string s;
  RegQueryStringValue(Key, Name, s);
  return s;
}

TNameList ListValue(HKEY Key, const char* Name) { return SetCommaText(StringValue(Key, Name)); }

}  // namespace

TPreviousChoices ReadPreviousChoices(const TSetupSummary& Summary) {
  TPreviousChoices prev;
  const std::string subKey = UninstallSubkeyPath(Summary.UninstallKeyName);
  // In the view the installation writes its key in.
  const TView view = InstallView(Summary.Is64BitInstallMode);
  TRegKey key = OpenRegKey(HKEY_CURRENT_USER, subKey, KEY_QUERY_VALUE, view);
  if (!key) key = OpenRegKey(HKEY_LOCAL_MACHINE, subKey, KEY_QUERY_VALUE, view);
  if (!key) return prev;
  prev.AppDir = StringValue(key.Get(), UninstallValueAppPath);
  prev.Group = StringValue(key.Get(), UninstallValueIconGroup);
  prev.SetupType = StringValue(key.Get(), UninstallValueSetupType);
  prev.SelectedComponents = ListValue(key.Get(), UninstallValueSelectedComponents);
  prev.DeselectedComponents = ListValue(key.Get(), UninstallValueDeselectedComponents);
  prev.SelectedTasks = ListValue(key.Get(), UninstallValueSelectedTasks);
  prev.DeselectedTasks = ListValue(key.Get(), UninstallValueDeselectedTasks);
  return prev;
}

}  // namespace cw
