#pragma once
// The events a script may declare, as the runtime calls them: the declaration an author writes,
// when it is called, and the result and parameter types the call expects. For cwbuild's check of
// a script and for the authoring reference.
#include <vector>

#include "pascal/PasTypes.h"

namespace cw {

struct TScriptEventInfo {
  const char* Name;
  const char* Declaration;
  const char* Use;
  TPasTypeCode Result;  // None for a procedure
  std::vector<TPasTypeCode> Params;
};
const std::vector<TScriptEventInfo>& ScriptEventTable();

}  // namespace cw
