#include "common/CmdLineParams.h"

#include "common/CmdLineTail.h"

namespace cw {

namespace {

std::string TheCmdLine;
std::string TheModuleFileName;
std::vector<std::string> TheParams;

bool IsSpace(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Skips spaces and arguments written as two double quotes.
size_t SkipToParam(const std::string& s, size_t p) {
  for (;;) {
    while (p < s.size() && IsSpace(s[p])) ++p;
    if (p + 1 < s.size() && s[p] == '"' && s[p + 1] == '"')
      p += 2;
    else
      return p;
  }
}

// Collects one parameter starting at p; quotes toggle quoting and are not copied. A parameter
// holds at most MaxParamLength characters; text beyond that begins the next parameter.
size_t CollectParam(const std::string& s, size_t p, std::string& param) {
  bool quoted = false;
  param.clear();
  while (p < s.size() && (quoted || !IsSpace(s[p]))) {
    if (s[p] == '"') {
      quoted = !quoted;
    } else {
      if (param.size() == MaxParamLength) break;
      param += s[p];
    }
    ++p;
  }
  return p;
}

}  // namespace

std::string CmdTailOf(const std::string& CmdLine) {
  return CmdLine.substr(static_cast<size_t>(CmdTailStart(CmdLine.c_str()) - CmdLine.c_str()));
}

std::vector<std::string> SplitParams(const std::string& CmdTail) {
  std::vector<std::string> params;
  size_t p = 0;
  for (;;) {
    p = SkipToParam(CmdTail, p);
    std::string param;
    p = CollectParam(CmdTail, p, param);
    if (param.empty()) break;  // the count ends at the first empty parameter
    params.push_back(param);
  }
  return params;
}

void SetCommandLine(const std::string& CmdLine, const std::string& ModuleFileName) {
  TheCmdLine = CmdLine;
  TheModuleFileName = ModuleFileName.substr(0, 260);
  TheParams = SplitParams(CmdTailOf(CmdLine));
}

std::string GetCmdTail() { return CmdTailOf(TheCmdLine); }

int CmdLineParamCount() { return static_cast<int>(TheParams.size()); }

std::string CmdLineParam(int Index) {
  if (Index == 0) return TheModuleFileName;
  if (Index < 0 || Index > CmdLineParamCount()) return "";
  return TheParams[static_cast<size_t>(Index - 1)];
}

}  // namespace cw
