/*
 * Converts between a list of strings and one line of comma-separated text, and looks names up in
 * either form. Reading goes through a small cursor class that takes one quoted or plain item at a
 * time; writing quotes the items that reading would otherwise split or alter. Lookup in text
 * parses it first, so names match whole items.
 */
#include "common/CommaText.h"

#include <algorithm>

#include "common/Locale.h"

namespace cw {

namespace {

// The text is read as a C string: it ends at the first zero character.
class TCommaTextReader {
public:
  explicit TCommaTextReader(const std::string& Text)
      : S(Text.substr(0, std::min(Text.find('\0'), MaxCommaTextLength))) {}

  void ReadInto(std::vector<std::string>& List) {
    SkipBlanks();
    while (Pos < S.size()) {
      List.push_back(Peek() == '"' ? QuotedItem() : PlainItem());
      SkipBlanks();
      // The comma is optional, since blanks or a closing quote also end an item: "a b" gives two
      // items. "a,,b" gives an empty one in the middle, but "a," gives only "a".
      if (Peek() == ',') {
        ++Pos;
        SkipBlanks();
      }
    }
  }

private:
  // Zero can stand for the end because the constructor cut the text at its first zero.
  char Peek() const { return Pos < S.size() ? S[Pos] : '\0'; }
  static bool IsBlank(char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; }
  void SkipBlanks() {
    while (IsBlank(Peek())) ++Pos;
  }

  std::string PlainItem() {
    const size_t start = Pos;
    while (Pos < S.size() && static_cast<unsigned char>(S[Pos]) > ' ' && S[Pos] != ',') ++Pos;
    return S.substr(start, Pos - start);
  }

  // From an opening quote to its closing quote (or the end of the text).
  std::string QuotedItem() {
    std::string item;
    ++Pos;
    while (Pos < S.size()) {
      const char c = S[Pos++];
      if (c != '"') {
        item += c;
      } else if (Peek() == '"') {
        // A doubled quote inside quotes stands for one, so "a""b" is read as a"b.
        item += '"';
        ++Pos;
      } else {
        break;
      }
    }
    return item;
  }

  std::string S;
  size_t Pos = 0;
};

bool NeedsQuotes(const std::string& Item) {
  return std::any_of(Item.begin(), Item.end(), [](char c) {
    return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == ',';
  });
}

std::string Quoted(const std::string& Item) {
  std::string r = "\"";
  for (char c : Item) {
    r += c;
    if (c == '"') r += '"';
  }
  return r + '"';
}

}  // namespace

std::vector<std::string> SetCommaText(const std::string& Text) {
  std::vector<std::string> list;
  TCommaTextReader(Text).ReadInto(list);
  return list;
}

std::string GetCommaText(const std::vector<std::string>& List) {
  // A single empty item needs explicit quotes, because empty text reads back as a list with no
  // items.
  if (List.size() == 1 && List[0].empty()) return "\"\"";
  std::string r;
  for (size_t i = 0; i < List.size(); ++i) {
    if (i > 0) r += ',';
    r += NeedsQuotes(List[i]) ? Quoted(List[i]) : List[i];
  }
  return r;
}

bool ListContainsName(const std::vector<std::string>& List, const std::string& Name) {
  return std::any_of(List.begin(), List.end(),
                     [&](const std::string& item) { return AnsiSameText(item, Name); });
}

bool CommaTextContainsName(const std::string& Text, const std::string& Name) {
  return ListContainsName(SetCommaText(Text), Name);
}

}  // namespace cw
