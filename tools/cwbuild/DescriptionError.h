#pragma once
// A fault in an installation description, reported as "file: field path: reason", for example
// "sample.json: Files[2].Options[1]: unknown flag "ffFoo"".
#include <string>

#include "base/Exceptions.h"

namespace cw {

class EDescriptionError : public Exception {
public:
  EDescriptionError(const std::string& File, const std::string& Path, const std::string& Reason)
      : Exception(File + ": " + (Path.empty() ? "" : Path + ": ") + Reason) {}
};

}  // namespace cw
