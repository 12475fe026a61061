#include "script/ScriptFormat.h"

#include <cctype>

#include "base/Exceptions.h"
#include "base/Utf8Text.h"
#include "pascal/PasErrors.h"
#include "pascal/PasValue.h"

namespace cw {

namespace {

[[noreturn]] void RaiseFormatError(const std::string& Format) {
  throw Exception("The format text \"" + Format + "\" does not match its arguments");
}

// Reads decimal digits at Pos; -1 when there are none.
int ReadNumber(const std::string& S, size_t& Pos) {
  if (Pos >= S.size() || !std::isdigit(static_cast<unsigned char>(S[Pos]))) return -1;
  long long N = 0;
  while (Pos < S.size() && std::isdigit(static_cast<unsigned char>(S[Pos]))) {
    N = N * 10 + (S[Pos++] - '0');
    if (N > 100000000) N = 100000000;  // a width nobody means; keeps the padding bounded
  }
  return static_cast<int>(N);
}

}  // namespace

std::string FormatStrings(const std::string& Format, const std::vector<std::string>& Args) {
  std::string Out;
  size_t NextArg = 0;
  for (size_t Pos = 0; Pos < Format.size();) {
    char C = Format[Pos++];
    if (C != '%') {
      Out += C;
      continue;
    }
    if (Pos < Format.size() && Format[Pos] == '%') {
      Out += '%';
      ++Pos;
      continue;
    }
    int Number = ReadNumber(Format, Pos);
    if (Number >= 0 && Pos < Format.size() && Format[Pos] == ':') {
      NextArg = static_cast<size_t>(Number);
      ++Pos;
      Number = -1;
    }
    bool Left = false;
    if (Number < 0 && Pos < Format.size() && Format[Pos] == '-') {
      Left = true;
      ++Pos;
    }
    int Width = Number >= 0 ? Number : ReadNumber(Format, Pos);
    int Precision = -1;
    if (Pos < Format.size() && Format[Pos] == '.') {
      ++Pos;
      Precision = ReadNumber(Format, Pos);
      if (Precision < 0) Precision = 0;
    }
    if (Pos >= Format.size() || (Format[Pos] != 's' && Format[Pos] != 'S') || NextArg >= Args.size())
      RaiseFormatError(Format);
    ++Pos;
    std::string Value = Args[NextArg++];
    // Precision and width count characters, as the script's strings do.
    if (Precision >= 0) Value.resize(Utf8ByteOffset(Value, static_cast<size_t>(Precision)));
    const size_t chars = Utf8CharCount(Value);
    const size_t PadLength = Width > static_cast<int>(chars) ? Width - chars : 0;
    // The interpreter's own limit on strings holds for the result too.
    if (Out.size() + PadLength + Value.size() > kPasMaxStringLength) throw EPasRunError{peOutOfMemory, {}};
    const std::string Pad(PadLength, ' ');
    Out += Left ? Value + Pad : Pad + Value;
  }
  return Out;
}

}  // namespace cw
