#pragma once
// A constant host for tests that need only the run's values: {pf}, {app} and the others read the
// facts and choices it holds; the machine's values are empty. It is the host while it lives.
#include "common/ConstantExpansion.h"

namespace cw::test {

class TTestConstantHost : public TConstantHost {
public:
  TTestConstantHost() { SetConstantHost(this); }
  ~TTestConstantHost() override { SetConstantHost(nullptr); }
  TTestConstantHost(const TTestConstantHost&) = delete;
  TTestConstantHost& operator=(const TTestConstantHost&) = delete;

  TRunFacts Facts;
  TInstallChoices Choices;

  uintptr_t MainWindowHandle() override { return 0; }
  uintptr_t WizardWindowHandle() override { return 0; }
  std::string ComputerName() override { return {}; }
  std::string UserName() override { return {}; }
  std::string GetEnv(const std::string&) override { return {}; }
  std::unique_ptr<TRegistryKeyReader> OpenRegistryKey(uint32_t, const std::string&) override { return nullptr; }
  std::string GetIniString(const std::string&, const std::string&, const std::string& Default,
                           const std::string&) override {
    return Default;
  }
  const TRunFacts* RunFacts() override { return &Facts; }
  const TInstallChoices* InstallChoices() override { return &Choices; }
};

}  // namespace cw::test
