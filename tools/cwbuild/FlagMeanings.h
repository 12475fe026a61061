#pragma once
// One line of meaning for every flag name of the record layouts, and a note for every field
// whose effect depends on a flag (or on another field), for the authoring reference and the
// schema.
#include <string>

namespace cw {

// Empty for a name it does not know.
std::string FlagMeaning(const std::string& Flag);

// Record is the description's key ("Setup", "Files", ...); empty when the field has no note.
std::string FieldNote(const std::string& Record, const std::string& Field);

}  // namespace cw
