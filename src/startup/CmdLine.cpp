#include "startup/CmdLine.h"

#include <cctype>

#include "base/Exceptions.h"
#include "common/CommaText.h"
#include "common/PathFunc.h"
#include "common/RunState.h"

namespace cw {

namespace {

bool EqualsIgnoreCase(const std::string& a, const char* b) {
  size_t n = std::char_traits<char>::length(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool StartsWithIgnoreCase(const std::string& a, const char* prefix, std::string& rest) {
  size_t n = std::char_traits<char>::length(prefix);
  if (a.size() < n || !EqualsIgnoreCase(a.substr(0, n), prefix)) return false;
  rest = a.substr(n);
  return true;
}

}  // namespace

long long StrToInt64Strict(const std::string& Text) {
  // The loader's numbers are 32-bit values, written signed or unsigned.
  constexpr long long Lowest = -(1LL << 31), Highest = (1LL << 32) - 1;
  const auto malformed = [&] { return EConvertError("'" + Text + "' is not a valid integer value"); };
  size_t i = 0;
  bool negative = false;
  if (i < Text.size() && (Text[i] == '-' || Text[i] == '+')) negative = Text[i++] == '-';
  if (i == Text.size()) throw malformed();
  long long v = 0;
  for (; i < Text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(Text[i]))) throw malformed();
    v = v * 10 + (Text[i] - '0');
    if (v > Highest + 1) throw malformed();
  }
  if (negative) v = -v;
  if (v < Lowest || v > Highest) throw malformed();
  return v;
}

void DetermineStartMode() {
  if (CmdLineParamCount() >= 6 && CmdLineParam(1) == "/SL3") {
    LoaderMode = true;
    FirstSwitchParam = 6;
    LoaderWindow = static_cast<uintptr_t>(StrToInt64Strict(CmdLineParam(2)));
    SetupProgramFile = CmdLineParam(3);
    MessagesOffset = StrToInt64Strict(CmdLineParam(4));
    SetupDataOffset = StrToInt64Strict(CmdLineParam(5));
    FileDataOffset = StrToInt64Strict(CmdLineParam(6));
  } else {
    LoaderMode = false;
    FirstSwitchParam = 1;
    SetupProgramFile = CmdLineParam(0);
    MessagesOffset = SetupDataOffset = FileDataOffset = 0;
  }
  SetupSourceDir = RemoveBackslashUnlessRoot(ExtractFilePath(SetupProgramFile));
}

void ScanSwitches() {
  for (int i = FirstSwitchParam; i <= CmdLineParamCount(); ++i) {
    const std::string p = CmdLineParam(i);
    std::string rest;
    if (EqualsIgnoreCase(p, "/Silent")) CmdSilent = true;
    else if (EqualsIgnoreCase(p, "/VerySilent")) CmdVerySilent = true;
    else if (EqualsIgnoreCase(p, "/NoRestart")) CmdNoRestart = true;
    else if (EqualsIgnoreCase(p, "/NoIcons")) CmdNoIcons = true;
    else if (EqualsIgnoreCase(p, "/DETACHEDMSG")) CmdDetachedMsg = true;
    else if (StartsWithIgnoreCase(p, "/Components=", rest)) CmdComponents = SetCommaText(rest);
    else if (StartsWithIgnoreCase(p, "/LoadInf=", rest)) CmdLoadInf = rest;
    else if (StartsWithIgnoreCase(p, "/SaveInf=", rest)) CmdSaveInf = rest;
    else if (StartsWithIgnoreCase(p, "/DIR=", rest)) CmdDir = rest;
    else if (StartsWithIgnoreCase(p, "/GROUP=", rest)) CmdGroup = rest;
  }
}

}  // namespace cw
