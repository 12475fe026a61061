/*
 * Runs the sign command on a file and accepts the outcome only if the command succeeded and the
 * file then carries a signature. Carried programs are copied into a work folder, signed there, and
 * the description is pointed at the copies, so the source files stay as they were. This has to
 * happen before the locations are packed.
 */
#include "cwbuild/SignCommand.h"

#include <vector>

#include "base/Exceptions.h"
#include "base/Stream.h"
#include "cwbuild/AuthorCommand.h"
#include "cwbuild/FileTime.h"
#include "setupdata/SignedProgram.h"

namespace cw {

namespace {

namespace fs = std::filesystem;

std::string Quoted(const fs::path& File) { return "\"" + File.string() + "\""; }

// A signed copy of Program in Folder, named after it, with its time stamp.
fs::path SignedCopy(const std::string& Command, const fs::path& Program, const fs::path& Folder, size_t Number) {
  // The number keeps programs with equal file names apart: two called setup.exe become
  // "1-setup.exe" and "2-setup.exe".
  const fs::path copy = Folder / (std::to_string(Number) + "-" + Program.filename().string());
  fs::create_directories(Folder);
  fs::copy_file(Program, copy, fs::copy_options::overwrite_existing);
  // A copy of a read-only program would be read-only too, and the command has to write it in
  // place.
  fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
  SignFile(Command, copy);
  return copy;
}

bool IsCarriedProgram(const TFileItem& Entry) {
  return Entry.FileKind == fkUninstallerExe || Entry.FileKind == fkRegistrarExe;
}

}  // namespace

void SignFile(const std::string& Command, const fs::path& File) {
  const TCommandResult result = RunWithFileArgument(Command, File);
  if (!result.Succeeded)
    throw Exception("the sign command failed on " + Quoted(File) + " (" + result.Ending + ")" +
                    (result.Output.empty() ? "" : ":\n" + result.Output));
  // Success alone is not enough: a command that wrote its signed result to another file would also
  // report it.
  TStdioFileStream signedFile(File.string(), TStdioFileStream::TMode::fmOpenRead);
  if (!ProgramIsSigned(signedFile))
    throw Exception("the sign command left " + Quoted(File) +
                    " unsigned (it must sign the file it is given in place)" +
                    (result.Output.empty() ? "" : ":\n" + result.Output));
}

void SignCarriedPrograms(TBuildDescription& Desc, const fs::path& Folder) {
  const std::string& command = Desc.Output.SignCommand;
  size_t number = 0;
  // One flag per location, so a program that several entries share is signed once. Entries whose
  // DataIndex is negative or past the list mark nothing.
  std::vector<bool> isProgram(Desc.Locations.size(), false);
  for (const TFileItem& entry : Desc.Setup.ItemLists.Files)
    if (IsCarriedProgram(entry) && entry.DataIndex >= 0 && size_t(entry.DataIndex) < isProgram.size())
      isProgram[size_t(entry.DataIndex)] = true;
  for (size_t i = 0; i < Desc.Locations.size(); ++i) {
    if (!isProgram[i]) continue;
    TLocationSource& location = Desc.Locations[i];
    // The time has to be taken while Path still names the original, since signing rewrites the
    // copy. A time already set is kept.
    if (!location.FileTime) location.FileTime = SourceFileTime(location.Path);
    location.Path = SignedCopy(command, location.Path, Folder, ++number);
  }
  if (!Desc.Output.SingleFile.empty())
    Desc.Output.SetupProgram = SignedCopy(command, Desc.Output.SetupProgram, Folder, ++number);
}

}  // namespace cw
