/*
 * Lets a host register names, compile a script against them and run its routines, reporting script
 * errors through one stored error instead of exceptions. Registration fills System with symbols
 * and Natives with dispatchers; Compile imports SYSTEM first, then builds Program and a machine
 * that refers to Program, Natives and this object. Running finds the routine by upper-case name,
 * checks the arguments, runs it on copies and writes var parameters back only on success. Program
 * and VM are replaced together, and neither registering a routine nor compiling is possible while
 * the machine runs.
 */
#include "pascal/PascalInterpreter.h"

#include <algorithm>
#include <cctype>

#include "base/AsciiCase.h"
#include "pascal/PasChunk.h"
#include "pascal/PasCompiler.h"
#include "pascal/PasDisasm.h"
#include "pascal/PasParser.h"
#include "pascal/PasStdLib.h"

namespace cw {

namespace {

// The upper-case form of Text when it is exactly one identifier, else empty.
std::string IdentifierOf(std::string_view Text) {
  try {
    TPasLexer Lexer(Text);
    TPasTokenInfo Token = Lexer.Next();
    // Position 0 and equal length rule out blanks and further tokens: " Foo" fails on the
    // position, "Foo Bar" on the length, 3 against 7.
    bool Whole = Token.Kind == TPasToken::Identifier && Token.Pos == 0 &&
                 Token.Text.size() == Text.size();
    return Whole ? Token.Text : std::string();
  } catch (const EPasError&) {
    return {};
  }
}

// Integer types may be mixed because Run converts the value to the parameter's type; other types
// must match exactly, so an Int64 fits a Byte parameter but not a String one.
bool AcceptsParameter(TPasType Param, TPasType Given) {
  return Param == Given || (PasIsInteger(Param) && PasIsInteger(Given));
}

}  // namespace

TPascalInterpreter::TPascalInterpreter(TUnitCallback OnUnit, TLineCallback OnLine,
                                       uint32_t Interval)
    : UnitCallback(std::move(OnUnit)), LineCallback(std::move(OnLine)), LineInterval(Interval) {
  AddBuiltins();
}

// Members are destroyed in reverse order of declaration, so the machine goes before the Program
// and Natives it refers to.
TPascalInterpreter::~TPascalInterpreter() = default;

void TPascalInterpreter::AddBuiltins() {
  const std::pair<const char*, TPasTypeCode> Types[] = {
      {"INTEGER", TPasTypeCode::Longint},   {"LONGINT", TPasTypeCode::Longint},
      {"CARDINAL", TPasTypeCode::Cardinal}, {"BYTE", TPasTypeCode::Byte},
      {"WORD", TPasTypeCode::Word},         {"SHORTINT", TPasTypeCode::ShortInt},
      {"SMALLINT", TPasTypeCode::SmallInt}, {"INT64", TPasTypeCode::Int64},
      {"BOOLEAN", TPasTypeCode::Boolean},   {"CHAR", TPasTypeCode::Char},
      {"STRING", TPasTypeCode::String},
  };
  // Names are written in upper case here because lookups use that form; IdentifierOf brings the
  // host's names to it as well.
  for (const auto& [Name, Code] : Types) {
    TPasSymbol Sym;
    Sym.Kind = TPasSymbolKind::Type;
    Sym.Type = TPasType(Code);
    Sym.Pos = -1;
    System.Add(Name, Sym);
  }
  const std::tuple<const char*, TPasType, int64_t> Consts[] = {
      {"TRUE", PasTypes::Boolean, 1},
      {"FALSE", PasTypes::Boolean, 0},
      {"MAXINT", PasTypes::Longint, 0x7FFFFFFF},
  };
  for (const auto& [Name, Type, Value] : Consts) {
    TPasSymbol Sym;
    Sym.Kind = TPasSymbolKind::Const;
    Sym.Type = Type;
    Sym.IntValue = Value;
    Sym.Pos = -1;
    System.Add(Name, Sym);
  }
}

// Always returns false, so a caller can record the error and leave in one statement.
bool TPascalInterpreter::Fail(int Code, int Position, std::string Detail) {
  Error = {Code, Position, std::move(Detail)};
  return false;
}

void TPascalInterpreter::SetLineCallback(TLineCallback OnLine, uint32_t Interval) {
  LineCallback = std::move(OnLine);
  LineInterval = Interval;
  // The tick reads LineCallback each time it fires, and an empty callback counts as true, so the
  // script simply runs on.
  if (VM) VM->SetTick([this] { return !LineCallback || LineCallback(*this); }, LineInterval);
}

// ---- Registration -------------------------------------------------------------------------

bool TPascalInterpreter::RegisterRoutine(std::string_view Declaration, TPasDispatcher Dispatcher) {
  Error = {};
  // The machine holds a reference to Natives, and push_back may move its elements while one of
  // them is executing.
  if (VM && VM->Running()) return Fail(peNotRunnable, 0, "registering while a script runs");
  if (!Dispatcher) return Fail(peInvalidDeclaration, 0, "no dispatcher");
  try {
    // With an empty scope in place of script globals, the declaration can use only types already
    // in System, so an alias must be registered before the routines that name it.
    TPasScope NoGlobals;
    TPasScopeChain Scopes(&System, &NoGlobals);
    TPasParser Parser(Declaration, Scopes);
    TPasHeading H = Parser.ParseHeading();
    Parser.Accept(TPasToken::Semicolon);
    if (Parser.Kind() != TPasToken::EndOfFile) return Fail(peInvalidDeclaration, Parser.Pos());
    if (H.Signature.Params.size() > kPasMaxNativeParams)
      return Fail(peTooComplex, H.NamePos, "too many parameters");
    TPasSymbol Sym;
    Sym.Kind = TPasSymbolKind::Routine;
    // The index is the place push_back fills below: with 5 routines registered the new one gets 5.
    // Adding the symbol first means a duplicate name leaves Natives unchanged.
    Sym.Callee = {TPasCalleeKind::Native, static_cast<int>(Natives.size()), nullptr};
    Sym.Pos = -1;
    if (!System.Add(H.Signature.Name, Sym))
      return Fail(peDuplicateIdentifier, H.NamePos, H.Signature.Name);
    Natives.push_back({std::move(H.Signature), std::move(H.DeclaredName), std::move(Dispatcher)});
  } catch (const EPasError& E) {
    return Fail(E);
  }
  return true;
}

bool TPascalInterpreter::RegisterType(std::string_view Name, std::string_view Declaration) {
  Error = {};
  std::string Upper = IdentifierOf(Name);
  if (Upper.empty()) return Fail(peIdentifierExpected, 0, std::string(Name));
  try {
    TPasScope NoGlobals;
    TPasScopeChain Scopes(&System, &NoGlobals);
    TPasParser Parser(Declaration, Scopes);
    TPasSymbol Sym;
    Sym.Kind = TPasSymbolKind::Type;
    Sym.Type = Parser.ParseType();
    Sym.Pos = -1;
    Parser.Accept(TPasToken::Semicolon);
    if (Parser.Kind() != TPasToken::EndOfFile) return Fail(peInvalidDeclaration, Parser.Pos());
    if (!System.Add(Upper, Sym)) return Fail(peDuplicateIdentifier, 0, Upper);
  } catch (const EPasError& E) {
    return Fail(E);
  }
  return true;
}

bool TPascalInterpreter::RegisterConstant(std::string_view Name, int32_t Value) {
  Error = {};
  std::string Upper = IdentifierOf(Name);
  if (Upper.empty()) return Fail(peIdentifierExpected, 0, std::string(Name));
  TPasSymbol Sym;
  Sym.Kind = TPasSymbolKind::Const;
  // Constants are signed 32-bit values, so a number such as 0x80000002 reaches the script as
  // -2147483646.
  Sym.Type = PasTypes::Longint;
  Sym.IntValue = Value;
  Sym.Pos = -1;
  if (!System.Add(Upper, Sym)) return Fail(peDuplicateIdentifier, 0, Upper);
  return true;
}

bool TPascalInterpreter::EnableStandardRoutines() {
  Error = {};
  if (StandardRoutinesEnabled) return true;
  // Set before the loop because a second pass would find the names taken; later calls just return
  // true.
  StandardRoutinesEnabled = true;
  auto Routines = PasStdRoutines();
  bool AllAdded = true;
  for (size_t I = 0; I < Routines.size(); ++I) {
    TPasSymbol Sym;
    Sym.Kind = TPasSymbolKind::Routine;
    Sym.Callee = {TPasCalleeKind::Standard, static_cast<int>(I), nullptr};
    Sym.Pos = -1;
    if (!System.Add(Routines[I].Name, Sym)) {
      AllAdded = false;
      Fail(peDuplicateIdentifier, 0, Routines[I].Name);
    }
  }
  return AllAdded;
}

// ---- Compiling ----------------------------------------------------------------------------

int TPascalInterpreter::ImportUnit(const std::string& Name) {
  // The set outlives a Compile, so a unit's callback is not repeated for the next script, where
  // its registrations would fail as duplicates. A unit that failed is not remembered and is asked
  // for again.
  if (ImportedUnits.count(Name)) return peNone;
  int Code = UnitCallback ? UnitCallback(*this, Name)
                          : (Name == "SYSTEM" ? peNone : peUnknownIdentifier);
  if (Code == peNone) ImportedUnits.insert(Name);
  return Code;
}

bool TPascalInterpreter::Compile(std::string_view Text) {
  Error = {};
  if (VM && VM->Running()) return Fail(peNotRunnable, 0, "compiling while a script runs");
  // The machine refers to Program and so goes first. Dropping both before the import means that a
  // failed compile leaves no script behind, and that unit callbacks can register routines.
  VM.reset();
  Program.reset();
  int Code = ImportUnit("SYSTEM");
  if (Code != peNone) return Fail(Code, 0, "SYSTEM");
  try {
    TPasCompiler Compiler(Text, System, Natives,
                          [this](const std::string& Unit) { return ImportUnit(Unit); });
    Program = Compiler.Compile();
  } catch (const EPasError& E) {
    return Fail(E);
  }
  VM = std::make_unique<TPasVM>(*Program, Natives, *this);
  VM->SetTick([this] { return !LineCallback || LineCallback(*this); }, LineInterval);
  return true;
}

// ---- Running ------------------------------------------------------------------------------

int TPascalInterpreter::FindRoutine(std::string_view Name) const {
  if (!Program) return -1;
  auto It = Program->RoutineByName.find(UpperCaseAscii(Name));
  return It == Program->RoutineByName.end() ? -1 : It->second;
}

bool TPascalInterpreter::HasRoutine(std::string_view Name) const { return FindRoutine(Name) >= 0; }

// The pointer leads into Program and is valid only until the next Compile.
const TPasSignature* TPascalInterpreter::RoutineSignature(std::string_view Name) const {
  int Index = FindRoutine(Name);
  return Index < 0 ? nullptr : &Program->Routines[Index].Signature;
}

// Parameter N that is missing, extra or of a type the routine cannot take fails at 1 - N.
bool TPascalInterpreter::CheckParameters(const TPasSignature& Sig,
                                         const std::vector<TPasVariable>& Params) {
  // Going up to the longer list catches missing and extra parameters alike: with two declared and
  // three given, I = 2 fails and the position is -2.
  size_t Count = std::max(Sig.Params.size(), Params.size());
  for (size_t I = 0; I < Count; ++I) {
    bool Fits = I < Sig.Params.size() && I < Params.size() &&
                AcceptsParameter(Sig.Params[I].Type, Params[I].Type());
    if (!Fits) return Fail(peParameterError, -static_cast<int>(I), Sig.Name);
  }
  return true;
}

bool TPascalInterpreter::Run(int Index, std::vector<TPasVariable>& Params,
                             std::optional<TPasVariable>* Result) {
  const TPasSignature& Sig = Program->Routines[Index].Signature;
  if (!CheckParameters(Sig, Params)) return false;
  // The script works on copies, so Params keep their values after a run-time error; elements of
  // arrays, however, are shared with the caller.
  std::vector<TPasValue> Args(Params.size());
  for (size_t I = 0; I < Params.size(); ++I) {
    Args[I] = Params[I].Raw();
    // CheckParameters lets any integer type through, so the value is set again through the
    // declared type before the script sees it.
    if (PasIsInteger(Sig.Params[I].Type)) TPasVar(Sig.Params[I].Type, Args[I]).SetInt(Args[I].I);
  }
  TPasValue ResultValue;
  try {
    VM->Call(Index, Args, ResultValue);
  } catch (const EPasError& E) {
    return Fail(E);
  }
  Error = {};  // a nested run inside a registered routine may have left its error
  for (size_t I = 0; I < Params.size(); ++I)
    if (Sig.Params[I].Mode == TPasParamMode::Var) Params[I].Raw() = std::move(Args[I]);
  if (Result) {
    Result->reset();
    if (Sig.IsFunction()) {
      Result->emplace("Result", Sig.Result);
      (*Result)->Raw() = std::move(ResultValue);
    }
  }
  return true;
}

bool TPascalInterpreter::RunRoutine(std::string_view Name, std::vector<TPasVariable>& Params,
                                    std::optional<TPasVariable>* Result) {
  Error = {};
  // Emptied before the lookup, so that no failure leaves the value of an earlier call.
  if (Result) Result->reset();
  int Index = FindRoutine(Name);
  if (Index < 0) return Fail(peUnknownIdentifier, -1, std::string(Name));
  return Run(Index, Params, Result);
}

bool TPascalInterpreter::RunMainBlock() {
  Error = {};
  if (!HasMainBlock()) return Fail(peUnknownIdentifier, -1, "main block");
  std::vector<TPasVariable> None;
  // The main block is stored as a routine of Program and takes the same path as a named one, with
  // no arguments.
  return Run(Program->MainRoutine, None, nullptr);
}

bool TPascalInterpreter::HasMainBlock() const { return Program && Program->MainRoutine >= 0; }

std::string TPascalInterpreter::Disassemble(std::string_view RoutineName) const {
  // Without a program even an empty name goes to FindRoutine, which answers -1, so Program is not
  // dereferenced below.
  int Index = RoutineName.empty() && Program ? Program->MainRoutine : FindRoutine(RoutineName);
  if (Index < 0) return {};
  return PasDisassemble(*Program, Program->Routines[Index].Chunk);
}

}  // namespace cw
