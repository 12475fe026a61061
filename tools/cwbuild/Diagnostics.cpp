/*
 * Gathers errors and warnings as lines of text and suggests close names for a mistyped one. Errors
 * pile up until ThrowIfErrors raises them together or the cap ends the run early; Collect lets a
 * step that throws join in, and DidYouMean puts into words what NearestNames finds by edit
 * distance.
 */
#include "cwbuild/Diagnostics.h"

#include <algorithm>
#include <cctype>

namespace cw {

void TDiagnostics::Error(const std::string& Text) {
  ErrorList.push_back(Text);
  // The 50th error gets a closing line after it, so the exception raised here holds 51 lines.
  if (ErrorList.size() >= MaxErrors) {
    ErrorList.push_back("(stopped after " + std::to_string(MaxErrors) + " errors)");
    throw EDescriptionError(ErrorList);
  }
}

void TDiagnostics::Warning(const std::string& Text) { WarningList.push_back(Text); }

bool TDiagnostics::Collect(const std::function<void()>& Step) {
  try {
    Step();
    return true;
  } catch (const EDescriptionError& e) {
    if (e.Lines().size() > 1) throw;  // the cap was reached further in
    // Throws in turn when this fault is the one that reaches the cap; that exception leaves
    // Collect.
    Error(e.what());
    return false;
  }
}

void TDiagnostics::ThrowIfErrors() const {
  if (!ErrorList.empty()) throw EDescriptionError(ErrorList);
}

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Needs a single row: row[j] is the distance from the letters of a handled so far to the first j
// letters of b. diagonal keeps the previous row's value at j - 1, which has been overwritten by
// then.
size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::vector<std::string> NearestNames(const std::string& Name, const std::vector<std::string>& Candidates) {
  const std::string name = Lower(Name);
  // Up to one edit in three letters; names of one or two letters are too short to guess from.
  const size_t limit = name.size() < 3 ? 0 : std::max<size_t>(1, name.size() / 3);
  std::vector<std::pair<size_t, std::string>> close;
  for (const auto& c : Candidates) {
    const std::string lower = Lower(c);
    // "Dir" and "DefaultDir" are 7 edits apart against a limit of 1, so the containment test below
    // lowers d to 1.
    size_t d = EditDistance(name, lower);
    // A candidate that contains the name or is contained in it is close too ("Dir" -> "DefaultDir").
    if (d > limit && name.size() >= 3 && (lower.find(name) != std::string::npos || name.find(lower) != std::string::npos))
      d = limit;
    if (d <= limit) close.emplace_back(d, c);
  }
  // Stable, so candidates at equal distance keep their given order.
  std::stable_sort(close.begin(), close.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::string> names;
  for (const auto& [d, c] : close)
    if (names.size() < 3 && std::find(names.begin(), names.end(), c) == names.end()) names.push_back(c);
  return names;
}

std::string DidYouMean(const std::string& Name, const std::vector<std::string>& Candidates) {
  auto names = NearestNames(Name, Candidates);
  if (names.empty()) return "";
  std::string s = " (did you mean ";
  for (size_t i = 0; i < names.size(); ++i)
    s += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + ("\"" + names[i] + "\"");
  return s + "?)";
}

}  // namespace cw
