#include "uninstall/UninstallOptions.h"

#include <cstdlib>

namespace cw {

namespace {

// B has to be in capitals, since only A's letters are raised: "/Silent" equals "/SILENT", while
// "/SILENTLY" fails on the length check at the end.
bool SameTextAscii(const std::string& A, const char* B) {
  size_t I = 0;
  for (; I < A.size() && B[I]; ++I) {
    char C = A[I];
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
    if (C != B[I]) return false;
  }
  return I == A.size() && !B[I];
}

// "/NAME=value": Name is compared without case up to the "=".
bool TakeValue(const std::string& Param, const char* Name, std::string& Value) {
  const size_t Eq = Param.find('=');
  if (Eq == std::string::npos || !SameTextAscii(Param.substr(0, Eq), Name)) return false;
  Value = Param.substr(Eq + 1);
  return true;
}

}  // namespace

TUninstallSwitches ParseUninstallSwitches(const std::vector<std::string>& Params) {
  TUninstallSwitches S;
  std::string Value;
  for (const std::string& P : Params) {
    if (SameTextAscii(P, "/SILENT")) S.Silent = true;
    else if (SameTextAscii(P, "/VERYSILENT")) S.VerySilent = true;
    else if (SameTextAscii(P, "/UNATTENDED")) S.Unattended = true;
    else if (TakeValue(P, "/LOG", Value)) S.Log = Value;
    else if (TakeValue(P, "/FINISH", Value)) {
      char* End = nullptr;
      const unsigned long Handle = std::strtoul(Value.c_str(), &End, 16);
      if (!Value.empty() && *End == 0) {
        S.Finish = true;
        S.WaitHandle = static_cast<uint32_t>(Handle);
      }
    } else if (TakeValue(P, "/EXE", Value)) S.FinishExe = Value;
    else if (TakeValue(P, "/DIR", Value)) S.FinishDirs.push_back(Value);
  }
  if (S.VerySilent || S.Unattended) S.Silent = true;
  // A finishing copy without its uninstaller has nothing to do.
  if (S.FinishExe.empty()) S.Finish = false;
  return S;
}

std::vector<std::string> FinishParams(uint32_t WaitHandle, const std::string& Exe,
                                      const std::vector<std::string>& Dirs) {
  char Hex[16];
  static const char Digits[] = "0123456789ABCDEF";
  int N = 0;
  // From the top four bits down, always eight digits: 0x1A4 becomes "000001A4".
  for (int Shift = 28; Shift >= 0; Shift -= 4) Hex[N++] = Digits[(WaitHandle >> Shift) & 0xF];
  Hex[N] = 0;
  std::vector<std::string> Params{std::string("/FINISH=") + Hex, "/EXE=" + Exe};
  for (const std::string& Dir : Dirs) Params.push_back("/DIR=" + Dir);
  return Params;
}

}  // namespace cw
