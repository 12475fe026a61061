/*
 * Answers constant expansion with values from the running Windows. One static host object is
 * registered by InitCommonFunctions; expansion then calls its overrides. Window handles, run facts
 * and install choices come from file-level pointers that the setters fill later, and each call
 * reads them afresh, so a value set after registration is seen by the next expansion.
 */
#include "common/win/WinConstantHost.h"

#include <vector>

#include "common/ConstantExpansion.h"
#include "common/win/FileSystem.h"
#include "common/win/Handles.h"
#include "common/win/IniFiles.h"
#include "common/win/Registry.h"
#include "common/win/WinLocale.h"

namespace cw {

namespace {

TWindowHandleFunc MainWindowFunc = nullptr;
TWindowHandleFunc WizardWindowFunc = nullptr;
const TRunFacts* HostFacts = nullptr;
const TInstallChoices* HostChoices = nullptr;

// Gives 0 both when no function is installed and when the function returns a null window.
uintptr_t HandleValue(TWindowHandleFunc Func) {
  return Func ? reinterpret_cast<uintptr_t>(Func()) : 0;
}

// Holds the opened key for as long as the reader exists, so several values can be read through one
// opening.
class TWinRegistryKeyReader : public TRegistryKeyReader {
public:
  explicit TWinRegistryKeyReader(TRegKey Key) : Key(std::move(Key)) {}
  bool QueryStringValue(const std::string& ValueName, std::string& Value) override {
    return RegQueryStringValue(Key.Get(), ValueName, Value);
  }

private:
  TRegKey Key;
};

class TWinConstantHost : public TConstantHost {
public:
  uintptr_t MainWindowHandle() override { return HandleValue(MainWindowFunc); }
  uintptr_t WizardWindowHandle() override { return HandleValue(WizardWindowFunc); }

  std::string ComputerName() override {
    char buf[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = sizeof(buf);
    // On success size is the length without the terminating zero, so it can serve as the string's
    // length.
    return GetComputerNameA(buf, &size) ? std::string(buf, size) : std::string();
  }

  std::string UserName() override {
    std::vector<char> buf(257);  // the longest user name and its zero
    DWORD size = static_cast<DWORD>(buf.size());
    if (!GetUserNameA(buf.data(), &size)) {
      if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::string();
      // The failed call has put the needed size, zero included, into size; one retry follows with
      // a buffer that large.
      buf.resize(size);
      if (!GetUserNameA(buf.data(), &size)) return std::string();
    }
    return std::string(buf.data());
  }

  // The cw:: is needed: the unqualified name would find this member and call itself without end.
  // The same holds for GetIniString below.
  std::string GetEnv(const std::string& Name) override { return cw::GetEnv(Name); }

  std::unique_ptr<TRegistryKeyReader> OpenRegistryKey(uint32_t Root,
                                                      const std::string& SubKey) override {
    // Asks for no more than the right to read values, so keys that the user may not write can
    // still be opened.
    TRegKey key = OpenRegKey(RootKeyHandle(Root), SubKey, KEY_QUERY_VALUE);
    if (!key) return nullptr;
    return std::make_unique<TWinRegistryKeyReader>(std::move(key));
  }

  std::string GetIniString(const std::string& Section, const std::string& Key,
                           const std::string& Default, const std::string& FileName) override {
    return cw::GetIniString(Section, Key, Default, FileName);
  }

  const TRunFacts* RunFacts() override { return HostFacts; }
  const TInstallChoices* InstallChoices() override { return HostChoices; }
};

TWinConstantHost WinHost;

}  // namespace

void InitCommonFunctions() {
  InitLocaleSupport();
  SetConstantHost(&WinHost);
}

void SetConstantWindowHandles(TWindowHandleFunc MainWindow, TWindowHandleFunc WizardWindow) {
  MainWindowFunc = MainWindow;
  WizardWindowFunc = WizardWindow;
}

void SetConstantRunFacts(const TRunFacts* Facts) { HostFacts = Facts; }

void SetConstantInstallChoices(const TInstallChoices* Choices) { HostChoices = Choices; }

}  // namespace cw
