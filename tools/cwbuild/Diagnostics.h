#pragma once
// The faults a description check finds, collected so that one run reports all of them: errors
// (the build does not go ahead) and warnings (probably a mistake, still valid), each as
// "file: field path: reason".
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "cwbuild/DescriptionError.h"

namespace cw {

class TDiagnostics {
public:
  // After MaxErrors errors the check stops (ETooManyErrors).
  static constexpr size_t MaxErrors = 50;

  void Error(const std::string& Text);
  void Warning(const std::string& Text);
  // Runs Step; an EDescriptionError it raises is recorded as an error and false returned.
  bool Collect(const std::function<void()>& Step);

  const std::vector<std::string>& Errors() const { return ErrorList; }
  const std::vector<std::string>& Warnings() const { return WarningList; }
  // Raises EDescriptionError with every error, one a line, when there is any.
  void ThrowIfErrors() const;

private:
  std::vector<std::string> ErrorList, WarningList;
};

// Up to three of Candidates closest to Name (letter case ignored), nearest first, those within a
// few edits only.
std::vector<std::string> NearestNames(const std::string& Name, const std::vector<std::string>& Candidates);
// " (did you mean "A" or "B"?)", or "" when nothing is close.
std::string DidYouMean(const std::string& Name, const std::vector<std::string>& Candidates);

}  // namespace cw
