#pragma once
// The Pascal script interpreter: the component a host uses to compile a script and run its
// routines.
//
// Typical use:
//   TPascalInterpreter Script(OnUnit, OnLine);   // OnUnit registers for "SYSTEM"
//   if (!Script.Compile(Text)) report(Script.LastError());
//   std::vector<TPasVariable> Params{TPasVariable::MakeLongint("CurPage", 1)};
//   std::optional<TPasVariable> Result;
//   if (Script.RunRoutine("NextButtonClick", Params, &Result)) use(Result->GetBoolean());
//
// Registration (routines from declaration texts, type aliases, named Longint constants and the
// standard routines) goes into the system scope, usually from the unit callback for "SYSTEM",
// which Compile calls before it reads the text. Error positions are 0-based character offsets
// into the compiled text.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pascal/PasErrors.h"
#include "pascal/PasNative.h"
#include "pascal/PasSymbols.h"
#include "pascal/PasVM.h"

namespace cw {

struct TPasProgram;

class TPascalInterpreter {
public:
  // Asked for each unit a script uses, the implicit "SYSTEM" first; returns 0 when the unit is
  // available or an error code (peUnknownIdentifier for a unit it does not know).
  using TUnitCallback = std::function<int(TPascalInterpreter& Sender, const std::string& Unit)>;
  // Called while a script runs, every LineInterval backward jumps and calls; false stops it.
  using TLineCallback = std::function<bool(TPascalInterpreter& Sender)>;

  explicit TPascalInterpreter(TUnitCallback OnUnit = {}, TLineCallback OnLine = {},
                              uint32_t LineInterval = kPasDefaultLineInterval);
  ~TPascalInterpreter();
  TPascalInterpreter(const TPascalInterpreter&) = delete;
  TPascalInterpreter& operator=(const TPascalInterpreter&) = delete;

  void SetUnitCallback(TUnitCallback OnUnit) { UnitCallback = std::move(OnUnit); }
  void SetLineCallback(TLineCallback OnLine, uint32_t Interval = kPasDefaultLineInterval);

  // Registration. Each returns false (with LastError) for an invalid text or a duplicate name.
  // Declaration: "function Name(A: Type; var B: Type): Type;" or "procedure ...";
  // a function without a result type is a procedure.
  bool RegisterRoutine(std::string_view Declaration, TPasDispatcher Dispatcher);
  // Declaration: a type name or "array of <type>".
  bool RegisterType(std::string_view Name, std::string_view Declaration);
  bool RegisterConstant(std::string_view Name, int32_t Value);
  // Makes the standard routines (Length, Copy, Pos, ...) available; false when one of their
  // names is already registered (that name keeps its registered routine).
  bool EnableStandardRoutines();

  // Compiles Text, replacing any script compiled before; false on a compile error.
  bool Compile(std::string_view Text);
  bool Compiled() const { return Program != nullptr; }

  // Whether the compiled script declares a procedure or function of that name.
  bool HasRoutine(std::string_view Name) const;
  // The signature of the compiled script's routine Name; null when it has none.
  const TPasSignature* RoutineSignature(std::string_view Name) const;
  // Runs the script routine Name with Params in order (their names are only the caller's).
  // False on an error (LastError): peUnknownIdentifier at position -1 when there is no such
  // routine, peParameterError at 1 - N when parameter N does not fit, or a run-time error.
  // On success Result (when given) holds the function's result or is empty for a procedure, and
  // var parameters have their new values in Params.
  bool RunRoutine(std::string_view Name, std::vector<TPasVariable>& Params,
                  std::optional<TPasVariable>* Result = nullptr);
  // Runs the main block "begin ... end." of the script; false when it has none or it fails.
  bool RunMainBlock();
  bool HasMainBlock() const;

  const TPasError& LastError() const { return Error; }
  int LastErrorCode() const { return Error.Code; }
  int LastErrorPosition() const { return Error.Position; }
  static const char* ErrorText(int Code) { return PasErrorText(Code); }

  // A listing of the bytecode of a script routine (the main block for an empty name).
  std::string Disassemble(std::string_view RoutineName) const;

private:
  void AddBuiltins();
  bool Fail(int Code, int Position, std::string Detail = {});
  bool Fail(const EPasError& E) { return Fail(E.Code, E.Position, E.Detail); }
  int ImportUnit(const std::string& Name);
  int FindRoutine(std::string_view Name) const;
  bool CheckParameters(const TPasSignature& Sig, const std::vector<TPasVariable>& Params);
  bool Run(int Index, std::vector<TPasVariable>& Params, std::optional<TPasVariable>* Result);

  TUnitCallback UnitCallback;
  TLineCallback LineCallback;
  uint32_t LineInterval;
  TPasScope System;
  std::vector<TPasNativeRoutine> Natives;
  std::set<std::string> ImportedUnits;
  bool StandardRoutinesEnabled = false;
  std::unique_ptr<TPasProgram> Program;
  std::unique_ptr<TPasVM> VM;
  TPasError Error;
};

}  // namespace cw
