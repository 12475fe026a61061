#pragma once
// Compiles a script: the optional "program" header and "uses" clause, global var, const and type
// sections, procedures and functions (with "forward" declarations) and an optional main block
// "begin ... end.". Each routine is parsed, checked and turned into bytecode before the next
// declaration is read, so a routine sees exactly the declarations above it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pascal/PasChunk.h"
#include "pascal/PasNative.h"
#include "pascal/PasParser.h"
#include "pascal/PasSymbols.h"

namespace cw {

class TPasCompiler {
public:
  // Imports a unit named in "uses": returns 0 or an error code.
  using TUnitImporter = std::function<int(const std::string& UpperName)>;

  TPasCompiler(std::string_view Source, TPasScope& System,
               const std::vector<TPasNativeRoutine>& Natives, TUnitImporter ImportUnit);

  // Raises EPasError for the first error in the text.
  std::unique_ptr<TPasProgram> Compile();

private:
  struct TLocalScope {
    TPasScope Scope;
    uint16_t NextSlot = 1;
  };

  void ParseProgramHeader();
  void ParseUses();
  void ParseDeclarations();
  void ParseVarSection(TLocalScope* Local);
  void ParseConstSection(const TPasSignature* Routine);
  void ParseTypeSection();
  void ParseRoutine();
  int DeclareRoutine(const TPasHeading& H, bool Forward);
  void DeclareParameters(const TPasSignature& Sig, TLocalScope& Local);
  void ParseLocalDeclarations(TLocalScope& Local, const TPasSignature& Sig);
  void CompileBody(TPasChunk& Chunk, const TPasSignature* Routine, uint16_t FirstTemp);
  void CompileMainBlock();
  void CheckForwardsDefined();
  void AddSymbol(const std::string& Name, TPasSymbol Symbol, int Pos);
  uint16_t AddGlobal(TPasType Type, int Pos);

  TPasScope Global;
  TPasScopeChain Scopes;
  const std::vector<TPasNativeRoutine>& Natives;
  TUnitImporter ImportUnit;
  std::unique_ptr<TPasProgram> Program;
  TPasParser Parser;  // after Scopes, which it reads
};

}  // namespace cw
