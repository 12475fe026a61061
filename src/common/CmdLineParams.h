#pragma once
// The program's own splitting of its command line into parameters, and the parameters of the
// running program as the rest of the runtime reads them ({param:}, ParamStr, the switches).
#include <cstddef>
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

}  // namespace cw
