#pragma once
// Reads a setup data record from a JSON object by the record's layout table: the JSON field
// names are the layout's field names, flag sets are arrays of the layout's flag names, and a
// few fields also accept readable names for their values ("HKLM", "dword", "nowait", ...).
#include <string>
#include <vector>

#include "cwbuild/JsonField.h"
#include "setupdata/SetupRecords.h"

namespace cw {

struct TRecordRules {
  std::vector<std::string> Required;  // must be present
  std::vector<std::string> Computed;  // layout fields cwbuild fills in; giving them is an error
  std::vector<std::string> Hidden;    // layout fields not offered in descriptions (reserved)
  std::vector<std::string> Extra;     // further JSON fields the caller reads itself
};

// Sets the record's fields that the object names; the others keep their values. Unknown
// fields (with the nearest valid names), wrong types, out-of-range values, unknown flag or value
// names and missing required fields are faults of the object's document: each is recorded when
// the document collects them, otherwise the first raises EDescriptionError.
void ReadRecordFields(const TJsonField& Object, const TRecordLayout& Layout, void* Record,
                      const TRecordRules& Rules);
template <typename T>
void ReadRecordFields(const TJsonField& Object, T& Record, const TRecordRules& Rules) {
  ReadRecordFields(Object, LayoutOf<T>(), &Record, Rules);
}

// How a field is written in a description, for the reference: "string", "integer (0..255)",
// "flags", "version", ... including the readable value names it accepts.
std::string FieldTypeText(const TRecordLayout& Layout, const std::string& Field);
// The JSON Schema of a field's value: the same types, ranges, flag names (with their meanings in
// "enumDescriptions", which editors show) and readable value names (in any letter case) that
// reading accepts. Null for a field the layout does not have.
TJson FieldSchema(const TRecordLayout& Layout, const std::string& Field);
// The value of a record's field as a description would write it ("\"{app}\"", "\"normal\"",
// "[\"hfUninstallable\"]", "4.0 / 3.51" ...).
std::string FieldValueText(const TRecordLayout& Layout, const std::string& Field, const void* Record);

// The JSON field names a record offers under Rules (for suggestions and the reference).
std::vector<std::string> RecordFieldNames(const TRecordLayout& Layout, const TRecordRules& Rules);

// A version requirement object {"Win9xPart": "4.10", "WinNTPart": "5.0",
// "WinNTServicePack": "3.0"} with dotted text or packed numbers; omitted parts keep their value.
void ReadVersionRequirement(const TJsonField& Value, TVersionRequirement& Version);

// "major.minor[.build]" packed as major << 24 | minor << 16 | build; false when malformed.
bool ParseWindowsVersion(const std::string& Text, uint32_t& Packed);
// "major[.minor]" packed as major << 8 | minor; false when malformed.
bool ParseServicePack(const std::string& Text, uint16_t& Packed);

// The value of a registry entry's ValueData in the form the runtime reads for the value type
// Typ: text for the string types, 4 little-endian bytes for dword, raw bytes for binary.
std::string ReadRegistryValueData(const TJsonField& Value, uint8_t Typ);

}  // namespace cw
