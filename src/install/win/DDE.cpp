/*
 * Wraps the client side of DDEML and turns its failures into exceptions. The calls share the
 * instance identifier that the constructor obtains, and errors are read back through it. A caller
 * makes string handles, connects, executes or requests, and then gives back each handle itself, as
 * nothing here tracks them.
 */
#include "install/win/DDE.h"

#include <memory>
#include <vector>

#include "base/Exceptions.h"
#include "common/ErrorMessages.h"
#include "setupdata/Messages.h"

namespace cw {
namespace {

constexpr DWORD TransactionTimeoutMs = 7500;

HDDEDATA CALLBACK IgnoreEveryTransaction(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
  return nullptr;
}

}  // namespace

TDDE::TDDE() {
  // DDEML takes a nonzero value here as an existing instance to initialise again, so it must start
  // at 0.
  DWORD NewInst = 0;
  const UINT Result = DdeInitializeA(&NewInst, IgnoreEveryTransaction, APPCMD_CLIENTONLY, 0);
  if (Result != DMLERR_NO_ERROR) RaiseFunctionFailed("DdeInitialize", Result);
  Inst = NewInst;
}

TDDE::~TDDE() {
  if (Inst) DdeUninitialize(Inst);
}

HSZ TDDE::CreateStringHandle(const std::string& S) {
  HSZ H = DdeCreateStringHandleA(Inst, S.c_str(), CP_WINANSI);
  if (!H) RaiseFunctionFailed("DdeCreateStringHandle", DdeGetLastError(Inst));
  return H;
}

void TDDE::FreeStringHandle(HSZ& H) {
  DdeFreeStringHandle(Inst, H);
  H = nullptr;
}

HCONV TDDE::Connect(HSZ Service, HSZ Topic) {
  HCONV Conv = DdeConnect(Inst, Service, Topic, nullptr);
  if (!Conv) RaiseFunctionFailed("DdeConnect", DdeGetLastError(Inst));
  return Conv;
}

void TDDE::Disconnect(HCONV& Conv) {
  DdeDisconnect(Conv);
  Conv = nullptr;
}

bool TDDE::Execute(HCONV Conv, const std::string& Command, bool IgnoreNotProcessed) {
  std::vector<BYTE> Data(Command.begin(), Command.end());
  // The zero is counted in the size sent: a command of 3 characters goes out as 4 bytes.
  Data.push_back(0);
  DdeClientTransaction(Data.data(), static_cast<DWORD>(Data.size()), Conv, nullptr, 0, XTYP_EXECUTE,
                       TransactionTimeoutMs, nullptr);
  // The outcome is judged by the instance's last error, so no other DDEML call may come between
  // the transaction and this line.
  const UINT Error = DdeGetLastError(Inst);
  if (Error == DMLERR_NO_ERROR) return true;
  if (Error == DMLERR_NOTPROCESSED) {
    if (IgnoreNotProcessed) return false;
    throw Exception(MessageTable[msgErrorDDECommandFailed]);
  }
  throw Exception(FormatMsg1(msgErrorDDEExecute, std::to_string(Error)));
}

void TDDE::Request(HCONV Conv, HSZ Item, uint16_t Format, HDDEDATA& DataHandle, const void*& Data,
                   DWORD& DataSize) {
  // The handle goes straight to the caller's variable, so the caller can still free it when
  // DdeAccessData fails below.
  DataHandle = DdeClientTransaction(nullptr, 0, Conv, Item, Format, XTYP_REQUEST, TransactionTimeoutMs, nullptr);
  if (!DataHandle) throw Exception(FormatMsg1(msgErrorDDERequest, std::to_string(DdeGetLastError(Inst))));
  DataSize = 0;
  Data = DdeAccessData(DataHandle, &DataSize);
  if (!Data) RaiseFunctionFailed("DdeAccessData", DdeGetLastError(Inst));
}

void TDDE::UnaccessData(HDDEDATA DataHandle) { DdeUnaccessData(DataHandle); }

void TDDE::FreeDataHandle(HDDEDATA& DataHandle) {
  DdeFreeDataHandle(DataHandle);
  DataHandle = nullptr;
}

TDDE& DDE() {
  // A failed initialisation leaves no instance, so the next use tries again.
  static std::unique_ptr<TDDE> Instance;
  if (!Instance) Instance = std::make_unique<TDDE>();
  return *Instance;
}

}  // namespace cw
