#pragma once
// Lists of names (components, tasks, types) as comma-separated text.
//
// Reading: items are separated by commas and/or blanks (characters up to and including the
// space); blanks around items are ignored; an item may be written in double quotes, inside which
// "" stands for one quote; two commas in a row give an empty item; only the first 4095
// characters are read.
// Writing: items joined with ","; an item holding a blank, a double quote or a comma is written
// in double quotes with its quotes doubled; a list of one empty item is written as "".
#include <string>
#include <vector>

namespace cw {

constexpr size_t MaxCommaTextLength = 4095;

// The list that the text describes.
std::vector<std::string> SetCommaText(const std::string& Text);
// The text that describes the list.
std::string GetCommaText(const std::vector<std::string>& List);

// The list holds Name, compared without regard to case under the user's locale.
bool ListContainsName(const std::vector<std::string>& List, const std::string& Name);
// The comma-separated text names Name (as above).
bool CommaTextContainsName(const std::string& Text, const std::string& Name);

}  // namespace cw
