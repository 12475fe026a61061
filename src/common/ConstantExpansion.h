#pragma once
// Constants in braces, such as {app}\Readme.txt or {reg:HKLM\Software\Vendor,Path|{pf}\Tool},
// replaced by values known only on the user's machine.
//
// Syntax: "{" starts a constant and the matching "}" ends it; "{{" outside a constant is one
// literal "{". Constants nest; inside a constant "{{" is a literal pair and does not nest. A
// lead byte of the setup header's DBCSLeadBytes and the byte after it are never taken for
// braces or separators. In the arguments of {reg:}, {ini:}, {param:} and {code:} a "%" and two
// hexadecimal digits stand for that character (%7c = "|", %2c = ","); text inside a nested
// constant is left for the nested expansion. Names compare exactly, case included.
//
// Values that need the operating system come through TConstantHost (the Windows layer's is in
// common/win/WinConstantHost.h), and so do the run's facts behind the directory constants and
// the install choices behind {app} and {group}; shell folders come from GetShellFolder, {code:}
// from the script. A malformed constant raises msgErrorInternal:
// "C100" {group} without a Programs folder, "C101" a shell folder without a folder, "C102"
// unknown constant, "C103" malformed {reg:}, "C104" a "{" without its "}", "C105" malformed
// {ini:}, "C106" malformed {param:}, "C100_Zub" malformed {code:}.
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "common/RunState.h"

namespace cw {

// One open registry key.
class TRegistryKeyReader {
public:
  virtual ~TRegistryKeyReader() = default;
  // The value's data as stored, when it is a string or an expandable string.
  virtual bool QueryStringValue(const std::string& ValueName, std::string& Value) = 0;
};

class TConstantHost {
public:
  virtual ~TConstantHost() = default;
  virtual uintptr_t MainWindowHandle() = 0;
  virtual uintptr_t WizardWindowHandle() = 0;               // 0 when the wizard does not exist
  virtual std::string ComputerName() = 0;                   // empty on failure
  virtual std::string UserName() = 0;                       // empty on failure
  virtual std::string GetEnv(const std::string& Name) = 0;  // empty when unset
  // Root is a root key's handle value (0x80000002 = HKEY_LOCAL_MACHINE). Null when the key
  // cannot be opened for reading.
  virtual std::unique_ptr<TRegistryKeyReader> OpenRegistryKey(uint32_t Root,
                                                              const std::string& SubKey) = 0;
  // At most 1023 characters; Default when absent.
  virtual std::string GetIniString(const std::string& Section, const std::string& Key,
                                   const std::string& Default, const std::string& FileName) = 0;
  // The run's facts behind {src}, {tmp}, {win}, {pf}, {param:} ...; null: those are empty.
  virtual const TRunFacts* RunFacts() { return nullptr; }
  // The choices behind {app}, {group} and {groupname}; null until the wizard has chosen.
  virtual const TInstallChoices* InstallChoices() { return nullptr; }
};

// The host every expansion uses (not owned). Without one, host values are empty and registry
// keys cannot be opened.
void SetConstantHost(TConstantHost* Host);

// S names a folder only 64-bit Windows has ({pf64}, {cf64}, {sys64}; expanding one on 32-bit
// Windows raises msgNotOnThisPlatform).
bool UsesOnly64BitConstant(const std::string& S);

// Constants a caller adds for one expansion, e.g. the registry writer's {olddata}.
struct TCustomConstant {
  std::string Name, Value;
};
using TCustomConstants = std::vector<TCustomConstant>;

std::string ExpandConstants(const std::string& S);
std::string ExpandConstantsEx(const std::string& S, const TCustomConstants& CustomConsts);

struct TConstantValue {
  std::string Value;
  // A path value: a "\" right after it is dropped when the value already ends in one.
  bool IsPath = false;
};
// The value of one constant, given its content (the text between the braces).
TConstantValue ExpandOneConstant(const std::string& Content, const TCustomConstants& CustomConsts);

// Every constant expansion knows, as written between the braces ("app", "reg:Root\\SubKey,...",
// "%NAME"), with one line of meaning. Custom constants of single callers are not among them.
struct TConstantInfo {
  std::string Name, Meaning;
};
std::vector<TConstantInfo> KnownConstants();

// The first fault of a text's constants: the internal error code expansion would raise and the
// constant concerned, e.g. {"C102", "{ap}"} or {"C104", "{app\\x"} (from the "{" to the end).
struct TConstantFault {
  std::string Code, Constant;
};
// Reads S exactly as ExpandConstantsEx would, with CustomNames as extra constants, but looks
// nothing up: no host, shell folder, command line or script is asked. OnCodeFunction receives the
// function name of every {code:} constant, OnCustomMessage the name of every {cm:} one. Nothing
// when every constant is well-formed.
std::optional<TConstantFault> CheckConstants(const std::string& S, const std::vector<std::string>& CustomNames,
                                             const std::function<void(const std::string&)>& OnCodeFunction,
                                             const std::function<void(const std::string&)>& OnCustomMessage = {});

// Only the {cm:} constants of a text that is shown as it is (the descriptions of types,
// components, tasks and run entries); everything else stays.
std::string ExpandCustomMessages(const std::string& S);

// Positions are 0-based; npos means "none".
// S[Start] is "{": the position after the constant's closing brace, or npos when it has none.
size_t SkipConstant(const std::string& S, size_t Start);
// The first Ch outside constants, or npos (also when a constant is unterminated).
size_t FindOutsideBraces(char Ch, const std::string& S);

// Decodes the %xx escapes outside nested constants; false for a "%" not followed by two
// hexadecimal digits or for an unterminated constant.
bool DecodePercentEscapes(std::string& S);
// Decodes the %xx escapes everywhere (no constants, no lead bytes).
bool ConvertPercentStr(std::string& S);

}  // namespace cw
