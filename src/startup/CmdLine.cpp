/*
 * Splits the command line into a fixed block of loader parameters, recognised by "/SL3", and the
 * user's switches. DetermineStartMode must run first, because it sets FirstSwitchParam, where
 * ScanSwitches begins. Both leave their results in shared run state instead of returning them. The
 * switches live in one table of names and small setter functions, so a new switch needs only a new
 * row.
 */
#include "startup/CmdLine.h"

#include <cctype>

#include "base/AsciiCase.h"
#include "base/Exceptions.h"
#include "common/CommaText.h"
#include "common/PathFunc.h"
#include "common/RunState.h"

namespace cw {

namespace {

bool EqualsIgnoreCase(const std::string& a, const char* b) { return SameTextAscii(a, b); }

bool StartsWithIgnoreCase(const std::string& a, const char* prefix, std::string& rest) {
  size_t n = std::char_traits<char>::length(prefix);
  if (a.size() < n || !EqualsIgnoreCase(a.substr(0, n), prefix)) return false;
  rest = a.substr(n);
  return true;
}

}  // namespace

// An empty text, a lone sign and blanks raise too. "-2147483648" and "4294967295" pass,
// "4294967296" does not.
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
    // Tested inside the loop so that a long run of digits cannot overflow v; the exact limits wait
    // for the sign. For "-2147483649" the loop lets 2147483649 through and the last test rejects
    // the negated value.
    if (v > Highest + 1) throw malformed();
  }
  if (negative) v = -v;
  if (v < Lowest || v > Highest) throw malformed();
  return v;
}

void DetermineStartMode() {
  // Compared with regard to case, unlike the user's switches. With fewer than six parameters the
  // run counts as direct, and ScanSwitches then passes over "/SL3" as unknown.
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
  // In loader mode this is the folder of the file named by parameter 3, not of parameter 0.
  SetupSourceDir = RemoveBackslashUnlessRoot(ExtractFilePath(SetupProgramFile));
}

const std::vector<TCmdSwitch>& CmdSwitches() {
  static const std::vector<TCmdSwitch> switches = {
      {"/Silent", "no wizard; the progress window is shown", [](const std::string&) { CmdSilent = true; }},
      {"/VerySilent", "no wizard and no progress window (\"/Silent\" wins when both are given)",
       [](const std::string&) { CmdVerySilent = true; }},
      {"/NoRestart", "never restart the computer at the end, even when a file needs it",
       [](const std::string&) { CmdNoRestart = true; }},
      {"/NoIcons", "tick the wizard's box for no Start Menu folder", [](const std::string&) { CmdNoIcons = true; }},
      {"/DETACHEDMSG", "the uninstaller's messages go into a file of their own",
       [](const std::string&) { CmdDetachedMsg = true; }},
      {"/Components=", "the components to select, comma-separated",
       [](const std::string& V) { CmdComponents = SetCommaText(V); }},
      {"/LoadInf=", "read the wizard's choices from this file", [](const std::string& V) { CmdLoadInf = V; }},
      {"/SaveInf=", "save the wizard's choices into this file", [](const std::string& V) { CmdSaveInf = V; }},
      {"/DIR=", "the application folder offered first", [](const std::string& V) { CmdDir = V; }},
      {"/GROUP=", "the Start Menu folder offered first", [](const std::string& V) { CmdGroup = V; }},
      {"/LOG=", "write an install trace into this file: every step, file decision, registry and INI write, "
                "error and undo action, with times (and how long after the program started each step of "
                "the run ended)",
       [](const std::string& V) { CmdLog = V; }},
  };
  return switches;
}

void ScanSwitches() {
  for (int i = FirstSwitchParam; i <= CmdLineParamCount(); ++i) {
    const std::string p = CmdLineParam(i);
    for (const TCmdSwitch& s : CmdSwitches()) {
      std::string rest;
      // A name ending in "=" hands over what follows it, so "/dir=C:\Tool" applies "C:\Tool";
      // other names must equal the whole parameter and apply an empty value. A parameter that
      // matches nothing is skipped without a message.
      const bool prefix = std::string(s.Name).back() == '=';
      if (prefix ? StartsWithIgnoreCase(p, s.Name, rest) : EqualsIgnoreCase(p, s.Name)) {
        s.Apply(rest);
        break;
      }
    }
  }
}

}  // namespace cw
