#include "common/ConstantExpansion.h"

#include <optional>

#include "common/CmdLineParams.h"
#include "common/InternalError.h"
#include "common/Locale.h"
#include "common/PathFunc.h"
#include "common/RunState.h"
#include "common/ScriptEvents.h"
#include "common/ShellFolders.h"

namespace cw {

namespace {

TConstantHost* Host = nullptr;

// Deeper nesting than any real path needs; refused so a hostile text cannot exhaust the stack.
constexpr int MaxNestingDepth = 64;
int NestingDepth = 0;

class TNestingGuard {
public:
  TNestingGuard() {
    if (++NestingDepth > MaxNestingDepth) {
      --NestingDepth;
      RaiseInternalError("C104");
    }
  }
  ~TNestingGuard() { --NestingDepth; }
  TNestingGuard(const TNestingGuard&) = delete;
  TNestingGuard& operator=(const TNestingGuard&) = delete;
};

// Constant scanning uses the setup header's own lead-byte set.
size_t CharLen(const std::string& S, size_t I) {
  return CharLengthAt(S, I, TLeadByteSet{SetupData.InstallHeader.DBCSLeadBytes});
}

int HexDigitValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// Decodes the escape at S[I] ("%" + two hex digits) in place; false when it is malformed.
bool DecodeEscapeAt(std::string& S, size_t I) {
  if (I + 2 >= S.size()) return false;
  const int hi = HexDigitValue(S[I + 1]), lo = HexDigitValue(S[I + 2]);
  if (hi < 0 || lo < 0) return false;
  S.replace(I, 3, 1, static_cast<char>(hi * 16 + lo));
  return true;
}

// Splits S at the first Sep outside constants. Without Sep: nullopt.
struct TSplit {
  std::string Left, Right;
};
std::optional<TSplit> SplitOutsideBraces(char Sep, const std::string& S) {
  const size_t p = FindOutsideBraces(Sep, S);
  if (p == std::string::npos) return std::nullopt;
  return TSplit{S.substr(0, p), S.substr(p + 1)};
}
// As above, but a missing Sep leaves everything on the left (an optional "|Default").
TSplit SplitOptional(char Sep, const std::string& S) {
  if (auto split = SplitOutsideBraces(Sep, S)) return *split;
  return TSplit{S, std::string()};
}

// Decodes the escapes of every part; on failure raises the constant kind's internal error.
void DecodeParts(std::initializer_list<std::string*> Parts, const char* ErrorCode) {
  for (std::string* part : Parts)
    if (!DecodePercentEscapes(*part)) RaiseInternalError(ErrorCode);
}

std::optional<uint32_t> RootKeyOf(const std::string& Name) {
  static const struct {
    const char* Name;
    uint32_t Handle;
  } roots[] = {{"HKCR", 0x80000000u},
               {"HKCU", 0x80000001u},
               {"HKLM", 0x80000002u},
               {"HKU", 0x80000003u},
               {"HKCC", 0x80000005u}};
  for (const auto& root : roots)
    if (CompareText(Name, root.Name) == 0) return root.Handle;
  return std::nullopt;
}

// {reg:Root\SubKey,ValueName|Default}
std::string ExpandRegConst(const std::string& Args, const TCustomConstants& Custom) {
  const auto rootSplit = SplitOutsideBraces('\\', Args);
  if (!rootSplit || rootSplit->Left.empty()) RaiseInternalError("C103");
  const auto root = RootKeyOf(rootSplit->Left);
  if (!root) RaiseInternalError("C103");
  TSplit valueSplit = SplitOptional('|', rootSplit->Right);
  auto keySplit = SplitOutsideBraces(',', valueSplit.Left);
  if (!keySplit) RaiseInternalError("C103");
  std::string subKey = keySplit->Left, valueName = keySplit->Right, def = valueSplit.Right;
  DecodeParts({&subKey, &valueName, &def}, "C103");

  std::string value = ExpandConstantsEx(def, Custom);
  if (!Host) return value;
  if (auto key = Host->OpenRegistryKey(*root, ExpandConstantsEx(subKey, Custom))) {
    std::string data;
    if (key->QueryStringValue(ExpandConstantsEx(valueName, Custom), data)) value = data;
  }
  return value;
}

// {ini:Filename,Section,Key|Default}
std::string ExpandIniConst(const std::string& Args, const TCustomConstants& Custom) {
  const auto fileSplit = SplitOutsideBraces(',', Args);
  if (!fileSplit || fileSplit->Left.empty()) RaiseInternalError("C105");
  const TSplit defaultSplit = SplitOptional('|', fileSplit->Right);
  const auto keySplit = SplitOutsideBraces(',', defaultSplit.Left);
  if (!keySplit) RaiseInternalError("C105");
  std::string fileName = fileSplit->Left, section = keySplit->Left, key = keySplit->Right,
              def = defaultSplit.Right;
  DecodeParts({&fileName, &section, &key, &def}, "C105");

  fileName = ExpandConstantsEx(fileName, Custom);
  section = ExpandConstantsEx(section, Custom);
  key = ExpandConstantsEx(key, Custom);
  def = ExpandConstantsEx(def, Custom);
  return Host ? Host->GetIniString(section, key, def, fileName) : def;
}

// {param:Name|Default}: the first parameter "/Name=value" from FirstSwitchParam on.
std::string ExpandParamConst(const std::string& Args, const TCustomConstants& Custom) {
  TSplit split = SplitOptional('|', Args);
  DecodeParts({&split.Left, &split.Right}, "C106");
  const std::string prefix = "/" + ExpandConstantsEx(split.Left, Custom) + "=";
  const std::string def = ExpandConstantsEx(split.Right, Custom);
  for (int i = FirstSwitchParam; i <= CmdLineParamCount(); ++i) {
    const std::string param = CmdLineParam(i);
    if (AnsiSameText(param.substr(0, prefix.size()), prefix)) return param.substr(prefix.size());
  }
  return def;
}

// {code:Function|Param}
std::string ExpandCodeConst(const std::string& Args, const TCustomConstants& Custom) {
  TSplit split = SplitOptional('|', Args);
  DecodeParts({&split.Left, &split.Right}, "C100_Zub");
  const std::string function = ExpandConstantsEx(split.Left, Custom);
  const std::string param = ExpandConstantsEx(split.Right, Custom);
  return ScriptEvents().CodeFunction(function, param);
}

// {group}: the Programs folder joined with the chosen group name.
std::string ExpandGroupConst() {
  const bool common = !SetupData.InstallHeader.Options.Contains(hfUsePersonalMenu);
  const std::string programs = GetShellFolder(common, sfPrograms);
  if (programs.empty()) RaiseInternalError("C100");
  return PathCombine(programs, WizardGroupValue);
}

std::optional<std::string> ShellFolderConst(const std::string& Name) {
  for (int id = 0; id < ShellFolderIDCount; ++id)
    for (bool common : {false, true}) {
      const auto folderID = static_cast<TShellFolderID>(id);
      if (Name != ShellFolderConstantName(common, folderID)) continue;
      std::string path = GetShellFolder(common, folderID);
      if (path.empty()) {
        if (folderID != sfFonts) RaiseInternalError("C101");
        path = FontsFallbackDir;
      }
      return path;
    }
  return std::nullopt;
}

const std::string* DirectoryConst(const std::string& Name) {
  static const struct {
    const char* Name;
    const std::string* Value;
  } dirs[] = {{"src", &SetupSourceDir}, {"srcexe", &SetupProgramFile}, {"tmp", &RunTempDir},
              {"app", &WizardDirValue}, {"win", &WindowsDir},          {"sys", &SystemDir},
              {"sd", &SystemDrive},     {"pf", &ProgramFilesDir},      {"cf", &CommonFilesDir},
              {"dao", &DaoDir}};
  for (const auto& dir : dirs)
    if (Name == dir.Name) return dir.Value;
  return nullptr;
}

bool HasPrefix(const std::string& S, const char* Prefix, std::string& Rest) {
  const std::string p = Prefix;
  if (S.compare(0, p.size(), p) != 0) return false;
  Rest = S.substr(p.size());
  return true;
}

// The constants whose values are not paths.
std::optional<std::string> PlainConst(const std::string& C) {
  if (C == "\\") return std::string("\\");
  if (C == "hwnd") return std::to_string(Host ? Host->MainWindowHandle() : 0);
  if (C == "computername") return Host ? Host->ComputerName() : std::string();
  if (C == "username") return Host ? Host->UserName() : std::string();
  if (C == "groupname") return WizardGroupValue;
  if (C == "wizardhwnd") return std::to_string(Host ? Host->WizardWindowHandle() : 0);
  return std::nullopt;
}

// The constants whose values are paths.
std::optional<std::string> PathConst(const std::string& C, const TCustomConstants& Custom) {
  std::string args;
  if (!C.empty() && C[0] == '%') return Host ? Host->GetEnv(C.substr(1)) : std::string();
  if (HasPrefix(C, "reg:", args)) return ExpandRegConst(args, Custom);
  if (HasPrefix(C, "ini:", args)) return ExpandIniConst(args, Custom);
  if (HasPrefix(C, "param:", args)) return ExpandParamConst(args, Custom);
  if (HasPrefix(C, "code:", args)) return ExpandCodeConst(args, Custom);
  if (const std::string* dir = DirectoryConst(C)) return *dir;
  if (C == "group") return ExpandGroupConst();
  return ShellFolderConst(C);
}

}  // namespace

void SetConstantHost(TConstantHost* NewHost) { Host = NewHost; }

TConstantValue ExpandOneConstant(const std::string& Content, const TCustomConstants& CustomConsts) {
  if (auto value = PlainConst(Content)) return {*value, false};
  if (auto value = PathConst(Content, CustomConsts)) return {*value, true};
  for (const TCustomConstant& custom : CustomConsts)
    if (custom.Name == Content) return {custom.Value, false};
  RaiseInternalError("C102");
}

std::string ExpandConstants(const std::string& S) { return ExpandConstantsEx(S, {}); }

std::string ExpandConstantsEx(const std::string& S, const TCustomConstants& CustomConsts) {
  TNestingGuard guard;
  std::string result = S;
  size_t i = 0;
  while (i < result.size()) {
    if (result[i] != '{') {
      i += CharLen(result, i);
      continue;
    }
    if (i + 1 < result.size() && result[i + 1] == '{') {
      result.erase(i, 1);
      ++i;
      continue;
    }
    const size_t end = SkipConstant(result, i);
    if (end == std::string::npos) RaiseInternalError("C104");
    const TConstantValue value = ExpandOneConstant(result.substr(i + 1, end - i - 2), CustomConsts);
    result.replace(i, end - i, value.Value);
    i += value.Value.size();
    // {app}\x with {app} = "C:\" gives "C:\x".
    if (value.IsPath && PathEndsWithBackslash(value.Value) && i < result.size() &&
        result[i] == '\\')
      result.erase(i, 1);
  }
  return result;
}

size_t SkipConstant(const std::string& S, size_t Start) {
  if (Start + 1 >= S.size()) return std::string::npos;
  if (S[Start + 1] == '{') return Start + 2;
  int depth = 1;
  bool afterOpening = false;  // the previous character was a "{" that opened a level
  for (size_t i = Start + 1; i < S.size(); i += CharLen(S, i)) {
    const char c = S[i];
    if (c == '{') {
      // "{{" inside a constant is a literal pair: the second brace undoes the first.
      depth += afterOpening ? -1 : 1;
      afterOpening = !afterOpening;
      continue;
    }
    afterOpening = false;
    if (c == '}' && --depth == 0) return i + 1;
  }
  return std::string::npos;
}

size_t FindOutsideBraces(char Ch, const std::string& S) {
  size_t i = 0;
  while (i < S.size()) {
    if (S[i] == Ch) return i;
    if (S[i] == '{') {
      i = SkipConstant(S, i);
      if (i == std::string::npos) return std::string::npos;
    } else {
      i += CharLen(S, i);
    }
  }
  return std::string::npos;
}

bool DecodePercentEscapes(std::string& S) {
  size_t i = 0;
  while (i < S.size()) {
    if (S[i] == '%') {
      if (!DecodeEscapeAt(S, i)) return false;
      ++i;
    } else if (S[i] == '{') {
      i = SkipConstant(S, i);
      if (i == std::string::npos) return false;
    } else {
      i += CharLen(S, i);
    }
  }
  return true;
}

bool ConvertPercentStr(std::string& S) {
  for (size_t i = 0; i < S.size(); ++i)
    if (S[i] == '%' && !DecodeEscapeAt(S, i)) return false;
  return true;
}

}  // namespace cw
