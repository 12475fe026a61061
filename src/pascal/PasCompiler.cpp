/*
 * Translates script text into a TPasProgram in one forward pass, a declaration at a time. Names go
 * into the innermost scope as they are declared, which is how later text finds them. A routine
 * body passes from the parser to the checker and then to the code generator, which fills the
 * routine's chunk. Parser and checkers share Scopes, so a routine's local scope has to be in place
 * before its declarations are read and taken out once its body is done. An error ends the pass
 * with an EPasError.
 */
#include "pascal/PasCompiler.h"

#include "pascal/PasChecker.h"
#include "pascal/PasCodeGen.h"
#include "pascal/PasErrors.h"

namespace cw {

TPasCompiler::TPasCompiler(std::string_view Source, TPasScope& System,
                           const std::vector<TPasNativeRoutine>& Natives,
                           TUnitImporter ImportUnit)
    : Scopes(&System, &Global),
      Natives(Natives),
      ImportUnit(std::move(ImportUnit)),
      Program(std::make_unique<TPasProgram>()),
      Parser(Source, Scopes) {}

// Moves Program out, so an instance can compile one script only. The check for open forward
// declarations has to wait until all declarations are read, since a body may come much later than
// its heading.
std::unique_ptr<TPasProgram> TPasCompiler::Compile() {
  ParseProgramHeader();
  ParseUses();
  ParseDeclarations();
  CheckForwardsDefined();
  return std::move(Program);
}

void TPasCompiler::ParseProgramHeader() {
  if (!Parser.Accept(TPasToken::kwProgram)) return;
  Parser.ExpectIdentifier();
  Parser.Expect(TPasToken::Semicolon, peSemicolonExpected);
}

void TPasCompiler::ParseUses() {
  if (!Parser.Accept(TPasToken::kwUses)) return;
  do {
    int NamePos = Parser.Pos();
    std::string Name = Parser.ExpectIdentifier();
    // Without an importer every name in the clause is reported as unknown.
    int Code = ImportUnit ? ImportUnit(Name) : peUnknownIdentifier;
    if (Code != peNone) throw EPasError(Code, NamePos, Name);
  } while (Parser.Accept(TPasToken::Comma));
  Parser.Expect(TPasToken::Semicolon, peSemicolonExpected);
}

void TPasCompiler::ParseDeclarations() {
  for (;;) {
    switch (Parser.Kind()) {
      case TPasToken::kwVar: ParseVarSection(nullptr); break;
      case TPasToken::kwConst: ParseConstSection(nullptr); break;
      case TPasToken::kwType: ParseTypeSection(); break;
      case TPasToken::kwProcedure:
      case TPasToken::kwFunction: ParseRoutine(); break;
      case TPasToken::kwBegin: CompileMainBlock(); return;
      // A script may end without a main block; MainRoutine is then left as it was.
      case TPasToken::Period:
      case TPasToken::EndOfFile: return;
      default:
        Parser.RejectUnsupportedConstruct();
        throw EPasError(peBeginExpected, Parser.Pos());
    }
  }
}

// Looks for a clash in the innermost scope only, so a local may reuse the name of a global.
void TPasCompiler::AddSymbol(const std::string& Name, TPasSymbol Symbol, int Pos) {
  Symbol.Pos = Pos;
  if (!Scopes.Innermost()->Add(Name, std::move(Symbol)))
    throw EPasError(peDuplicateIdentifier, Pos, Name);
}

// Globals and GlobalTypes grow together, so one index serves both. The returned slot is that index
// with kPasGlobalFlag set, which tells it from a slot in a routine's frame.
uint16_t TPasCompiler::AddGlobal(TPasType Type, int Pos) {
  if (Program->Globals.size() >= kPasMaxSlot)
    throw EPasError(peTooComplex, Pos, "too many global variables");
  Program->Globals.emplace_back();
  Program->GlobalTypes.push_back(Type);
  return static_cast<uint16_t>(kPasGlobalFlag | (Program->Globals.size() - 1));
}

// var A, B: Type; ... A global variable of a single name may have an initial value.
void TPasCompiler::ParseVarSection(TLocalScope* Local) {
  Parser.Advance();
  do {
    std::vector<std::pair<std::string, int>> Names;
    do {
      int NamePos = Parser.Pos();
      Names.emplace_back(Parser.ExpectIdentifier(), NamePos);
    } while (Parser.Accept(TPasToken::Comma));
    Parser.Expect(TPasToken::Colon, peColonExpected);
    TPasType Type = Parser.ParseType();
    TPasExprPtr Init;
    // For a local or a list of names the equal sign is left unread, and the semicolon expected
    // below then raises the error.
    if (!Local && Names.size() == 1 && Parser.Accept(TPasToken::Equal)) {
      Init = Parser.ParseExpression();
      TPasChecker Checker(Scopes, *Program, Natives, nullptr);
      Checker.CheckConstant(Init);
      Checker.Coerce(Init, Type);
    }
    Parser.Expect(TPasToken::Semicolon, peSemicolonExpected);
    // Slots follow the order of the names: in a procedure with one parameter, which has slot 1,
    // the first locals "A, B: Integer" get 2 and 3. The names are added after the initial value is
    // parsed, so that value can't refer to its own variable.
    for (auto& [Name, Pos] : Names) {
      TPasSymbol Sym;
      Sym.Kind = TPasSymbolKind::Var;
      Sym.Type = Type;
      if (Local) {
        if (Local->NextSlot >= kPasMaxSlot) throw EPasError(peTooComplex, Pos, "too many locals");
        Sym.Slot = Local->NextSlot++;
      } else {
        Sym.Slot = AddGlobal(Type, Pos);
      }
      AddSymbol(Name, std::move(Sym), Pos);
    }
    // Init is set only for a single global, so the last entry of Globals is the variable just
    // added.
    if (Init) {
      TPasValue& G = Program->Globals.back();
      G.I = Init->IntValue;
      G.S = Init->StrValue;
    }
  } while (Parser.Kind() == TPasToken::Identifier);
}

// const Name = Expression; or const Name: Type = Expression;
void TPasCompiler::ParseConstSection(const TPasSignature* Routine) {
  Parser.Advance();
  do {
    int NamePos = Parser.Pos();
    std::string Name = Parser.ExpectIdentifier();
    bool Typed = Parser.Accept(TPasToken::Colon);
    TPasType Type = Typed ? Parser.ParseType() : TPasType();
    Parser.Expect(TPasToken::Equal, peSyntaxError);
    TPasExprPtr Value = Parser.ParseExpression();
    TPasChecker Checker(Scopes, *Program, Natives, Routine);
    Checker.CheckConstant(Value);
    if (Typed) Checker.Coerce(Value, Type);
    Parser.Expect(TPasToken::Semicolon, peSemicolonExpected);
    TPasSymbol Sym;
    Sym.Kind = TPasSymbolKind::Const;
    // Read after Coerce, so a declared type has already been applied; an untyped constant takes
    // the type of its expression.
    Sym.Type = Value->Type;
    Sym.IntValue = Value->IntValue;
    Sym.StrValue = Value->StrValue;
    // Added before the next constant is read, so "A = 2; B = A * 3;" works within one section.
    AddSymbol(Name, std::move(Sym), NamePos);
  } while (Parser.Kind() == TPasToken::Identifier);
}

void TPasCompiler::ParseTypeSection() {
  Parser.Advance();
  do {
    int NamePos = Parser.Pos();
    std::string Name = Parser.ExpectIdentifier();
    Parser.Expect(TPasToken::Equal, peSyntaxError);
    TPasSymbol Sym;
    Sym.Kind = TPasSymbolKind::Type;
    Sym.Type = Parser.ParseType();
    Parser.Expect(TPasToken::Semicolon, peSemicolonExpected);
    AddSymbol(Name, std::move(Sym), NamePos);
  } while (Parser.Kind() == TPasToken::Identifier);
}

// Declares the routine of H, or completes its forward declaration; returns its index.
int TPasCompiler::DeclareRoutine(const TPasHeading& H, bool Forward) {
  const std::string& Name = H.Signature.Name;
  // Searches the global scope alone, so a name that exists only in the System scope can be
  // declared anew.
  if (TPasSymbol* Existing = Global.FindMutable(Name)) {
    // The two kind tests come first because Index is a position in Routines only for a script
    // routine.
    bool IsForward = Existing->Kind == TPasSymbolKind::Routine &&
                     Existing->Callee.Kind == TPasCalleeKind::Script &&
                     !Program->Routines[Existing->Callee.Index].Defined;
    if (!IsForward || Forward) throw EPasError(peDuplicateIdentifier, H.NamePos, Name);
    TPasScriptRoutine& R = Program->Routines[Existing->Callee.Index];
    if (!PasSameSignatureShape(R.Signature, H.Signature))
      throw EPasError(peHeadingMismatch, H.NamePos, Name);
    R.Signature = H.Signature;  // the body uses the parameter names of its own heading
    return Existing->Callee.Index;
  }
  // Keeps the index within 16 bits: with 65535 routines present one more is accepted, as index
  // 65535.
  if (Program->Routines.size() > 0xFFFF) throw EPasError(peTooComplex, H.Pos, "too many routines");
  TPasScriptRoutine R;
  R.Signature = H.Signature;
  R.DeclaredName = H.DeclaredName;
  R.Pos = H.Pos;
  Program->Routines.push_back(std::move(R));
  int Index = static_cast<int>(Program->Routines.size() - 1);
  Program->RoutineByName[Name] = Index;
  TPasSymbol Sym;
  Sym.Kind = TPasSymbolKind::Routine;
  Sym.Callee = {TPasCalleeKind::Script, Index, nullptr};
  AddSymbol(Name, std::move(Sym), H.NamePos);
  return Index;
}

// Slot 0 belongs to the result, and a procedure leaves it unused. For a function with parameters A
// and B, RESULT is slot 0, A is 1 and B is 2, the same order in which a call lays out its frame.
// RESULT is added first, so a function's parameter of that name is a duplicate.
void TPasCompiler::DeclareParameters(const TPasSignature& Sig, TLocalScope& Local) {
  if (Sig.IsFunction()) {
    TPasSymbol Result;
    Result.Kind = TPasSymbolKind::Var;
    Result.Type = Sig.Result;
    Result.Slot = 0;
    Local.Scope.Add("RESULT", std::move(Result));
  }
  for (const TPasParam& P : Sig.Params) {
    TPasSymbol Sym;
    Sym.Kind = TPasSymbolKind::Var;
    Sym.Type = P.Type;
    Sym.Slot = Local.NextSlot++;
    Sym.ReadOnly = P.Mode == TPasParamMode::Const;
    if (!Local.Scope.Add(P.Name, std::move(Sym)))
      throw EPasError(peDuplicateIdentifier, Parser.Pos(), P.Name);
  }
}

void TPasCompiler::ParseLocalDeclarations(TLocalScope& Local, const TPasSignature& Sig) {
  for (;;) {
    switch (Parser.Kind()) {
      case TPasToken::kwVar: ParseVarSection(&Local); break;
      case TPasToken::kwConst: ParseConstSection(&Sig); break;
      case TPasToken::kwType: ParseTypeSection(); break;
      case TPasToken::kwProcedure:
      case TPasToken::kwFunction:
        throw EPasError(peNotSupported, Parser.Pos(), "nested routines");
      default: return;
    }
  }
}

void TPasCompiler::ParseRoutine() {
  TPasHeading H = Parser.ParseHeading();
  if (H.FunctionKeyword && !H.HasResultType) throw EPasError(peColonExpected, Parser.Pos());
  Parser.Expect(TPasToken::Semicolon, peSemicolonExpected);
  // FORWARD arrives as an ordinary identifier and has a special meaning only here, right after the
  // heading.
  bool Forward = Parser.Kind() == TPasToken::Identifier && Parser.Tok().Text == "FORWARD";
  // Declared before the body is compiled, so that the routine can call itself.
  int Index = DeclareRoutine(H, Forward);
  if (Forward) {
    Parser.Advance();
    Parser.Expect(TPasToken::Semicolon, peSemicolonExpected);
    return;
  }
  TLocalScope Local;
  Scopes.SetLocal(&Local.Scope);
  // This reference into Routines stays valid while the body is compiled because nested routines
  // are rejected, so nothing is appended to the vector meanwhile.
  const TPasSignature& Sig = Program->Routines[Index].Signature;
  DeclareParameters(Sig, Local);
  ParseLocalDeclarations(Local, Sig);
  TPasChunk Chunk;
  CompileBody(Chunk, &Sig, Local.NextSlot);
  Parser.Expect(TPasToken::Semicolon, peSemicolonExpected);
  // Local dies at the end of this function, so the scope chain must let go of it first.
  Scopes.SetLocal(nullptr);
  Program->Routines[Index].Chunk = std::move(Chunk);
  Program->Routines[Index].Defined = true;
}

// FirstTemp must lie above the result, parameters and locals, so all of them need their slots
// before this call. A body that fails the check never reaches the generator.
void TPasCompiler::CompileBody(TPasChunk& Chunk, const TPasSignature* Routine, uint16_t FirstTemp) {
  TPasStmtPtr Body = Parser.ParseCompound();
  TPasChecker Checker(Scopes, *Program, Natives, Routine);
  Checker.CheckStatement(*Body);
  TPasCodeGen Gen(*Program, Chunk, FirstTemp);
  Gen.GenerateBody(*Body);
}

// The main block runs as a routine of its own (named by MainRoutine), after the declarations.
void TPasCompiler::CompileMainBlock() {
  TPasScriptRoutine Main;
  Main.Pos = Parser.Pos();
  // There is no signature here, yet slot 0 is still set aside as in a procedure, so temporaries
  // start at 1.
  CompileBody(Main.Chunk, nullptr, 1);
  Main.Defined = true;
  // Gets no symbol and no entry in RoutineByName, so the script has no name by which to call it.
  Program->Routines.push_back(std::move(Main));
  Program->MainRoutine = static_cast<int>(Program->Routines.size() - 1);
  if (!Parser.Accept(TPasToken::Period) && Parser.Kind() != TPasToken::EndOfFile)
    throw EPasError(pePeriodExpected, Parser.Pos());
}

// Reports the first open declaration in source order, at the position of its forward heading.
void TPasCompiler::CheckForwardsDefined() {
  for (const TPasScriptRoutine& R : Program->Routines)
    if (!R.Defined) throw EPasError(peUnsatisfiedForward, R.Pos, R.Signature.Name);
}

}  // namespace cw
