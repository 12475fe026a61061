#include "cwbuild/DefaultUninstaller.h"

#include <algorithm>

namespace cw {

bool NeedsUninstallerProgram(const TBuildDescription& Desc) {
  const auto& files = Desc.Setup.ItemLists.Files;
  return Desc.Setup.InstallHeader.Options.Contains(hfUninstallable) &&
         std::none_of(files.begin(), files.end(), [](const TFileItem& F) { return F.FileKind == fkUninstallerExe; });
}

void AddUninstallerProgram(TBuildDescription& Desc) {
  TFileItem entry;
  entry.TargetName = "{app}\\unins.exe";  // setup names it uninsNNN.exe in UninstallerDir
  entry.MinVersion = DefaultMinVersion;
  entry.FileKind = fkUninstallerExe;
  // It carries the runtime's version resource; an installed uninstaller of the same version
  // would otherwise be kept, and the messages of this run not stored with it.
  entry.ReplaceMode = rmAlways;
  if (!Desc.Output.UninstallerProgram.empty()) {
    Desc.Locations.push_back({Desc.Output.UninstallerProgram, std::nullopt});
    entry.SourceName = Desc.Output.UninstallerProgram.filename().string();
    entry.DataIndex = static_cast<int32_t>(Desc.Locations.size() - 1);
  }  // else no source and no data: the setup program itself (IsSetupProgramAsUninstaller)
  Desc.Setup.ItemLists.Files.push_back(entry);
}

}  // namespace cw
