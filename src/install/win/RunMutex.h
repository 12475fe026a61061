#pragma once
// One setup or uninstaller of an application at a time: each run takes the application's run
// mutex (install/RunMutexName.h) before it changes anything and holds it until the process ends;
// the system releases it then, also when the process is killed, so a killed run never blocks
// the next one.
#include <string>

namespace cw {

// How long a silent or very silent run waits for another run of the same application to end.
constexpr unsigned RunMutexWaitSeconds = 30;

enum class TRunMutexWait {
  Quiet,       // wait up to RunMutexWaitSeconds without asking
  AskTheUser,  // ask with OK (wait for it) and Cancel; Text is the question
};

// Takes the mutex named Name for the rest of the process. While another run holds it: Quiet
// waits up to RunMutexWaitSeconds; AskTheUser shows Text with OK and Cancel, and OK waits a
// few seconds for the other run before it asks again. False when the run must not go on (the
// wait ran out, or Cancel). A mutex that cannot be made at all does not stop the run.
bool TakeRunMutex(const std::string& Name, TRunMutexWait Wait, const std::string& Text,
                  const std::string& Caption);

}  // namespace cw
