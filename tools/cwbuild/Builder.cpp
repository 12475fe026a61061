#include "cwbuild/Builder.h"

#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <functional>
#include <random>

#include "base/Exceptions.h"
#include "common/InstallScope.h"
#include "cwbuild/Compression.h"
#include "cwbuild/FileData.h"
#include "cwbuild/LoaderResources.h"
#include "cwbuild/SignCommand.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

namespace fs = std::filesystem;

// A folder for the output under construction, removed with whatever is left in it.
class TTempFolder {
public:
  // A new folder of a name not taken yet (portable: the Windows build has no mkdtemp).
  explicit TTempFolder(const fs::path& Parent) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      char name[32];
      std::snprintf(name, sizeof name, ".cwbuild-%08x", static_cast<unsigned>(random()));
      std::error_code ec;
      if (fs::create_directory(Parent / name, ec)) {
        Path = Parent / name;
        return;
      }
      if (ec) throw Exception("cannot create a temporary folder in \"" + Parent.string() + "\": " + ec.message());
    }
    throw Exception("cannot create a temporary folder in \"" + Parent.string() + "\"");
  }
  ~TTempFolder() {
    std::error_code ec;
    fs::remove_all(Path, ec);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
  fs::path Path;
};

// A file written in the temporary folder and where it goes in the output folder.
struct TProducedFile {
  // Temp is a full path; Final is relative to the output folder and is also what the caller gets
  // in Result.Files.
  fs::path Temp, Final;
};

// Creates File, lets Write fill it, closes it and checks that everything arrived.
void WriteOutputFile(const fs::path& File, const std::function<void(TStream&)>& Write) {
  // The size is taken while the stream is open, and the inner block closes the file before the
  // check, so the check sees what really reached the disk.
  int64_t size = 0;
  {
    TStdioFileStream out(File.string(), TStdioFileStream::TMode::fmCreate);
    Write(out);
    size = out.Position();
  }
  CheckWrittenFile(File, size);
}

std::vector<TProducedFile> BuildLoaderOutput(const TBuildDescription& Desc, TSetupData& Setup,
                                             const fs::path& Temp, TBuildResult& Result) {
  const std::string& name = Desc.Output.LoaderFile;
  const fs::path fileData = Temp / "file-data.tmp";
  WriteOutputFile(fileData, [&](TStream& f) {
    TContiguousWriter writer(f);
    BuildFileData(Desc, Setup, writer);
  });
  TStdioFileStream data(fileData.string(), TStdioFileStream::TMode::fmOpenRead);
  WriteOutputFile(Temp / name, [&](TStream& f) {
    Result.Loader = WriteLoaderFile(f, Desc.Output.LoaderPrefix, Desc.MessageLanguages, Setup, data);
  });
  std::string offsetsName = LoaderOffsetsFileName(name);
  std::string offsets = LoaderOffsetsJson(*Result.Loader, name);
  WriteOutputFile(Temp / offsetsName, [&](TStream& f) { f.Write(offsets.data(), offsets.size()); });
  return {{Temp / name, name}, {Temp / offsetsName, offsetsName}};
}

// Signs the written single file and checks that its loader still finds its trailer, which a
// signing tool that adds more than the certificate table would hide.
void SignSingleFile(const std::string& Command, const fs::path& File) {
  SignFile(Command, File);
  TStdioFileStream signedFile(File.string(), TStdioFileStream::TMode::fmOpenRead);
  if (!FindSingleFileTrailer(signedFile))
    throw Exception("the signed single file \"" + File.string() +
                    "\" would not start: its certificate table does not follow the loader's trailer (the sign "
                    "command must only append the signature)");
}

// The single file: the loader program with the setup's icon and version resource, setup.exe,
// the data and the trailer.
std::vector<TProducedFile> BuildSingleFileOutput(const TBuildDescription& Desc, TSetupData& Setup,
                                                 const fs::path& Temp, TBuildResult& Result) {
  const TOutputOptions& o = Desc.Output;
  const std::string name = o.SingleFile.filename().string();
  const fs::path fileData = Temp / "file-data.tmp";
  WriteOutputFile(fileData, [&](TStream& f) {
    TContiguousWriter writer(f);
    BuildFileData(Desc, Setup, writer);
  });
  const bool machineWide = InstallScopeOf(Setup.Settings) == TInstallScope::Machine;
  const std::vector<uint8_t> loader =
      LoaderProgramWithResources(o.LoaderProgram, o.SetupIconFile, Desc.VersionTexts, machineWide, Result.Warnings);
  TStdioFileStream data(fileData.string(), TStdioFileStream::TMode::fmOpenRead);
  WriteOutputFile(Temp / name, [&](TStream& f) {
    const TLoaderTrailer trailer = WriteSingleFile(f, loader, o.SetupProgram, Desc.MessageLanguages, Setup, data);
    Result.Loader = TLoaderOffsets{trailer.MessagesOffset, trailer.SetupDataOffset, trailer.FileDataOffset};
  });
  if (!o.SignCommand.empty()) SignSingleFile(o.SignCommand, Temp / name);
  return {{Temp / name, name}};
}

std::vector<TProducedFile> BuildSliceOutput(const TBuildDescription& Desc, TSetupData& Setup,
                                            const fs::path& Temp) {
  const TOutputOptions& o = Desc.Output;
  auto inDisk = [&](int n, const std::string& file) {
    return o.DiskLayout ? fs::path("DISK" + std::to_string(n)) / file : fs::path(file);
  };
  TSliceWriter writer(Temp, Setup.InstallHeader.SliceBaseName, o.SliceSize ? o.SliceSize : MaxFileDataSize);
  BuildFileData(Desc, Setup, writer);
  WriteOutputFile(Temp / "SETUP.MSG", [&](TStream& f) { WriteMessagesBlock(f, Desc.MessageLanguages); });
  WriteOutputFile(Temp / "SETUP.0", [&](TStream& f) { WriteSetupData(f, Setup); });
  std::vector<TProducedFile> files = {{Temp / "SETUP.0", inDisk(1, "SETUP.0")},
                                      {Temp / "SETUP.MSG", inDisk(1, "SETUP.MSG")}};
  const auto& slices = writer.SliceFileNames();
  for (size_t i = 0; i < slices.size(); ++i)
    files.push_back({Temp / slices[i], inDisk(static_cast<int>(i + 1), slices[i])});
  return files;
}

void MoveIntoPlace(const std::vector<TProducedFile>& Files, const fs::path& OutDir, TBuildResult& Result) {
  for (const auto& f : Files) {
    fs::path target = OutDir / f.Final;
    // A DISKn folder may not exist yet, and rename does not create it.
    fs::create_directories(target.parent_path());
    fs::rename(f.Temp, target);
    Result.Files.push_back(f.Final);
  }
}

TBuildResult BuildInto(const TBuildDescription& Desc, const fs::path& Temp) {
  TSetupData setup = Desc.Setup;
  TBuildResult result;
  auto files = !Desc.Output.SingleFile.empty() ? BuildSingleFileOutput(Desc, setup, Temp, result)
               : Desc.Output.Loader                ? BuildLoaderOutput(Desc, setup, Temp, result)
                                                   : BuildSliceOutput(Desc, setup, Temp);
  MoveIntoPlace(files, Desc.Output.Dir, result);
  return result;
}

}  // namespace

std::string LoaderOffsetsFileName(const std::string& LoaderFile) {
  // Only the last extension is dropped: "setup.exe" gives "setup-offsets.json" and "my.app.exe"
  // gives "my.app-offsets.json".
  return fs::path(LoaderFile).stem().string() + "-offsets.json";
}

TBuildResult BuildSetup(const TBuildDescription& Desc) {
  const fs::path& outDir = Desc.Output.Dir;
  if (outDir.empty()) throw Exception("no output folder given");
  try {
    fs::create_directories(outDir);
    TTempFolder temp(outDir);
    if (!Desc.Output.SignCommand.empty()) {
      TBuildDescription signedPrograms = Desc;
      SignCarriedPrograms(signedPrograms, temp.Path / "signed");
      return BuildInto(signedPrograms, temp.Path);
    }
    return BuildInto(Desc, temp.Path);
  } catch (const fs::filesystem_error& e) {
    throw Exception(e.what());
  }
}

}  // namespace cw
