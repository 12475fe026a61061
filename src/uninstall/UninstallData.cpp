#include "uninstall/UninstallData.h"

#include <array>

#include "base/Exceptions.h"
#include "install/UninstallLogFile.h"
#include "setupdata/Messages.h"

namespace cw {

void LoadUninstallLog(TStream& File, const std::string& Filename, TUninstallLog& Log, const TLogCodePages& CodePages) {
  TUninstallData Data = ReadUninstallData(File, Filename, UninstallerMaxLogVersion);
  for (const TUndoRecord& Rec : Data.Records) {
    std::array<std::string, 10> Strings;
    try {
      DecodeEntryStrings(Rec, Strings);
    } catch (const Exception&) {
      throw Exception(FormatMsg1(msgUninstallDataCorrupted, Filename));
    }
  }
  if (CodePages.Decoder) ConvertLoggedTexts(Data.Records, CodePages);
  for (const TUndoRecord& Rec : Data.Records)
    Log.AddRawEntry(Rec.Typ, Rec.ExtraData, Rec.Data.data(), static_cast<uint32_t>(Rec.Data.size()));
  Log.ProductIdent = Data.Header.ProductIdent();
  Log.ProductName = CodePages.Decoder ? LoggedHeaderText(Data.Header.ProductName(), CodePages) : Data.Header.ProductName();
  Log.Flags.Bits = Data.Header.Flags();
  Log.Version = Data.Header.Version();
}

std::vector<std::string> LoggedMutexes(const TUninstallLog& Log) {
  std::vector<std::string> Mutexes;
  for (const TUndoRecord& Rec : Log.Entries()) {
    if (Rec.Typ != utCheckMutexes) continue;
    std::array<std::string, 1> D;
    DecodeEntryStrings(Rec, D);
    // An empty list names nothing to wait for, so it is left out.
    if (!D[0].empty()) Mutexes.push_back(D[0]);
  }
  return Mutexes;
}

}  // namespace cw
