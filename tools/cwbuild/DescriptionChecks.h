#pragma once
// The checks of a read description that look across its fields, so that mistakes surface when
// the setup is built rather than on the end user's machine: the script compiles against the
// script host's own declarations; every Check and {code:} names a script function of the right
// kind; every constant in a field the runtime expands is known and well-formed; the values a
// setup cannot work without are given. Warnings point at what is valid but probably a mistake.
#include <string>
#include <vector>

#include "cwbuild/JsonField.h"
#include "setupdata/SetupData.h"

namespace cw {

// Root is the description's top object, whose document collects the faults. Without
// ScriptChecks the script, the function names and the constants are left unchecked.
// CustomMessageNames: the custom messages {cm:} constants may name.
void CheckDescription(const TJsonField& Root, const TSetupData& Setup, bool ScriptChecks = true,
                      const std::vector<std::string>& CustomMessageNames = {});

// A record field that the runtime expands constants in, with the custom constants it offers.
struct TExpandedField {
  const char* List;   // the description's key: "Setup", "Files", ...
  const char* Field;  // the record field
  std::vector<std::string> CustomConstants;
};
const std::vector<TExpandedField>& ExpandedFields();

// Where entry Index of list Key came from; the list's own path when it is not an object.
TJsonField EntryField(const TJsonField& Root, const std::string& Key, size_t Index);
// A field of an entry: the member when given, else a place at its path. A wildcard file entry
// writes the folder of its TargetNames in DestDir.
TJsonField MemberField(const TJsonField& Entry, const std::string& Name);

}  // namespace cw
