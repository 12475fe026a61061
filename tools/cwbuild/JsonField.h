#pragma once
// A value of a JSON description together with where it came from (file and field path), so
// that every fault can be reported as "file: field path: reason".
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cwbuild/CodePage.h"
#include "cwbuild/Diagnostics.h"

namespace cw {

using TJson = nlohmann::ordered_json;

// The file a JSON value was read from.
struct TJsonDocument {
  std::string DisplayName;    // the name used in messages, e.g. "sample.json"
  std::filesystem::path Dir;  // relative paths in the document are relative to this folder
  const TCodePage* CodePage = nullptr;  // texts are converted into it
  TDiagnostics* Diagnostics = nullptr;  // where faults are collected; null: the first one raises
};

// Reads and parses a JSON file; a missing or malformed file raises EDescriptionError. A key given
// twice in one object is an error too, recorded in Diagnostics when given (else raised).
TJson ParseJsonFile(const std::filesystem::path& File, const std::string& DisplayName,
                    TDiagnostics* Diagnostics = nullptr);

// The complete contents of a file on the build machine; false when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& File, std::string& Contents);

class TJsonField {
public:
  TJsonField(const TJsonDocument& Doc, const TJson& Value, std::string Path)
      : Doc(&Doc), Json(&Value), FieldPath(std::move(Path)) {}

  const TJson& Value() const { return *Json; }
  const std::string& Path() const { return FieldPath; }
  const TJsonDocument& Document() const { return *Doc; }
  [[noreturn]] void Fail(const std::string& Reason) const;
  // Records a fault without stopping (raised when the document collects none).
  void Error(const std::string& Reason) const;
  void Warning(const std::string& Reason) const;
  // Runs Step; with a collecting document a fault it raises is recorded and false returned.
  bool Collect(const std::function<void()>& Step) const;
  // The path of a member, whether or not the object has it.
  std::string MemberPath(const std::string& Key) const { return FieldPath.empty() ? Key : FieldPath + "." + Key; }

  // Objects and arrays (the type is checked first).
  void RequireObject() const;
  std::optional<TJsonField> Find(const std::string& Key) const;
  void ForEachMember(const std::function<void(const std::string& Key, const TJsonField&)>& Visit) const;
  std::vector<TJsonField> Items() const;
  // Item Index of an array (the type is checked first; Index must be below its size).
  TJsonField Item(size_t Index) const;

  // Scalars.
  std::string Text() const;  // a string, converted into the document's code page
  std::string Utf8() const;  // a string as written (names on the build machine)
  int64_t Integer(int64_t Min, int64_t Max) const;
  bool Boolean() const;
  // A path on the build machine relative to the document's folder; the file must exist.
  std::filesystem::path ExistingFile() const;
  // The contents of the file that ExistingFile names, byte for byte.
  std::string FileContents() const;

private:
  const TJsonDocument* Doc;
  const TJson* Json;
  std::string FieldPath;
};

// "an integer", "a string", ... as used in "expected ..." reasons.
std::string JsonTypeText(const TJson& Value);

}  // namespace cw
