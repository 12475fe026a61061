#pragma once
// A fault in an installation description, reported as "file: field path: reason", for example
// "sample.json: Files[2].Options[1]: unknown flag "ffFoo"". A check that finds several faults
// raises one error holding all of them, one a line.
#include <string>
#include <vector>

#include "base/Exceptions.h"

namespace cw {

class EDescriptionError : public Exception {
public:
  EDescriptionError(const std::string& File, const std::string& Path, const std::string& Reason)
      : Exception(File + ": " + (Path.empty() ? "" : Path + ": ") + Reason), LineList{what()} {}
  explicit EDescriptionError(const std::vector<std::string>& Lines)
      : Exception(Join(Lines)), LineList(Lines) {}

  const std::vector<std::string>& Lines() const { return LineList; }

private:
  static std::string Join(const std::vector<std::string>& Lines) {
    std::string s;
    for (const auto& l : Lines) s += (s.empty() ? "" : "\n") + l;
    return s;
  }
  std::vector<std::string> LineList;
};

}  // namespace cw
