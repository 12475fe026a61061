#pragma once
// The times of the run's steps, for measuring where a run spends its time: each note says how
// long after the process was created a step ended. Two places can receive the notes, and
// without either nothing is written (a note then costs one reading of the clock):
//   - the install trace (/LOG): "Time" lines. Notes made before the trace opens (a few, the
//     first of the run) are kept and written when it opens;
//   - the file named by the environment variable CW_STEP_TIMES: one "<ms> <step>" line each,
//     appended.
//
//   NoteStep("setup data read");
//   -> "   0.002  Time      setup data read: 41.7 ms after the process was created"
namespace cw {

void NoteStep(const char* Step);
// Writes the kept notes to the install trace; called once, right after it opens.
void WriteKeptStepsToTrace();

}  // namespace cw
