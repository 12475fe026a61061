// A stand-in for Program Manager's DDE service "PROGMAN", for tests on systems whose shell does
// not answer it.
//
//   ddeserver LOGFILE [SECONDS]
//     Serves the service and topic "PROGMAN". Every execute transaction is appended to LOGFILE
//     as one line, exactly as received. A transaction that begins with "[ReplaceItem(" is
//     answered "not processed" (as Program Manager answers it for an item that does not exist);
//     every other one is acknowledged. A request for "GROUPS" returns the names of the groups
//     created so far, one per line. When the service is registered, LOGFILE.ready is created;
//     the server ends when LOGFILE.stop appears or after SECONDS (default 600).
#include <windows.h>
#include <ddeml.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

DWORD Inst = 0;
HSZ Service = nullptr;
std::string LogFile;
std::set<std::string> Groups;

void AppendLine(const std::string& Line) {
  if (FILE* F = std::fopen(LogFile.c_str(), "ab")) {
    std::fputs((Line + "\n").c_str(), F);
    std::fclose(F);
  }
}

// Remembers the group of every CreateGroup("NAME"...) in the transaction.
void NoteGroups(const std::string& Command) {
  const std::string Start = "[CreateGroup(\"";
  for (size_t At = Command.find(Start); At != std::string::npos; At = Command.find(Start, At + 1)) {
    const size_t NameStart = At + Start.size();
    const size_t End = Command.find('"', NameStart);
    if (End != std::string::npos) Groups.insert(Command.substr(NameStart, End - NameStart));
  }
}

HDDEDATA Execute(HDDEDATA Data) {
  DWORD Size = 0;
  const char* Bytes = reinterpret_cast<const char*>(DdeAccessData(Data, &Size));
  std::string Command = Bytes ? std::string(Bytes, strnlen(Bytes, Size)) : std::string();
  if (Bytes) DdeUnaccessData(Data);
  AppendLine(Command);
  NoteGroups(Command);
  if (Command.rfind("[ReplaceItem(", 0) == 0) return reinterpret_cast<HDDEDATA>(DDE_FNOTPROCESSED);
  return reinterpret_cast<HDDEDATA>(DDE_FACK);
}

HDDEDATA Request(HCONV Conv, HSZ Item, UINT Format) {
  char Name[64] = "";
  DdeQueryStringA(Inst, Item, Name, sizeof Name, CP_WINANSI);
  if (Format != CF_TEXT || lstrcmpiA(Name, "GROUPS") != 0) return nullptr;
  std::string Text;
  for (const std::string& G : Groups) Text += G + "\r\n";
  return DdeCreateDataHandle(Inst, reinterpret_cast<LPBYTE>(Text.data()), static_cast<DWORD>(Text.size() + 1), 0,
                             Item, CF_TEXT, 0);
  (void)Conv;
}

HDDEDATA CALLBACK Callback(UINT Type, UINT Format, HCONV Conv, HSZ Topic, HSZ Item, HDDEDATA Data, ULONG_PTR,
                           ULONG_PTR) {
  switch (Type) {
    case XTYP_CONNECT: return reinterpret_cast<HDDEDATA>(DdeCmpStringHandles(Topic, Service) == 0);
    case XTYP_EXECUTE: return Execute(Data);
    case XTYP_REQUEST: return Request(Conv, Item, Format);
    default: return nullptr;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: ddeserver LOGFILE [SECONDS]\n", stderr);
    return 2;
  }
  LogFile = argv[1];
  const DWORD Seconds = argc >= 3 ? static_cast<DWORD>(std::atoi(argv[2])) : 600;
  if (DdeInitializeA(&Inst, Callback, APPCLASS_STANDARD | CBF_FAIL_POKES | CBF_SKIP_ALLNOTIFICATIONS, 0) !=
      DMLERR_NO_ERROR) {
    std::fputs("ddeserver: DdeInitialize failed\n", stderr);
    return 1;
  }
  Service = DdeCreateStringHandleA(Inst, "PROGMAN", CP_WINANSI);
  if (!DdeNameService(Inst, Service, nullptr, DNS_REGISTER)) {
    std::fputs("ddeserver: DdeNameService failed\n", stderr);
    return 1;
  }
  const std::string Ready = LogFile + ".ready", Stop = LogFile + ".stop";
  CloseHandle(CreateFileA(Ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));

  const DWORD End = GetTickCount() + Seconds * 1000;
  SetTimer(nullptr, 0, 50, nullptr);
  MSG Msg;
  while (GetTickCount() < End && GetFileAttributesA(Stop.c_str()) == INVALID_FILE_ATTRIBUTES &&
         GetMessageA(&Msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&Msg);
    DispatchMessageA(&Msg);
  }
  DdeNameService(Inst, Service, nullptr, DNS_UNREGISTER);
  DdeFreeStringHandle(Inst, Service);
  DdeUninitialize(Inst);
  DeleteFileA(Ready.c_str());
  return 0;
}
