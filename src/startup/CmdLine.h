#pragma once
// The program's own splitting of its command line, the start mode (direct or started by the
// loader with "/SL3") and the user's switches.
#include <string>
#include <vector>

namespace cw {

constexpr size_t MaxParamLength = 4096;

// Sets the command line the functions below read: the process command line as the system gives
// it, and the full path of the running program (parameter 0).
void SetCommandLine(const std::string& CmdLine, const std::string& ModuleFileName);

// The command line after the program name and the spaces that follow it.
std::string GetCmdTail();
int CmdLineParamCount();
// Index 0: the running program's full path; 1..count: the parameters; "" beyond the last.
std::string CmdLineParam(int Index);

// Splitting rules, exposed for the functions above and for tests.
std::string CmdTailOf(const std::string& CmdLine);
std::vector<std::string> SplitParams(const std::string& CmdTail);

// Sets LoaderMode, LoaderWindow, SetupProgramFile, the offsets, FirstSwitchParam and
// SetupSourceDir. A malformed loader number raises EConvertError.
void DetermineStartMode();
// Sets the Cmd... switch values from the parameters from FirstSwitchParam on.
void ScanSwitches();

// Decimal 32-bit integer (signed or unsigned) as the loader writes it; raises EConvertError
// otherwise.
long long StrToInt64Strict(const std::string& Text);

}  // namespace cw
