#pragma once
// The JSON Schema of a description (docs/description.schema.json), generated from the tables that
// read it and write the reference: every key, record field, flag (with its meaning), readable
// value name, range and note, with every object closed to fields it does not have, so that an
// editor completes the names and marks a misspelt one.
#include <string>

namespace cw {

// The schema as JSON text, ending in a line break.
std::string DescriptionSchema();

}  // namespace cw
