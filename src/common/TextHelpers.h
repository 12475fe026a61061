#pragma once
// Small text helpers shared by the whole runtime: trimming, quoting, replacing, periods.
// DBCS-aware where a position matters (PathDBCSLeadBytes).
#include <cstdint>
#include <string>

namespace cw {

// Without leading / trailing characters up to and including the space.
std::string Trim(const std::string& S);
std::string TrimLeft(const std::string& S);
std::string TrimRight(const std::string& S);

// Trimmed S, enclosed in double quotes when it contains a space and is not already enclosed.
std::string AddQuotes(const std::string& S);
// S without all its leading and all its trailing double quotes.
std::string RemoveQuotes(const std::string& S);

// Replaces every occurrence of From (case-sensitive), left to right, continuing after each
// inserted To. DBCS-aware: a match never starts on a trail byte. An empty From changes nothing.
void StringChange(std::string& S, const std::string& From, const std::string& To);

// S + "." when S is not empty and its last character's code is above that of "."; so a text
// ending in a letter or digit gains a period and one ending in ".", "!" or ")" does not.
std::string AddPeriod(const std::string& S);

// A whole text as a 32-bit integer: decimal with an optional sign, or "$" and hexadecimal digits
// (up to $FFFFFFFF, read as the 32-bit pattern). False for anything else or out of range.
bool TryStrToInt(const std::string& S, int32_t& Value);

}  // namespace cw
