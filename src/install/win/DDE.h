#pragma once
// The DDE client the setup runtime talks to Program Manager with ("PROGMAN"): the program group
// and its items on systems before Windows 4, and the wizard's list of existing groups. Every
// failing call raises the runtime's own error text.
#include <windows.h>
#include <ddeml.h>

#include <cstdint>
#include <string>

namespace cw {

class TDDE {
public:
  // Initialises DDEML as a client only; raises msgErrorFunctionFailed("DdeInitialize") when
  // that fails, with Inst left 0.
  TDDE();
  ~TDDE();
  TDDE(const TDDE&) = delete;
  TDDE& operator=(const TDDE&) = delete;

  DWORD Inst = 0;

  HSZ CreateStringHandle(const std::string& S);
  void FreeStringHandle(HSZ& H);
  HCONV Connect(HSZ Service, HSZ Topic);
  void Disconnect(HCONV& Conv);
  // Sends Command with its terminating zero. True when it was processed; False when it was not
  // and IgnoreNotProcessed is set; any other outcome raises.
  bool Execute(HCONV Conv, const std::string& Command, bool IgnoreNotProcessed);
  // Requests Item in Format and gives access to the data; the caller ends the access with
  // UnaccessData.
  void Request(HCONV Conv, HSZ Item, uint16_t Format, HDDEDATA& DataHandle, const void*& Data,
               DWORD& DataSize);
  void UnaccessData(HDDEDATA DataHandle);
  // Frees a data handle a request gave the caller.
  void FreeDataHandle(HDDEDATA& DataHandle);
};

// The run's instance, created on first use and kept until the program ends.
TDDE& DDE();

// Program Manager's service and topic name.
inline constexpr const char* ProgmanService = "PROGMAN";

}  // namespace cw
