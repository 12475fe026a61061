#include "common/InstallTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#ifdef CW_TEST_HOOKS
#include <thread>
#endif

namespace cw {

namespace {

using TClock = std::chrono::steady_clock;

std::FILE* TraceFile = nullptr;
TClock::time_point TraceStart;

// The test build's hook for the kill tests: with CW_TEST_TRACE_PAUSE_MS set, a run pauses that
// long after each trace line, so that the test kit, which ends it when a given line shows, ends
// it there and not many lines later. The program that ships has no such hook.
void PauseAfterLine() {
#ifdef CW_TEST_HOOKS
  static const long pauseMs = [] {
    const char* value = std::getenv("CW_TEST_TRACE_PAUSE_MS");
    return value ? std::atol(value) : 0L;
  }();
  if (pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
#endif
}

}  // namespace

bool OpenInstallTrace(const std::string& FileName) {
  // Ends a trace still open, which would otherwise lose its file handle.
  CloseInstallTrace();
  TraceFile = std::fopen(FileName.c_str(), "w");
  if (!TraceFile) return false;
  // A steady clock, so changing the system time does not distort the times.
  TraceStart = TClock::now();
  char when[32] = "";
  const std::time_t now = std::time(nullptr);
  if (const std::tm* local = std::localtime(&now)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", local);
  std::fprintf(TraceFile, "Install trace started %s (times in seconds since then)\n", when);
  std::fflush(TraceFile);
  return true;
}

void CloseInstallTrace() {
  if (!TraceFile) return;
  // Must come before fclose, while TraceInstall can still write.
  TraceInstall("End", "trace closed");
  std::fclose(TraceFile);
  TraceFile = nullptr;
}

bool InstallTraceOpen() { return TraceFile != nullptr; }

void TraceInstall(const char* Kind, const std::string& Text) {
  if (!TraceFile) return;
  const double seconds = std::chrono::duration<double>(TClock::now() - TraceStart).count();
  std::fprintf(TraceFile, "%8.3f  %-9s %s\n", seconds, Kind, Text.c_str());
  std::fflush(TraceFile);
  PauseAfterLine();
}

}  // namespace cw
