#include "install/win/FontRegistration.h"

#include <windows.h>

#include "common/ErrorMessages.h"
#include "common/PathNames.h"
#include "common/RunState.h"
#include "common/win/Handles.h"
#include "common/win/IniFiles.h"
#include "install/win/InstallSteps.h"
#include "install/win/Rollback.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

const char* const FontsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Fonts";

void WriteFontRegistration(const std::string& FontName, const std::string& FontValue) {
  if (Platform.OnNTPlatform) {
    SaveIniValue("", "Fonts", FontName);
    WriteProfileStringA("Fonts", FontName.c_str(), FontValue.c_str());
    return;
  }
  SaveRegValue(HKEY_LOCAL_MACHINE, FontsKey, FontName);
  TRegKey key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, FontsKey, 0, KEY_SET_VALUE, key.Receive()) == ERROR_SUCCESS)
    RegSetValueExA(key.Get(), FontName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(FontValue.c_str()),
                   static_cast<DWORD>(FontValue.size() + 1));
}

}  // namespace

std::string FontValueOf(const std::string& FontsDir, const std::string& Filename) {
  const std::string fontsDir = AddBackslash(FontsDir);
  return ComparePaths(ExtractFilePath(Filename), fontsDir) == 0 ? ExtractFileName(Filename) : Filename;
}

void InstallFont(TInstallProgress& Progress, const std::string& FontsDir, const std::string& Filename,
                 const std::string& FontName, bool AddToFontTableNow, std::string& FontValue) {
  FontValue = FontValueOf(FontsDir, Filename);
  WriteFontRegistration(FontName, FontValue);
  if (!AddToFontTableNow) return;
  for (;;) {
    if (AddFontResourceA(FontValue.c_str())) {
      BroadcastFontChange();
      return;
    }
    const std::string error = FunctionFailedText("AddFontResource", GetLastError());
    if (AskAbortRetryIgnore(Progress, error, MessageTable[msgEntryAbortRetryIgnore])) return;
  }
}

bool DeleteFontRegistration(const std::string& FontName) {
  if (Platform.OnNTPlatform) {
    DeleteIniEntry("Fonts", FontName, "");
    return true;
  }
  TRegKey key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, FontsKey, 0, KEY_SET_VALUE, key.Receive()) != ERROR_SUCCESS) return false;
  RegDeleteValueA(key.Get(), FontName.c_str());
  return true;
}

void BroadcastFontChange() { SendNotifyMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0); }

}  // namespace cw
