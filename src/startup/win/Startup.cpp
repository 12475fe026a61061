#include "startup/win/Startup.h"

#include <windows.h>

#include <memory>

#include "common/Exceptions.h"
#include "common/RunState.h"
#include "common/win/Win32File.h"
#include "setupdata/SetupData.h"
#include "startup/CmdLine.h"

namespace cw {

std::string ApplicationTitle = "Setup";

namespace {

using TFile = TWin32FileStream;

// Interim helpers until the shared utilities land.
std::string AddBackslash(const std::string& S) {
  return S.empty() || S.back() == '\\' ? S : S + "\\";
}
bool FileExistsNotDir(const std::string& Name) {
  DWORD a = GetFileAttributesA(Name.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}
enum TMsgBoxType { mbInformation, mbConfirmation, mbError, mbCriticalError };
std::string Captions[4];
void SetMessageBoxTitle(TMsgBoxType T, const std::string& C) { Captions[T] = C; }
int MsgBox(const std::string& Text, const std::string& Caption, TMsgBoxType T, UINT Buttons) {
  static const UINT icons[] = {MB_ICONINFORMATION, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONSTOP};
  const std::string& c = Caption.empty() ? Captions[T] : Caption;
  return MessageBoxA(nullptr, Text.c_str(), c.c_str(), icons[T] | Buttons | MB_TASKMODAL);
}

std::unique_ptr<TFile> OpenReadDenyWrite(const std::string& FileName) {
  return std::make_unique<TFile>(FileName, TFile::TMode::fmOpenReadDenyWrite);
}

void LoadMessages() {
  const std::string file = LoaderMode ? SetupProgramFile : AddBackslash(SetupSourceDir) + "SETUP.MSG";
  const int64_t offset = LoaderMode ? MessagesOffset : 0;
  if (!FileExistsNotDir(file)) throw Exception(MessagesFileMissingText(file));
  auto f = OpenReadDenyWrite(file);
  LoadMessageTable(*f, offset);
}

void SetMessageBoxCaptions() {
  SetMessageBoxTitle(mbInformation, MessageTable[msgInformationTitle]);
  SetMessageBoxTitle(mbConfirmation, MessageTable[msgConfirmTitle]);
  SetMessageBoxTitle(mbError, MessageTable[msgErrorTitle]);
  SetMessageBoxTitle(mbCriticalError, MessageTable[msgErrorTitle]);
}

std::unique_ptr<TFile> OpenSetupData() {
  std::string file = SetupProgramFile;
  if (!LoaderMode) {
    file = AddBackslash(SetupSourceDir) + "SETUP.0";
    if (!FileExistsNotDir(file)) ShowStartupError(msgSetupFileMissing, "SETUP.0");
  }
  auto f = OpenReadDenyWrite(file);
  bool tagOk = false;
  try {
    f->Seek(LoaderMode ? SetupDataOffset : 0, TSeekOrigin::soBeginning);
    tagOk = ReadSetupDataTag(*f);
  } catch (const EInOutError&) {
    tagOk = false;  // shorter than the identification: not our setup data
  }
  if (!tagOk) ShowStartupError(msgSetupFileCorruptOrWrongVer);
  return f;
}

// Steps 10..13: the header, then (after the checks that need it) the rest of the data.
void ReadSetupData(TFile& File) {
  try {
    TSetupDataReader reader(File);
    reader.ReadInstallHeader(SetupData);
    reader.ReadRest(SetupData, CurrentOSVersion());
  } catch (const EZlibDataError&) {
    ShowStartupError(msgSetupFileCorrupt);
  }
}

}  // namespace

void ShowStartupError(TSetupMessageID MsgID, const std::string& Arg) {
  MsgBox(FormatMsg1(MsgID, Arg), "", mbCriticalError, MB_OK);
  throw EAbort();
}

void RunStartup() {
  DetermineStartMode();
  LoadMessages();
  SetMessageBoxCaptions();
  ApplicationTitle = MessageTable[msgSetupAppTitle];
  ScanSwitches();
  auto file = OpenSetupData();
  ReadSetupData(*file);
}

void RunShutdown() {}

}  // namespace cw
