/*
 * Turns the program's parameters into a start mode and a set of switches. DetermineStartMode tells
 * a start by the loader from a direct one and gives the index from which ScanSwitches reads;
 * ScanSwitches matches each parameter against the table in CmdSwitches, whose entries store their
 * own values. UnknownChoiceError can only follow once the setup data is loaded, as it compares the
 * chosen names with the entries there. UnattendedSwitchGiven and TracedParameters go through the
 * raw parameters on their own and need no scan first.
 */
#include "startup/CmdLine.h"

#include <cctype>

#include "base/AsciiCase.h"
#include "base/Exceptions.h"
#include "common/CommaText.h"
#include "common/PathNames.h"

namespace cw {

namespace {

bool EqualsIgnoreCase(const std::string& a, const char* b) { return SameTextAscii(a, b); }

bool StartsWithIgnoreCase(const std::string& a, const char* prefix, std::string& rest) {
  size_t n = std::char_traits<char>::length(prefix);
  // The length is tested first, so a shorter parameter is no match; rest is written only on a
  // match and keeps the case of the value.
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
  // Only one sign is accepted, and only in front; a second one fails the digit test below.
  if (i < Text.size() && (Text[i] == '-' || Text[i] == '+')) negative = Text[i++] == '-';
  // Catches an empty text as well as a sign with no digits after it.
  if (i == Text.size()) throw malformed();
  long long v = 0;
  for (; i < Text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(Text[i]))) throw malformed();
    v = v * 10 + (Text[i] - '0');
    // Testing after every digit keeps v small, so a long row of digits is refused before it can
    // overflow. The limit is one above Highest; the exact range is tested once the sign is
    // applied.
    if (v > Highest + 1) throw malformed();
  }
  if (negative) v = -v;
  // "4294967295" and "-2147483648" pass. "4294967296" gets through the loop and is refused here,
  // as is "-2147483649".
  if (v < Lowest || v > Highest) throw malformed();
  return v;
}

TStartMode DetermineStartMode() {
  TStartMode Start;
  // The marker has to match exactly, case included, unlike the switches. With fewer than six
  // parameters the start counts as direct, even if the marker is there.
  if (CmdLineParamCount() >= 6 && CmdLineParam(1) == "/SL3") {
    Start.LoaderMode = true;
    Start.FirstSwitchParam = 6;
    // A malformed number here or in the offsets below raises EConvertError out of this function;
    // there is no fallback to a direct start.
    Start.LoaderWindow = static_cast<uintptr_t>(StrToInt64Strict(CmdLineParam(2)));
    Start.SetupProgramFile = CmdLineParam(3);
    Start.MessagesOffset = StrToInt64Strict(CmdLineParam(4));
    Start.SetupDataOffset = StrToInt64Strict(CmdLineParam(5));
    Start.FileDataOffset = StrToInt64Strict(CmdLineParam(6));
  } else {
    Start.SetupProgramFile = CmdLineParam(0);
  }
  // Done for both kinds of start: after a start by the loader the folder is that of the file named
  // in parameter 3, not that of the running program.
  Start.SetupSourceDir = RemoveBackslashUnlessRoot(ExtractFilePath(Start.SetupProgramFile));
  return Start;
}

// The table that drives ScanSwitches, built on the first call. A name ending in "=" takes a value,
// and its function receives the text after the "="; the others match a whole parameter and ignore
// the text they are handed. A new switch needs only an entry here and a field in TCommandLine to
// store into.
const std::vector<TCmdSwitch>& CmdSwitches() {
  static const std::vector<TCmdSwitch> switches = {
      {"/Silent", "no wizard; the progress window is shown", [](TCommandLine& S, const std::string&) { S.CmdSilent = true; }},
      {"/VerySilent", "no wizard and no progress window (\"/Silent\" wins when both are given)",
       [](TCommandLine& S, const std::string&) { S.CmdVerySilent = true; }},
      {"/UNATTENDED", "nobody is there to answer: no box or dialog waits, each question takes its documented "
                      "answer (the README's table), the errors go to the /LOG trace and the exit code; runs as "
                      "\"/Silent\" unless \"/VerySilent\" is given",
       [](TCommandLine& S, const std::string&) { S.CmdUnattended = true; }},
      {"/NoRestart", "never restart the computer at the end, even when a file needs it",
       [](TCommandLine& S, const std::string&) { S.CmdNoRestart = true; }},
      {"/NoIcons", "tick the wizard's box for no Start Menu folder", [](TCommandLine& S, const std::string&) { S.CmdNoIcons = true; }},
      {"/DETACHEDMSG", "the uninstaller's messages go into a file of their own",
       [](TCommandLine& S, const std::string&) { S.CmdDetachedMsg = true; }},
      {"/Components=", "the components to select, comma-separated",
       [](TCommandLine& S, const std::string& V) { S.CmdComponents = SetCommaText(V); }},
      {"/Tasks=", "the tasks to check, comma-separated; every other task is unchecked",
       [](TCommandLine& S, const std::string& V) { S.CmdTasks = SetCommaText(V); }},
      {"/Type=", "the setup type to select, by its name",
       [](TCommandLine& S, const std::string& V) { S.CmdType = V; }},
      {"/LoadInf=", "read the wizard's choices from this file", [](TCommandLine& S, const std::string& V) { S.CmdLoadInf = V; }},
      {"/SaveInf=", "save the wizard's choices into this file", [](TCommandLine& S, const std::string& V) { S.CmdSaveInf = V; }},
      {"/DIR=", "the application folder offered first", [](TCommandLine& S, const std::string& V) { S.CmdDir = V; }},
      {"/GROUP=", "the Start Menu folder offered first", [](TCommandLine& S, const std::string& V) { S.CmdGroup = V; }},
      {"/PASSWORD=", "the setup's password, for a run that does not show the password page (a wrong or missing "
                     "one ends a silent run before anything is installed, exit code 6); never written to the trace",
       [](TCommandLine& S, const std::string& V) { S.CmdPassword = V; }},
      {"/LANG=", "the language of the run, by its name (en, de, fr ...), instead of the one setup picks; a name the "
                 "setup does not have ends it with exit code 1",
       [](TCommandLine& S, const std::string& V) { S.CmdLang = V; }},
      {"/LOG=", "write an install trace into this file: every step, file decision, registry and INI write, "
                "error and undo action, with times (and how long after the program started each step of "
                "the run ended)",
       [](TCommandLine& S, const std::string& V) { S.CmdLog = V; }},
  };
  return switches;
}

TCommandLine ScanSwitches(int FirstSwitchParam) {
  TCommandLine Switches;
  // A parameter that matches no entry is passed over without an error.
  for (int i = FirstSwitchParam; i <= CmdLineParamCount(); ++i) {
    const std::string p = CmdLineParam(i);
    for (const TCmdSwitch& s : CmdSwitches()) {
      std::string rest;
      // "/LANG=de" matches the entry "/LANG=" and leaves "de" in rest, while "/Silent" has to be
      // the whole parameter, so "/SilentX" does not match it.
      const bool prefix = std::string(s.Name).back() == '=';
      if (prefix ? StartsWithIgnoreCase(p, s.Name, rest) : EqualsIgnoreCase(p, s.Name)) {
        // Each call assigns its field afresh, so when a switch with a value is given twice, the
        // later one wins.
        s.Apply(Switches, rest);
        break;
      }
    }
  }
  return Switches;
}

bool UnattendedSwitchGiven() {
  // Looks at all parameters from the first on, so it can be asked before the start mode is known.
  for (int i = 1; i <= CmdLineParamCount(); ++i)
    if (EqualsIgnoreCase(CmdLineParam(i), "/UNATTENDED")) return true;
  return false;
}

std::string TracedParameters() {
  std::string traced;
  for (int i = 1; i <= CmdLineParamCount(); ++i) {
    std::string p = CmdLineParam(i), value;
    // The whole parameter is replaced before it is added, so neither the password nor its length
    // shows, in whatever case the switch was typed.
    if (StartsWithIgnoreCase(p, "/PASSWORD=", value)) p = "/PASSWORD=***";
    if (!traced.empty()) traced += ' ';
    // Quotes a parameter that holds a space, so that /DIR=C:\My App reads as one parameter in the
    // trace and not as two.
    traced += p.find(' ') == std::string::npos ? p : '"' + p + '"';
  }
  return traced;
}

namespace {

template <typename TEntry>
bool HasEntryNamed(const std::vector<TEntry>& List, const std::string& Name) {
  // Names are compared without regard to ASCII case, so "/Tasks=desktopicon" finds an entry named
  // "DesktopIcon".
  for (const TEntry& entry : List)
    if (SameTextAscii(entry.Name, Name)) return true;
  return false;
}

// The first of Names that no entry of List has; empty when every name is known.
template <typename TEntry>
std::string FirstUnknownName(const std::vector<TEntry>& List, const std::vector<std::string>& Names) {
  // An empty name that no entry has is returned as two quote characters, because an empty result
  // means that every name is known.
  for (const std::string& name : Names)
    if (!HasEntryNamed(List, name)) return name.empty() ? "\"\"" : name;
  return "";
}

}  // namespace

// Checks components, then tasks, then the type, and reports just the first name that is not found;
// an empty result means there is nothing to report.
std::string UnknownChoiceError(const TCommandLine& Switches, const TSetupData& Data) {
  const auto error = [](const char* Switch, const std::string& Name) {
    return std::string("Setup was started with ") + Switch + " naming \"" + Name +
           "\", which this setup does not have.";
  };
  if (const std::string name = FirstUnknownName(Data.ItemLists.Components, Switches.CmdComponents); !name.empty())
    return error("/COMPONENTS=", name);
  // CmdTasks is looked into only when it holds a list, since without the switch there is nothing
  // to compare.
  if (Switches.CmdTasks)
    if (const std::string name = FirstUnknownName(Data.ItemLists.Tasks, *Switches.CmdTasks); !name.empty())
      return error("/TASKS=", name);
  // An empty type counts as none chosen, so "/TYPE=" with nothing after it is no error.
  if (!Switches.CmdType.empty() && !HasEntryNamed(Data.ItemLists.Types, Switches.CmdType))
    return error("/TYPE=", Switches.CmdType);
  return "";
}

}  // namespace cw
