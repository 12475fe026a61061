#include "cwbuild/AuthorCommand.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/Exceptions.h"

extern char** environ;

namespace cw {

namespace {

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

[[noreturn]] void CannotStart(int Error) {
  throw Exception(std::string("cannot run the sign command: ") + std::strerror(Error));
}

}  // namespace

TCommandResult RunWithFileArgument(const std::string& Command, const std::filesystem::path& File) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) CannotStart(errno);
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
  const int spawned = posix_spawn(&child, "/bin/sh", &actions, nullptr, const_cast<char* const*>(args), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) CannotStart(spawned);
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

}  // namespace cw
