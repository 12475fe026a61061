/*
 * Converts JSON values into the members of a setup record, and describes those members as type
 * text, JSON Schema or default-value text. ReadRecordFields looks each JSON key up in the layout
 * and hands the value to ReadStringValue or ReadFixedValue, which picks a reader by the field's
 * kind and, for some fields, by its name. FieldTypeText, FieldSchema and FieldValueText repeat
 * that choice for the reference and the editor schema, so a change in what a reader accepts has to
 * be made in them too. The name tables at the top are shared by both sides. Faults are raised
 * through the JSON value being read, and the readers rely on Fail not returning.
 */
#include "cwbuild/RecordFields.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/AsciiCase.h"
#include "base/LittleEndian.h"
#include "cwbuild/FlagMeanings.h"

namespace cw {

namespace {

struct TNamedValue {
  const char* Name;
  // 64 bits wide, so that a handle such as 0x80000002 stays a positive number and compares equal
  // to a value read from an unsigned 32-bit member.
  int64_t Value;
};

struct TNamedField {
  const char* Field;
  // Several names may share a value. FieldValueText writes the first one that matches, so the
  // preferred name comes first: 0x80000002 is written as "HKLM", not "HKEY_LOCAL_MACHINE".
  std::vector<TNamedValue> Values;
};

// Readable names for the values of fields that hold a small enumeration or a handle.
const std::vector<TNamedField>& NamedFields() {
  // Built once, at the first call, and never changed afterwards; the pointers NamedFieldOf returns
  // into it therefore stay valid for the rest of the run.
  static const std::vector<TNamedField> fields = {
      {"RootKey",
       {{"HKCR", 0x80000000}, {"HKCU", 0x80000001}, {"HKLM", 0x80000002}, {"HKU", 0x80000003},
        {"HKCC", 0x80000005}, {"HKEY_CLASSES_ROOT", 0x80000000}, {"HKEY_CURRENT_USER", 0x80000001},
        {"HKEY_LOCAL_MACHINE", 0x80000002}, {"HKEY_USERS", 0x80000003},
        {"HKEY_CURRENT_CONFIG", 0x80000005}}},
      {"Typ",
       {{"none", vtNone}, {"string", vtString}, {"expandsz", vtExpandString}, {"dword", vtDWord},
        {"binary", vtBinary}, {"multisz", vtMultiString}}},
      {"ReplaceMode",
       {{"normal", rmNormal}, {"onlyifmissing", rmOnlyIfMissing}, {"always", rmAlways},
        {"keepnewerquietly", rmKeepNewerQuietly}}},
      {"FileKind",
       {{"userfile", fkUserFile}, {"uninstallerexe", fkUninstallerExe}, {"registrarexe", fkRegistrarExe}}},
      {"DeleteKind",
       {{"files", dkFiles}, {"filesandsubdirs", dkFilesAndSubdirs}, {"dirifempty", dkDirIfEmpty}}},
      {"WaitMode",
       {{"waituntilterminated", rwWaitUntilTerminated}, {"nowait", rwNoWait},
        {"waituntilidle", rwWaitUntilIdle}}},
      {"QuietLevel", {{"normal", qlNormal}, {"silent", qlSilent}, {"verysilent", qlVerySilent}}},
      {"LogAppendMode", {{"append", 0}, {"new", 1}, {"overwrite", 2}}},
      {"ExistingDirWarning", {{"auto", 0}, {"no", 1}, {"yes", 2}}},
      {"CloseOnExit", {{"unchanged", 0}, {"yes", 1}, {"no", 2}}},
      // Window show commands: SW_HIDE, SW_SHOWNORMAL, SW_SHOWMAXIMIZED, SW_SHOWMINNOACTIVE.
      {"ShowCmd", {{"hidden", 0}, {"normal", 1}, {"maximized", 3}, {"minimized", 7}}},
  };
  return fields;
}

// Each value is a single bit, since ReadAttributes combines them with OR. FieldTypeText spells
// these names out in a text of its own, which has to follow a change here.
const TNamedValue AttributeNames[] = {
    {"readonly", 0x01}, {"hidden", 0x02}, {"system", 0x04}, {"archive", 0x20}};

// String fields that hold comma-separated names and may be given as an array of names.
const char* const NameListFields[] = {"Components", "Tasks", "Types", "ProductMutexes"};

bool SameText(const std::string& a, const char* b) { return SameTextAscii(a, b); }

bool Contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// Null means that the field takes plain numbers only. The field name is compared exactly, while
// the value names are compared without regard to ASCII case.
const TNamedField* NamedFieldOf(const std::string& Field) {
  for (const auto& f : NamedFields())
    if (Field == f.Field) return &f;
  return nullptr;
}

std::string NameChoices(const std::vector<TNamedValue>& Values) {
  std::string s;
  for (const auto& v : Values) s += (s.empty() ? "\"" : ", \"") + std::string(v.Name) + "\"";
  return s;
}

// Digits only, within Max; false otherwise.
bool ParseNumber(const std::string& Text, uint32_t Max, uint32_t& Value) {
  // Ten digits are enough for the largest uint32_t, 4294967295, and keep the 64-bit sum below from
  // overflowing. The length is tested before the value, so leading zeros count: eleven digits are
  // refused even when they are all zeros.
  if (Text.empty() || Text.size() > 10) return false;
  uint64_t v = 0;
  for (char c : Text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + uint64_t(c - '0');
  }
  // Compared while still 64 bits wide: 4294967296 would become 0 if it were narrowed first. Value
  // is written only on success.
  if (v > Max) return false;
  Value = static_cast<uint32_t>(v);
  return true;
}

std::vector<std::string> SplitDots(const std::string& Text) {
  // Starts with one empty part, so the result has at least one element and callers may use
  // parts[0] unchecked. "5." gives "5" and "", and ParseNumber then refuses the empty part.
  std::vector<std::string> parts(1);
  for (char c : Text) {
    if (c == '.') parts.emplace_back();
    else parts.back() += c;
  }
  return parts;
}

// An integer, or for fields with readable value names, one of those names.
int64_t ReadIntegerOrName(const TJsonField& Value, const std::string& Field, int64_t Min, int64_t Max) {
  const TNamedField* named = NamedFieldOf(Field);
  // Only fields with value names take a string here. For the others a string goes on to Integer at
  // the end, which is left to deal with it.
  if (named && Value.Value().is_string()) {
    std::string name = Value.Utf8();
    for (const auto& v : named->Values)
      if (SameText(name, v.Name)) return v.Value;
    Value.Fail("unknown value \"" + name + "\" (expected a number or one of " +
               NameChoices(named->Values) + ")");
  }
  // Tested here rather than left to Integer so that the message can list the names the field
  // accepts.
  if (named && !Value.Value().is_number_integer())
    Value.Fail("expected a number or one of " + NameChoices(named->Values) + ", not " +
               JsonTypeText(Value.Value()));
  return Value.Integer(Min, Max);
}

// A colour (the header's fields named ...Color...): a 32-bit colour value (RGB with red in the low byte, or 0x80000000 + a system
// colour index) or "#RRGGBB".
int32_t ReadColor(const TJsonField& Value) {
  if (Value.Value().is_string()) {
    std::string s = Value.Utf8();
    bool ok = s.size() == 7 && s[0] == '#' &&
              std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!ok) Value.Fail("\"" + s + "\" is not a colour (expected \"#RRGGBB\" or a number)");
    // Cannot throw: the test above left exactly six hex digits.
    uint32_t rgb = static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16));
    uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    // Swaps the byte order, since the text has red first and the stored value has red in the low
    // byte: "#FF8000" has r = 0xFF, g = 0x80, b = 0 and is stored as 0x000080FF.
    return static_cast<int32_t>(r | g << 8 | b << 16);
  }
  // Read as unsigned and then stored with the same bits, so that the system colour 0x80000005
  // (2147483653) is accepted although the int32_t member holds it as a negative number.
  return static_cast<int32_t>(static_cast<uint32_t>(Value.Integer(0, UINT32_MAX)));
}

// File attributes: a number or an array of "readonly", "hidden", "system", "archive".
int32_t ReadAttributes(const TJsonField& Value) {
  if (!Value.Value().is_array()) return static_cast<int32_t>(Value.Integer(0, INT32_MAX));
  // An empty array gives 0, no attributes at all. Repeated names do no harm, as the bits are
  // combined with OR: "readonly" and "hidden" give 0x01 | 0x02 = 3.
  int32_t attributes = 0;
  for (const auto& item : Value.Items()) {
    std::string name = item.Utf8();
    const TNamedValue* found = nullptr;
    for (const auto& a : AttributeNames)
      if (SameText(name, a.Name)) found = &a;
    // Fail has to leave the function here, because found is dereferenced next.
    if (!found) item.Fail("unknown attribute \"" + name + "\"");
    attributes |= static_cast<int32_t>(found->Value);
  }
  return attributes;
}

// Builds a flag set in which a flag's bit number is its position in the layout's FlagNames, so the
// order of that table is part of the record format. The result replaces the member's former flags,
// and an empty array clears them all. Names must match exactly, including letter case, unlike the
// attribute and value names.
uint64_t ReadFlagNames(const TJsonField& Value, const TFixedField& Field) {
  if (!Value.Value().is_array())
    Value.Fail("expected an array of flag names, not " + JsonTypeText(Value.Value()));
  uint64_t bits = 0;
  for (const auto& item : Value.Items()) {
    if (!item.Value().is_string()) item.Fail("expected a flag name, not " + JsonTypeText(item.Value()));
    std::string name = item.Utf8();
    // A null entry in FlagNames is a bit without a name. It is skipped here and left out of the
    // suggestions, so a description cannot set it. Reaching FlagCount means that no name matched.
    uint32_t bit = 0;
    while (bit < Field.FlagCount && !(Field.FlagNames[bit] && name == Field.FlagNames[bit])) ++bit;
    if (bit == Field.FlagCount) {
      std::vector<std::string> flags;
      for (uint32_t b = 0; b < Field.FlagCount; ++b)
        if (Field.FlagNames[b]) flags.push_back(Field.FlagNames[b]);
      item.Fail("unknown flag \"" + name + "\"" + DidYouMean(name, flags));
    }
    // The shift is done in 64 bits, since a set may have more than 32 flags; in 32 bits the higher
    // ones would be lost.
    bits |= uint64_t(1) << bit;
  }
  return bits;
}

// A set of byte values (DBCSLeadBytes) as an array of numbers.
void ReadByteSet(const TJsonField& Value, const TFixedField& Field, uint8_t* Set) {
  // The array replaces the set the record had before, such as a default, instead of adding to it.
  std::memset(Set, 0, Field.Width);
  for (const auto& item : Value.Items()) {
    // One bit per byte value, lowest bit first, with the range taken from the member's size: 32
    // bytes allow 0..255, and the value 129 sets bit 1 of byte 16.
    auto b = static_cast<uint32_t>(item.Integer(0, Field.Width * 8 - 1));
    Set[b / 8] |= static_cast<uint8_t>(1u << (b % 8));
  }
}

std::string ReadStringValue(const TJsonField& Value, const std::string& Field) {
  bool isList = std::any_of(std::begin(NameListFields), std::end(NameListFields),
                            [&](const char* f) { return Field == f; });
  if (isList && Value.Value().is_array()) {
    std::string joined;
    // The record keeps one comma-separated string, so ["a", "b"] is stored just like the string
    // "a,b".
    for (const auto& item : Value.Items()) joined += (joined.empty() ? "" : ",") + item.Text();
    return joined;
  }
  if (!Value.Value().is_string())
    Value.Fail(std::string(isList ? "expected a string or an array of names" : "expected a string") +
               ", not " + JsonTypeText(Value.Value()));
  return Value.Text();
}

// Writes one fixed-size member. Field.Address gives an untyped pointer, so the cast in each case
// must match the member's real type for that kind; a wrong Kind in a layout would overwrite
// neighbouring members. Scalars and flags are assigned only after their reader has returned, so a
// value that fails leaves the member as it was. The version and byte-set readers write into the
// record directly and may leave it partly changed.
void ReadFixedValue(const TJsonField& Value, const TFixedField& Field, void* Record) {
  void* m = Field.Address(Record);
  const std::string name = Field.Name;
  switch (Field.Kind) {
    case TFieldKind::Int32:
      // Colours and attributes are ordinary Int32 members in the layout and are told apart by name
      // alone. A new Int32 field with "Color" in its name gets the colour syntax without any
      // further change.
      if (name.find("Color") != std::string::npos) *static_cast<int32_t*>(m) = ReadColor(Value);
      else if (name == "Attributes") *static_cast<int32_t*>(m) = ReadAttributes(Value);
      else *static_cast<int32_t*>(m) = static_cast<int32_t>(ReadIntegerOrName(Value, name, INT32_MIN, INT32_MAX));
      break;
    case TFieldKind::UInt32:
      *static_cast<uint32_t*>(m) = static_cast<uint32_t>(ReadIntegerOrName(Value, name, 0, UINT32_MAX));
      break;
    case TFieldKind::UInt16:
      *static_cast<uint16_t*>(m) = static_cast<uint16_t>(ReadIntegerOrName(Value, name, 0, UINT16_MAX));
      break;
    case TFieldKind::Byte:
      *static_cast<uint8_t*>(m) = static_cast<uint8_t>(ReadIntegerOrName(Value, name, 0, UINT8_MAX));
      break;
    case TFieldKind::UInt64:
      *static_cast<uint64_t*>(m) = static_cast<uint64_t>(Value.Integer(0, INT64_MAX));
      // Stops at INT64_MAX rather than the member's own maximum, because values pass through
      // int64_t; RangeText and IntegerRange give the same limit.
      break;
    case TFieldKind::Version:
      ReadVersionRequirement(Value, *static_cast<TVersionRequirement*>(m));
      break;
    case TFieldKind::Flags:
      *static_cast<uint64_t*>(m) = ReadFlagNames(Value, Field);
      break;
    case TFieldKind::Bytes:
      ReadByteSet(Value, Field, static_cast<uint8_t*>(m));
      break;
  }
}

uint32_t ReadVersionPart(const TJsonField& Value) {
  // A number is taken as already packed, not as a major version: 5.0 is 83886080 (5 << 24), while
  // a plain 5 would mean build 5 of version 0.0.
  if (!Value.Value().is_string()) return static_cast<uint32_t>(Value.Integer(0, UINT32_MAX));
  uint32_t packed = 0;
  if (!ParseWindowsVersion(Value.Utf8(), packed))
    Value.Fail("\"" + Value.Utf8() + "\" is not a version (expected major.minor[.build])");
  return packed;
}

uint16_t ReadServicePackPart(const TJsonField& Value) {
  // Here too a number is the packed form: service pack 3.0 is 768 (3 << 8).
  if (!Value.Value().is_string()) return static_cast<uint16_t>(Value.Integer(0, UINT16_MAX));
  uint16_t packed = 0;
  if (!ParseServicePack(Value.Utf8(), packed))
    Value.Fail("\"" + Value.Utf8() + "\" is not a service pack (expected major[.minor])");
  return packed;
}

// "01 02 ab" (pairs of hex digits, optionally separated by spaces or commas) or [1, 2, 171].
std::string ReadBinaryData(const TJsonField& Value) {
  // Holds raw bytes, zeros included, so its length counts and not a terminator.
  std::string bytes;
  if (Value.Value().is_array()) {
    for (const auto& item : Value.Items()) bytes += static_cast<char>(item.Integer(0, 255));
    return bytes;
  }
  std::string text = Value.Utf8(), digits;
  for (char c : text) {
    // Separators are dropped before the digits are paired and do not delimit bytes: "0102" and "01
    // 02" are equal, but "1 02" leaves three digits and fails below.
    if (c == ' ' || c == ',') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c)))
      Value.Fail("\"" + text + "\" is not binary data (expected pairs of hex digits)");
    digits += c;
  }
  if (digits.size() % 2 != 0) Value.Fail("\"" + text + "\" has an odd number of hex digits");
  for (size_t i = 0; i < digits.size(); i += 2)
    bytes += static_cast<char>(std::stoul(digits.substr(i, 2), nullptr, 16));
  return bytes;
}

uint32_t ReadDWordData(const TJsonField& Value) {
  // The range covers both ways of writing a dword: -1 and 4294967295 are both stored as
  // 0xFFFFFFFF.
  if (!Value.Value().is_string()) return static_cast<uint32_t>(Value.Integer(INT32_MIN, UINT32_MAX));
  std::string text = Value.Utf8();
  uint32_t v = 0;
  // Needs at least one character after the prefix; a bare "0x" goes to ParseNumber, which refuses
  // it because of the "x".
  bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  if (hex) {
    std::string digits = text.substr(2);
    // Eight hex digits fill 32 bits, so stoul cannot overflow even where unsigned long has 32
    // bits.
    bool ok = digits.size() <= 8 && std::all_of(digits.begin(), digits.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c));
              });
    if (ok) return static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
  } else if (ParseNumber(text, UINT32_MAX, v)) {
    return v;
  }
  // Reached for both malformed hex and malformed decimal text. Nothing is returned after it, so
  // Fail must not come back.
  Value.Fail("\"" + text + "\" is not a 32-bit number");
}

// The reverse of ParseWindowsVersion, with a zero build left out: 0x05010A28 gives "5.1.2600" and
// 0x04000000 gives "4.0". A packed 0 is written as "0".
std::string VersionText(uint32_t Packed) {
  if (Packed == 0) return "0";
  std::string s = std::to_string(Packed >> 24) + "." + std::to_string(Packed >> 16 & 0xFF);
  if (Packed & 0xFFFF) s += "." + std::to_string(Packed & 0xFFFF);
  return s;
}

bool IsNameList(const std::string& Field) {
  return std::any_of(std::begin(NameListFields), std::end(NameListFields), [&](const char* f) { return Field == f; });
}

// These limits repeat the ones ReadFixedValue passes to its readers and the ones in IntegerRange;
// the three have to change together.
std::string RangeText(TFieldKind Kind) {
  switch (Kind) {
    case TFieldKind::Int32: return "-2147483648..2147483647";
    case TFieldKind::UInt32: return "0..4294967295";
    case TFieldKind::UInt16: return "0..65535";
    case TFieldKind::Byte: return "0..255";
    default: return "0..9223372036854775807";
  }
}

}  // namespace

// Follows the reader's order of choice: string fields first, then kinds with a syntax of their
// own, then names with special meaning, and a plain integer range last. The result is empty for a
// field the layout lacks, as for the extra fields a caller reads itself.
std::string FieldTypeText(const TRecordLayout& Layout, const std::string& Field) {
  if (Layout.FindString(Field)) return IsNameList(Field) ? "string or array of names" : "string";
  const TFixedField* f = Layout.FindFixed(Field);
  if (!f) return "";
  const std::string name = f->Name;
  switch (f->Kind) {
    case TFieldKind::Version:
      return "version: {\"Win9xPart\": \"4.0\", \"WinNTPart\": \"5.0\", \"WinNTServicePack\": \"3.0\"}";
    case TFieldKind::Flags: return "array of flags";
    case TFieldKind::Bytes: return "array of byte values";
    default: break;
  }
  if (f->Kind == TFieldKind::Int32 && name.find("Color") != std::string::npos) return "colour: \"#RRGGBB\" or a number";
  if (name == "Attributes") return "number or array of \"readonly\", \"hidden\", \"system\", \"archive\"";
  if (const TNamedField* named = NamedFieldOf(name)) return "number or one of " + NameChoices(named->Values);
  return "integer (" + RangeText(f->Kind) + ")";
}

namespace {

TJson IntegerSchema(int64_t Min, int64_t Max) { return {{"type", "integer"}, {"minimum", Min}, {"maximum", Max}}; }

// The numeric form of RangeText. FieldSchema calls it before looking at the kind, so kinds without
// a plain integer value get the default range, which is then not used.
void IntegerRange(TFieldKind Kind, int64_t& Min, int64_t& Max) {
  switch (Kind) {
    case TFieldKind::Int32: Min = INT32_MIN, Max = INT32_MAX; return;
    case TFieldKind::UInt32: Min = 0, Max = UINT32_MAX; return;
    case TFieldKind::UInt16: Min = 0, Max = UINT16_MAX; return;
    case TFieldKind::Byte: Min = 0, Max = UINT8_MAX; return;
    default: Min = 0, Max = INT64_MAX; return;
  }
}

// Names an editor completes, accepted in any letter case as reading does.
TJson NameSchema(const std::vector<std::string>& Names) {
  std::string pattern = "^(";
  for (size_t i = 0; i < Names.size(); ++i) {
    if (i) pattern += "|";
    for (char c : Names[i]) {
      // A JSON Schema pattern has no switch for ignoring case, so each letter becomes a class of
      // both forms: "HKU" gives ^([Hh][Kk][Uu])$. Digits stand for themselves, and other
      // characters are escaped so that they lose any special meaning.
      const char up = UpCaseAscii(c), low = LowCaseAscii(c);
      pattern += up == low ? (std::isalnum(static_cast<unsigned char>(c)) ? std::string(1, c) : "\\" + std::string(1, c))
                           : std::string("[") + up + low + "]";
    }
  }
  // The enum lets an editor offer the names as written in the tables; the pattern beside it admits
  // the other letter cases, which the enum alone would reject.
  return {{"anyOf", {{{"enum", Names}}, {{"type", "string"}, {"pattern", pattern + ")$"}}}}};
}

// The pattern checks only the shape, one to three numbers. The limits of 255 and 65535 are applied
// by ParseWindowsVersion when the value is read.
const TJson VersionPartSchema = {{"anyOf", {{{"type", "string"}, {"pattern", "^[0-9]+(\\.[0-9]+){0,2}$"}}, IntegerSchema(0, UINT32_MAX)}}};

}  // namespace

TJson FieldSchema(const TRecordLayout& Layout, const std::string& Field) {
  if (Layout.FindString(Field)) {
    const TJson text = {{"type", "string"}};
    return IsNameList(Field) ? TJson{{"anyOf", {text, {{"type", "array"}, {"items", text}}}}} : text;
  }
  const TFixedField* f = Layout.FindFixed(Field);
  if (!f) return nullptr;
  const std::string name = f->Name;
  int64_t min = 0, max = 0;
  IntegerRange(f->Kind, min, max);
  switch (f->Kind) {
    case TFieldKind::Version:
      return {{"type", "object"},
              {"additionalProperties", false},
              {"properties",
               {{"Win9xPart", VersionPartSchema},
                {"WinNTPart", VersionPartSchema},
                {"WinNTServicePack",
                 {{"anyOf", {{{"type", "string"}, {"pattern", "^[0-9]+(\\.[0-9]+)?$"}}, IntegerSchema(0, UINT16_MAX)}}}}}}};
    case TFieldKind::Flags: {
      // The two arrays are filled in step, because enumDescriptions belongs to enum by position.
      // Skipping an unnamed bit must therefore skip both.
      TJson names = TJson::array(), meanings = TJson::array();
      for (uint32_t b = 0; b < f->FlagCount; ++b)
        if (f->FlagNames[b]) {
          names.push_back(f->FlagNames[b]);
          meanings.push_back(FlagMeaning(f->FlagNames[b]));
        }
      return {{"type", "array"}, {"items", {{"enum", names}, {"enumDescriptions", meanings}}}};
    }
    case TFieldKind::Bytes:
      return {{"type", "array"}, {"items", IntegerSchema(0, f->Width * 8 - 1)}};
    default:
      break;
  }
  // Must come before the plain integer schema at the end: the member is an int32_t, but colours
  // are read as 0..4294967295, so the range from IntegerRange would reject system colours.
  if (f->Kind == TFieldKind::Int32 && name.find("Color") != std::string::npos)
    return {{"anyOf", {{{"type", "string"}, {"pattern", "^#[0-9A-Fa-f]{6}$"}}, IntegerSchema(0, UINT32_MAX)}}};
  if (name == "Attributes") {
    std::vector<std::string> names;
    for (const auto& a : AttributeNames) names.push_back(a.Name);
    return {{"anyOf", {IntegerSchema(0, INT32_MAX), {{"type", "array"}, {"items", NameSchema(names)}}}}};
  }
  if (const TNamedField* named = NamedFieldOf(name)) {
    std::vector<std::string> names;
    for (const auto& v : named->Values) names.push_back(v.Name);
    return {{"anyOf", {IntegerSchema(min, max), NameSchema(names)}}};
  }
  return IntegerSchema(min, max);
}

std::string FieldValueText(const TRecordLayout& Layout, const std::string& Field, const void* Record) {
  // Address takes a non-const record. The record is only read here, so casting the const away
  // changes nothing in it.
  void* r = const_cast<void*>(Record);
  // dump adds the quotes and escapes, so a backslash in a path comes out doubled, as it has to be
  // written in the description.
  if (const TStringField* s = Layout.FindString(Field)) return TJson(*s->Address(r)).dump();
  const TFixedField* f = Layout.FindFixed(Field);
  if (!f) return "";
  const void* m = f->Address(r);
  int64_t v = 0;
  switch (f->Kind) {
    case TFieldKind::Int32: v = *static_cast<const int32_t*>(m); break;
    case TFieldKind::UInt32: v = *static_cast<const uint32_t*>(m); break;
    case TFieldKind::UInt16: v = *static_cast<const uint16_t*>(m); break;
    case TFieldKind::Byte: v = *static_cast<const uint8_t*>(m); break;
    case TFieldKind::UInt64: v = static_cast<int64_t>(*static_cast<const uint64_t*>(m)); break;
    case TFieldKind::Version: {
      const auto& ver = *static_cast<const TVersionRequirement*>(m);
      // The service pack is packed as major << 8 | minor, so 0x0300 is written as "3.0"; 0 leaves
      // that part out altogether.
      return "Win9xPart " + VersionText(ver.Win9xPart) + ", WinNTPart " + VersionText(ver.WinNTPart) +
             (ver.WinNTServicePack ? ", service pack " + std::to_string(ver.WinNTServicePack >> 8) + "." +
                                         std::to_string(ver.WinNTServicePack & 0xFF)
                                   : "");
    }
    case TFieldKind::Flags: {
      const uint64_t bits = *static_cast<const uint64_t*>(m);
      TJson names = TJson::array();
      // Goes through the bits in table order, the reverse of ReadFlagNames. A bit that is set but
      // has no name is not shown.
      for (uint32_t b = 0; b < f->FlagCount; ++b)
        if ((bits >> b & 1) && f->FlagNames[b]) names.push_back(f->FlagNames[b]);
      return names.dump();
    }
    case TFieldKind::Bytes: return "[]";
  }
  if (f->Kind == TFieldKind::Int32 && std::string(f->Name).find("Color") != std::string::npos) {
    // Exactly "#", six digits and the terminating zero.
    char text[8];
    const uint32_t c = static_cast<uint32_t>(v);
    // With the top bit set this is a system colour index, which has no "#RRGGBB" form. It is
    // written as an unsigned number, the other form ReadColor takes.
    if (c & 0x80000000u) return std::to_string(c);
    // Takes red from the low byte, undoing the swap in ReadColor: 0x000080FF gives "#FF8000".
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF);
    return std::string("\"") + text + "\"";
  }
  // A value that has no name in the table falls through to the plain number.
  if (const TNamedField* named = NamedFieldOf(f->Name))
    for (const auto& n : named->Values)
      if (n.Value == v) return std::string("\"") + n.Name + "\"";
  return std::to_string(v);
}

std::vector<std::string> RecordFieldNames(const TRecordLayout& Layout, const TRecordRules& Rules) {
  std::vector<std::string> names;
  // The filter applies to the extra fields as well as the layout's. Hidden and computed fields are
  // thus never suggested for a misspelt key, nor listed in the reference.
  auto offer = [&](const std::string& name) {
    if (!Contains(Rules.Hidden, name) && !Contains(Rules.Computed, name)) names.push_back(name);
  };
  for (const auto& f : Layout.Strings) offer(f.Name);
  for (const auto& f : Layout.Fixed) offer(f.Name);
  for (const auto& f : Rules.Extra) offer(f);
  return names;
}

// Handles the object's members in turn, each inside a Collect of its own, so that a fault is tied
// to the one value it concerns. The Record pointer is untyped and must point to the type the
// layout describes; the template in the header ensures that by taking both from T.
void ReadRecordFields(const TJsonField& Object, const TRecordLayout& Layout, void* Record,
                      const TRecordRules& Rules) {
  Object.ForEachMember([&](const std::string& Key, const TJsonField& Value) {
    Value.Collect([&] {
      // Tested before everything else: a key the caller reads itself is left alone here, even if
      // the layout has a field of that name.
      if (Contains(Rules.Extra, Key)) return;
      if (Contains(Rules.Computed, Key)) Value.Fail("set by cwbuild; leave it out");
      // A hidden field skips the lookup and ends in the same "unknown field" message as a misspelt
      // one, although the layout has it.
      if (!Contains(Rules.Hidden, Key)) {
        if (const TStringField* s = Layout.FindString(Key)) {
          *s->Address(Record) = ReadStringValue(Value, Key);
          return;
        }
        if (const TFixedField* f = Layout.FindFixed(Key)) {
          ReadFixedValue(Value, *f, Record);
          return;
        }
      }
      Value.Fail("unknown field" + DidYouMean(Key, RecordFieldNames(Layout, Rules)));
    });
  });
  // Only the presence of the key is tested, not its value. Extra fields may be required too, since
  // the JSON object is searched and not the record.
  for (const auto& key : Rules.Required)
    if (!Object.Find(key)) Object.Error("missing required field \"" + key + "\"");
}

void ReadVersionRequirement(const TJsonField& Value, TVersionRequirement& Version) {
  Value.ForEachMember([&](const std::string& Key, const TJsonField& Part) {
    // Each part is stored as soon as it is read, so one that fails later does not undo those
    // before it.
    if (Key == "Win9xPart") Version.Win9xPart = ReadVersionPart(Part);
    else if (Key == "WinNTPart") Version.WinNTPart = ReadVersionPart(Part);
    else if (Key == "WinNTServicePack") Version.WinNTServicePack = ReadServicePackPart(Part);
    else Part.Fail("unknown field" + DidYouMean(Key, {"Win9xPart", "WinNTPart", "WinNTServicePack"}));
  });
}

// Parts are whole numbers, not decimals: "4.10" packs to 0x040A0000 and "4.1" to 0x04010000. A
// missing minor or build counts as 0, so "5" equals "5.0". Packed is left untouched on failure.
bool ParseWindowsVersion(const std::string& Text, uint32_t& Packed) {
  auto parts = SplitDots(Text);
  uint32_t major = 0, minor = 0, build = 0;
  // The limits are the widths of the packed parts, 8, 8 and 16 bits; a larger number would spill
  // into the part above it.
  if (parts.size() > 3 || !ParseNumber(parts[0], 255, major)) return false;
  if (parts.size() > 1 && !ParseNumber(parts[1], 255, minor)) return false;
  if (parts.size() > 2 && !ParseNumber(parts[2], 65535, build)) return false;
  Packed = major << 24 | minor << 16 | build;
  return true;
}

// Works like ParseWindowsVersion with two parts of 8 bits: "3" gives 0x0300 and "3.1" gives
// 0x0301.
bool ParseServicePack(const std::string& Text, uint16_t& Packed) {
  auto parts = SplitDots(Text);
  uint32_t major = 0, minor = 0;
  if (parts.size() > 2 || !ParseNumber(parts[0], 255, major)) return false;
  if (parts.size() > 1 && !ParseNumber(parts[1], 255, minor)) return false;
  Packed = static_cast<uint16_t>(major << 8 | minor);
  return true;
}

// The same JSON value gives different data for different types, so the caller must have settled
// Typ first: the string "10" becomes the bytes 0A 00 00 00 for a dword, the single byte 10 hex for
// binary, and stays text otherwise.
std::string ReadRegistryValueData(const TJsonField& Value, uint8_t Typ) {
  switch (Typ) {
    case vtDWord: {
      std::string Bytes;
      AppendLE32(Bytes, ReadDWordData(Value));
      return Bytes;
    }
    case vtBinary:
      return ReadBinaryData(Value);
    case vtMultiString:
      if (Value.Value().is_array()) {
        std::string joined;
        auto items = Value.Items();
        // The separator depends on the position and not on the text so far, so empty strings keep
        // their place: ["a", "", "b"] gives "a{break}{break}b". A single string is taken as it is
        // and may contain {break} itself.
        for (size_t i = 0; i < items.size(); ++i) joined += (i ? "{break}" : "") + items[i].Text();
        return joined;
      }
      return Value.Text();
    default:
      return Value.Text();
  }
}

}  // namespace cw
