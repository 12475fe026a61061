#include "pascal/PasNative.h"

#include "base/Utf8Text.h"
#include "pascal/PasArith.h"

namespace cw {

int64_t PasGetInt(TPasType T, const TPasValue& V) { return PasIsOrdinal(T) ? V.I : 0; }

std::string PasGetString(TPasType T, const TPasValue& V) {
  if (T.Code == TPasTypeCode::Char) return Utf8Of(static_cast<uint32_t>(V.I));
  return PasIsString(T) ? V.S : std::string();
}

std::vector<std::string> PasGetStrings(TPasType T, const TPasValue& V) {
  std::vector<std::string> Items;
  // A null array reads as an empty one.
  if (T.Code != TPasTypeCode::Array || !V.A) return Items;
  Items.reserve(V.A->Items.size());
  for (const TPasValue& Item : V.A->Items) Items.push_back(PasGetString({T.Element}, Item));
  return Items;
}

void TPasVar::SetInt(int64_t V) {
  // Boolean is handled apart so that a nonzero value such as 2 is stored as 1.
  if (VarType.Code == TPasTypeCode::Boolean)
    Value->I = V != 0;
  else if (VarType.Code == TPasTypeCode::Int64)
    Value->I = V;
  else if (PasIsOrdinal(VarType))
    Value->I = PasArith::Normalize(V, PasNormKindOf(VarType));
}

void TPasVar::SetString(std::string_view V) {
  if (VarType.Code == TPasTypeCode::Char)
    Value->I = V.empty() ? 0 : Utf8CharAt(V, 0);
  else if (PasIsString(VarType))
    Value->S.assign(V);
}

void TPasVar::SetStrings(const std::vector<std::string>& Items) {
  if (VarType.Code != TPasTypeCode::Array) return;
  // A fresh array: the caller's value may share the old one's elements.
  Value->A.reset();
  PasSetArrayLength(Value->A, Items.size());
  // Each element goes through SetString, so an array of Char keeps the first character of each
  // text.
  for (size_t I = 0; I < Items.size(); ++I)
    TPasVar({VarType.Element}, Value->A->Items[I]).SetString(Items[I]);
}

TPasVariable TPasVariable::MakeLongint(std::string Name, int32_t V) {
  TPasVariable Var(std::move(Name), PasTypes::Longint);
  Var.Value.I = V;
  return Var;
}

TPasVariable TPasVariable::MakeString(std::string Name, std::string V) {
  TPasVariable Var(std::move(Name), PasTypes::String);
  Var.Value.S = std::move(V);
  return Var;
}

TPasVariable TPasVariable::MakeBoolean(std::string Name, bool V) {
  TPasVariable Var(std::move(Name), PasTypes::Boolean);
  Var.Value.I = V;
  return Var;
}

}  // namespace cw
