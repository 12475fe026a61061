#pragma once
// A script whose Check and {code:} functions a test supplies; empty ones answer as without a
// script.
#include <functional>
#include <string>

#include "common/ScriptEvents.h"

namespace cw {

struct TTestScriptEvents : TScriptEvents {
  std::function<bool(const std::string& Name)> OnCheck;
  std::function<std::string(const std::string& Name, const std::string& Default)> OnCode;

  bool CheckFunction(const std::string& Name) override { return OnCheck ? OnCheck(Name) : true; }
  std::string CodeFunction(const std::string& Name, const std::string& Default) override {
    return OnCode ? OnCode(Name, Default) : Default;
  }
};

}  // namespace cw
