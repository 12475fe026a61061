#pragma once
// The authoring reference, generated from the tables that drive reading and writing: every
// record's fields with their types and defaults, every flag, every constant, setup.exe's
// switches and exit codes, the script's events and support functions. Markdown.
#include <string>
#include <vector>

#include "cwbuild/Description.h"

namespace cw {

std::string AuthoringReference();

// The fields cwbuild reads itself beside a record's own (Record "Setup", "Files", ...) and the
// fields of Output (Record "Output"): the type as the reference writes it, the meaning, and the
// field's JSON Schema as JSON text.
struct TExtraField {
  const char* Record;
  const char* Field;
  const char* Type;
  const char* Meaning;
  const char* Schema;
};
const std::vector<TExtraField>& ExtraFields();

// What a top-level key of the description holds.
std::string TopLevelMeaning(const std::string& Key);
// The value a record's field has when left out, as the reference writes it (JSON text, or a
// description such as "ProductName" when IsDerivedDefault).
std::string FieldDefault(const TDescriptionRecord& R, const std::string& Field);
bool IsDerivedDefault(const TDescriptionRecord& R, const std::string& Field);
// The reference's notes on a record's field: required, constants expanded, what it depends on.
std::string FieldNotes(const TDescriptionRecord& R, const std::string& Field);

}  // namespace cw
