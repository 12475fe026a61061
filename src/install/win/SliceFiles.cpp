#include "install/win/SliceFiles.h"

#include <windows.h>

#include <algorithm>

#include "common/CommaText.h"
#include "common/ConstantExpansion.h"
#include "common/PathNames.h"
#include "common/RunState.h"
#include "common/win/FileSystem.h"
#include "common/win/Win32File.h"
#include "install/FileLocation.h"
#include "install/win/DecodeThread.h"
#include "install/win/FileInfo.h"
#include "install/win/InstallSteps.h"
#include "install/win/TempFiles.h"

namespace cw {

namespace {

std::string AnsiUpperCase(std::string S) {
  if (!S.empty()) CharUpperBuffA(S.data(), static_cast<DWORD>(S.size()));
  return S;
}

void AddAttributes(const std::string& Name, int32_t Attributes) {
  const DWORD Current = GetFileAttributesA(Name.c_str());
  // The new attributes are added to those the file already has.
  if (Current != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(Name.c_str(), Current | static_cast<DWORD>(Attributes));
}

}  // namespace

bool TWin32SliceFileSystem::FileExists(const std::string& Name) { return FileExistsNotDir(Name); }

std::string TWin32SliceFileSystem::ExpandFileName(const std::string& Name) { return cw::ExpandFileName(Name); }

std::unique_ptr<TStream> TWin32SliceFileSystem::OpenSource(const std::string& Name) {
  return std::make_unique<TWin32FileStream>(Name, TWin32FileStream::TMode::fmOpenReadDenyWrite);
}

TFileExtractor& FileExtractor() {
  static TWin32SliceFileSystem FileSystem;
  static TWin32ThreadHost Threads;
  static TFileExtractor Extractor(FileSystem, &Threads);
  return Extractor;
}

// Written under a new unique name first, then renamed over the file's own name: an existing
// file of that name (an earlier extraction, or a link someone planted) is replaced, never
// written through.
bool ExtractTemporaryFile(const TStartMode& Start, const TFileItem& Entry, const TFileDataItem& Location) {
  TFileExtractor& Extractor = FileExtractor();
  Extractor.Start = Start;
  std::string TempName;
  try {
    const std::string DestPath = ExpandConstants("{tmp}\\" + ExtractFileName(Entry.TargetName));
    TUniqueFile Temp = CreateUniqueFile(ExtractFilePath(DestPath), ".tmp");
    TempName = Temp.Name;
    {
      TWin32FileStream Dest(Temp.Handle.Release(), TempName);
      Extractor.OpenSource(Extractor.LocationSourceName(Location));
      Extractor.SetDest(&Dest);
      Extractor.Progress = nullptr;
      Extractor.ProgressOnRead = false;
      Extractor.ExtractLocationData(Location);
      SetFileTimesFromLocal(Dest.Handle(), Location.FileTime);
      Extractor.CloseSource();
      Extractor.SetDest(nullptr);
    }
    AddAttributes(TempName, Entry.Attributes);
    ReplaceByRename(TempName, DestPath);
    return true;
  } catch (...) {
    Extractor.CloseSource();
    Extractor.SetDest(nullptr);
    if (!TempName.empty()) DeleteFileA(TempName.c_str());
    return false;
  }
}

bool ExtractTemporaryFiles(const TStartMode& Start, const std::string& Files) {
  std::vector<std::string> Names = SetCommaText(Files);
  std::transform(Names.begin(), Names.end(), Names.begin(), AnsiUpperCase);
  for (const TFileItem& Entry : SetupData.ItemLists.Files) {
    if (Entry.DataIndex == -1) continue;
    if (std::find(Names.begin(), Names.end(), AnsiUpperCase(ExtractFileName(Entry.TargetName))) == Names.end())
      continue;
    const TFileDataItem* Location = nullptr;
    try {
      Location = FileLocationOf(Entry);
    } catch (...) {
      return false;
    }
    if (!ExtractTemporaryFile(Start, Entry, *Location)) return false;
  }
  return true;
}

}  // namespace cw
