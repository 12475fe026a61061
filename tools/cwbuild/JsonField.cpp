#include "cwbuild/JsonField.h"

#include <fstream>
#include <set>
#include <sstream>

#include "cwbuild/DescriptionError.h"
#include "cwbuild/Wildcard.h"

namespace cw {

namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest is the reason.
std::string WithoutExceptionId(const std::string& Message) {
  // Only a leading bracketed id is cut off; other messages pass unchanged.
  if (!Message.empty() && Message[0] == '[') {
    auto end = Message.find("] ");
    if (end != std::string::npos) return Message.substr(end + 2);
  }
  return Message;
}

std::string QuotedPath(const std::filesystem::path& p) { return "\"" + p.generic_string() + "\""; }

}  // namespace

// Finds the keys given twice in one object, reading the text as a stream of parse events (the
// parser's own filter callback is not used: it searches the enclosing array at the end of every
// object, which makes a long list of entries quadratic).
class TDuplicateKeyFinder : public nlohmann::json_sax<TJson> {
public:
  explicit TDuplicateKeyFinder(std::vector<std::string>& Duplicates) : Duplicates(Duplicates) {}

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override { return Start(false); }
  bool start_array(std::size_t) override { return Start(true); }
  bool end_object() override { return End(); }
  bool end_array() override { return End(); }
  bool key(string_t& Key) override {
    TFrame& top = Frames.back();
    top.Key = Key;
    if (!top.Keys.insert(Key).second) Duplicates.push_back(Path());
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
  struct TFrame {
    bool Array = false;
    size_t Count = 0, Index = 0;
    std::string Key;
    std::set<std::string> Keys;
  };

  bool Value() {
    StartElement();
    return true;
  }
  bool Start(bool Array) {
    StartElement();
    Frames.emplace_back();
    Frames.back().Array = Array;
    return true;
  }
  bool End() {
    Frames.pop_back();
    return true;
  }
  void StartElement() {
    if (!Frames.empty() && Frames.back().Array) Frames.back().Index = Frames.back().Count++;
  }
  std::string Path() const {
    std::string p;
    for (const TFrame& f : Frames)
      p += f.Array ? "[" + std::to_string(f.Index) + "]" : (p.empty() ? "" : ".") + f.Key;
    return p;
  }

  std::vector<std::string>& Duplicates;
  std::vector<TFrame> Frames;
};

TJson ParseJsonFile(const std::filesystem::path& File, const std::string& DisplayName, TDiagnostics* Diagnostics) {
  std::string text;
  if (!ReadWholeFile(File, text)) throw EDescriptionError(DisplayName, "", "cannot read the file");
  try {
    TJson json = TJson::parse(text);
    std::vector<std::string> duplicates;
    TDuplicateKeyFinder finder(duplicates);
    TJson::sax_parse(text, &finder);
    for (const auto& path : duplicates) {
      EDescriptionError e(DisplayName, path, "given more than once (a later value would silently replace the earlier)");
      if (!Diagnostics) throw e;
      Diagnostics->Error(e.what());
    }
    return json;
  } catch (const TJson::exception& e) {
    throw EDescriptionError(DisplayName, "", "invalid JSON: " + WithoutExceptionId(e.what()));
  }
}

bool ReadWholeFile(const std::filesystem::path& File, std::string& Contents) {
  std::error_code ec;
  // Folders are refused here, and the error code overload keeps a failed query from raising.
  if (!std::filesystem::is_regular_file(File, ec)) return false;
  std::ifstream in(File, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) return false;
  // Assigned only on success, so Contents keeps its old value on failure. An empty file succeeds
  // with an empty string.
  Contents = s.str();
  return true;
}

std::string JsonTypeText(const TJson& Value) {
  if (Value.is_object()) return "an object";
  if (Value.is_array()) return "an array";
  if (Value.is_string()) return "a string";
  if (Value.is_boolean()) return "true or false";
  // Integers must be tested before is_number, which is true for them as well.
  if (Value.is_number_integer()) return "an integer";
  if (Value.is_number()) return "a number with a fraction";
  return "null";
}

void TJsonField::Fail(const std::string& Reason) const {
  throw EDescriptionError(Doc->DisplayName, FieldPath, Reason);
}

void TJsonField::Error(const std::string& Reason) const {
  // Fail does not return, so Diagnostics is not null on the next line.
  if (!Doc->Diagnostics) Fail(Reason);
  Doc->Diagnostics->Error(EDescriptionError(Doc->DisplayName, FieldPath, Reason).what());
}

void TJsonField::Warning(const std::string& Reason) const {
  std::string text = EDescriptionError(Doc->DisplayName, FieldPath, "warning: " + Reason).what();
  // A warning never stops the work: without a collector it is dropped.
  if (Doc->Diagnostics) Doc->Diagnostics->Warning(text);
}

bool TJsonField::Collect(const std::function<void()>& Step) const {
  // Without a collector the exception from Step passes on to the caller, so false is returned only
  // when collecting.
  if (!Doc->Diagnostics) {
    Step();
    return true;
  }
  return Doc->Diagnostics->Collect(Step);
}

void TJsonField::RequireObject() const {
  if (!Json->is_object()) Fail("expected an object, not " + JsonTypeText(*Json));
}

std::optional<TJsonField> TJsonField::Find(const std::string& Key) const {
  RequireObject();
  auto it = Json->find(Key);
  // Only a missing key gives nullopt; a key whose value is null gives a field, whose typed readers
  // then fail.
  if (it == Json->end()) return std::nullopt;
  return TJsonField(*Doc, *it, MemberPath(Key));
}

void TJsonField::ForEachMember(
    const std::function<void(const std::string& Key, const TJsonField&)>& Visit) const {
  RequireObject();
  for (auto it = Json->begin(); it != Json->end(); ++it)
    Visit(it.key(), TJsonField(*Doc, it.value(), FieldPath.empty() ? it.key() : FieldPath + "." + it.key()));
}

std::vector<TJsonField> TJsonField::Items() const {
  if (!Json->is_array()) Fail("expected an array, not " + JsonTypeText(*Json));
  std::vector<TJsonField> items;
  items.reserve(Json->size());
  for (size_t i = 0; i < Json->size(); ++i) items.push_back(Item(i));
  return items;
}

TJsonField TJsonField::Item(size_t Index) const {
  if (!Json->is_array()) Fail("expected an array, not " + JsonTypeText(*Json));
  return TJsonField(*Doc, Json->at(Index), FieldPath + "[" + std::to_string(Index) + "]");
}

std::string TJsonField::Utf8() const {
  if (!Json->is_string()) Fail("expected a string, not " + JsonTypeText(*Json));
  return Json->get<std::string>();
}

std::string TJsonField::Text() const {
  std::string converted, problem;
  // Without a code page the text stays UTF-8.
  if (!Doc->CodePage) return Utf8();
  if (!Doc->CodePage->FromUTF8(Utf8(), converted, problem)) Fail(problem);
  return converted;
}

int64_t TJsonField::Integer(int64_t Min, int64_t Max) const {
  if (!Json->is_number_integer()) Fail("expected an integer, not " + JsonTypeText(*Json));
  // Numbers above INT64_MAX are held as unsigned and would turn negative in get<int64_t>:
  // 9223372036854775808 would become INT64_MIN and could pass a range check. The message prints
  // the number as the JSON gave it.
  bool tooBig = Json->is_number_unsigned() && Json->get<uint64_t>() > uint64_t(INT64_MAX);
  int64_t v = tooBig ? INT64_MAX : Json->get<int64_t>();
  if (tooBig || v < Min || v > Max)
    Fail(Json->dump() + " is out of range (" + std::to_string(Min) + ".." + std::to_string(Max) + ")");
  return v;
}

bool TJsonField::Boolean() const {
  if (!Json->is_boolean()) Fail("expected true or false, not " + JsonTypeText(*Json));
  return Json->get<bool>();
}

std::filesystem::path TJsonField::ExistingFile() const {
  std::string name = Utf8();
  if (name.empty()) Fail("expected a file name, not an empty string");
  std::filesystem::path p = Doc->Dir / PathOfUtf8(name);
  std::error_code ec;
  if (!std::filesystem::exists(p, ec)) Fail("file " + QuotedPath(name) + " not found");
  if (!std::filesystem::is_regular_file(p, ec)) Fail(QuotedPath(name) + " is not a file");
  return p;
}

std::string TJsonField::FileContents() const {
  std::string contents;
  // An existing file can still be unreadable, for instance for lack of permission.
  if (!ReadWholeFile(ExistingFile(), contents)) Fail("cannot read " + QuotedPath(Utf8()));
  return contents;
}

}  // namespace cw
