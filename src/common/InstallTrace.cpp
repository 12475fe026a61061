/*
 * Writes timed lines to one trace file held in TraceFile, which is null while no trace is open.
 */
#include "common/InstallTrace.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace cw {

namespace {

using TClock = std::chrono::steady_clock;

std::FILE* TraceFile = nullptr;
TClock::time_point TraceStart;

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
  // Text is an argument, not the format, so a "%" in a path is harmless.
  std::fprintf(TraceFile, "%8.3f  %-9s %s\n", seconds, Kind, Text.c_str());
  std::fflush(TraceFile);
}

}  // namespace cw
