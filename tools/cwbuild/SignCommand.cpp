#include "cwbuild/SignCommand.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/Exceptions.h"
#include "base/Stream.h"
#include "cwbuild/FileTime.h"
#include "setupdata/SignedProgram.h"

extern char** environ;

namespace cw {

namespace {

namespace fs = std::filesystem;

struct TCommandResult {
  bool Succeeded = false;  // ended with exit code 0
  std::string Ending;      // how it ended: "exit code 3", "ended by signal 9"
  std::string Output;      // standard output and error, interleaved
};

std::string Quoted(const fs::path& File) { return "\"" + File.string() + "\""; }

// Closes a descriptor when it goes out of scope.
struct TDescriptor {
  int Fd = -1;
  ~TDescriptor() {
    if (Fd >= 0) close(Fd);
  }
};

std::string HowItEnded(int Status) {
  if (WIFEXITED(Status)) return "exit code " + std::to_string(WEXITSTATUS(Status));
  if (WIFSIGNALED(Status)) return "ended by signal " + std::to_string(WTERMSIG(Status));
  return "status " + std::to_string(Status);
}

// /bin/sh -c 'COMMAND "$1"' sh FILE, with no input and both outputs into one pipe. (The one
// part that depends on the build machine's system.)
TCommandResult RunWithFileArgument(const std::string& Command, const fs::path& File) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw Exception(std::string("cannot run the sign command: ") + std::strerror(errno));
  TDescriptor readEnd{pipeEnds[0]}, writeEnd{pipeEnds[1]};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, writeEnd.Fd, 1);
  posix_spawn_file_actions_adddup2(&actions, writeEnd.Fd, 2);
  posix_spawn_file_actions_addclose(&actions, readEnd.Fd);
  posix_spawn_file_actions_addclose(&actions, writeEnd.Fd);
  const std::string script = Command + " \"$1\"", path = File.string();
  const char* args[] = {"sh", "-c", script.c_str(), "sh", path.c_str(), nullptr};
  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, "/bin/sh", &actions, nullptr, const_cast<char* const*>(args), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw Exception(std::string("cannot run the sign command: ") + std::strerror(spawned));
  close(writeEnd.Fd);
  writeEnd.Fd = -1;
  std::string output;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(readEnd.Fd, buffer, sizeof buffer);
    if (n > 0) output.append(buffer, static_cast<size_t>(n));
    else if (n == 0 || errno != EINTR) break;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, HowItEnded(status), output};
}

// A signed copy of Program in Folder, named after it, with its time stamp.
fs::path SignedCopy(const std::string& Command, const fs::path& Program, const fs::path& Folder, size_t Number) {
  const fs::path copy = Folder / (std::to_string(Number) + "-" + Program.filename().string());
  fs::create_directories(Folder);
  fs::copy_file(Program, copy, fs::copy_options::overwrite_existing);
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
  TStdioFileStream signedFile(File.string(), TStdioFileStream::TMode::fmOpenRead);
  if (!ProgramIsSigned(signedFile))
    throw Exception("the sign command left " + Quoted(File) +
                    " unsigned (it must sign the file it is given in place)" +
                    (result.Output.empty() ? "" : ":\n" + result.Output));
}

void SignCarriedPrograms(TBuildDescription& Desc, const fs::path& Folder) {
  const std::string& command = Desc.Output.SignCommand;
  size_t number = 0;
  std::vector<bool> isProgram(Desc.Locations.size(), false);
  for (const TFileItem& entry : Desc.Setup.ItemLists.Files)
    if (IsCarriedProgram(entry) && entry.DataIndex >= 0 && size_t(entry.DataIndex) < isProgram.size())
      isProgram[size_t(entry.DataIndex)] = true;
  for (size_t i = 0; i < Desc.Locations.size(); ++i) {
    if (!isProgram[i]) continue;
    TLocationSource& location = Desc.Locations[i];
    if (!location.FileTime) location.FileTime = SourceFileTime(location.Path);
    location.Path = SignedCopy(command, location.Path, Folder, ++number);
  }
  if (!Desc.Output.SingleFile.empty())
    Desc.Output.SetupProgram = SignedCopy(command, Desc.Output.SetupProgram, Folder, ++number);
}

}  // namespace cw
