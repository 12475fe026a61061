#include "common/win/StepTimes.h"

#include <windows.h>

#include <cstdio>

#include "common/InstallTrace.h"

namespace cw {

namespace {

// A note keeps a copy of its text: a step's name may be built for the call (and gone after it)
// while the note waits for the trace to open.
struct TNote {
  char Step[64];
  LARGE_INTEGER Counter;
};

constexpr int MaxKeptNotes = 24;
TNote KeptNotes[MaxKeptNotes];
int KeptCount = 0;

// The process's creation as a reading of the performance counter, found once: the creation
// time comes from the system clock, the notes from the finer counter.
LARGE_INTEGER Frequency{};
LONGLONG CreationCounter = 0;

void FindProcessCreation() {
  LARGE_INTEGER now;
  QueryPerformanceFrequency(&Frequency);
  QueryPerformanceCounter(&now);
  FILETIME creation, exitTime, kernel, user, systemNow;
  GetSystemTimeAsFileTime(&systemNow);
  if (!GetProcessTimes(GetCurrentProcess(), &creation, &exitTime, &kernel, &user)) creation = systemNow;
  auto ticks = [](const FILETIME& t) { return (static_cast<LONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  const LONGLONG age100ns = ticks(systemNow) - ticks(creation);
  CreationCounter = now.QuadPart - age100ns * Frequency.QuadPart / 10000000;
}

double MsAfterCreation(const TNote& Note) {
  if (!Frequency.QuadPart) FindProcessCreation();
  return double(Note.Counter.QuadPart - CreationCounter) * 1000.0 / double(Frequency.QuadPart);
}

void WriteToTrace(const TNote& Note) {
  char text[200];
  std::snprintf(text, sizeof text, "%s: %.1f ms after the process was created", Note.Step, MsAfterCreation(Note));
  TraceInstall("Time", text);
}

// The file of CW_STEP_TIMES, opened at the first note; nullptr when the variable is not set.
std::FILE* StepFile() {
  static std::FILE* File = [] {
    char name[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("CW_STEP_TIMES", name, sizeof name);
    return length && length < sizeof name ? std::fopen(name, "a") : nullptr;
  }();
  return File;
}

}  // namespace

void NoteStep(const char* Step) {
  TNote note{};
  lstrcpynA(note.Step, Step, sizeof note.Step);
  QueryPerformanceCounter(&note.Counter);
  if (std::FILE* file = StepFile()) {
    std::fprintf(file, "%.1f %s\n", MsAfterCreation(note), Step);
    std::fflush(file);
  }
  if (InstallTraceOpen())
    WriteToTrace(note);
  else if (KeptCount < MaxKeptNotes)
    KeptNotes[KeptCount++] = note;
}

void WriteKeptStepsToTrace() {
  for (int i = 0; i < KeptCount; ++i) WriteToTrace(KeptNotes[i]);
  KeptCount = 0;
}

}  // namespace cw
