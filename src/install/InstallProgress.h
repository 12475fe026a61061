#pragma once
// The small routines every install step shares to show where it is and to stay responsive:
// the status text, the file name, the progress gauge and the event pump with its cancel check.
// They report through InstallUI (nothing is shown when no display is registered).
#include <chrono>
#include <cstdint>
#include <string>

#include "common/EntrySelection.h"
#include "setupdata/Messages.h"

namespace cw {

// Lets pending window messages through; installed by the Windows layer. Natively, and before
// it is installed, the pump dispatches nothing and only checks for a cancel.
using TMessagePump = void (*)();
extern TMessagePump MessagePump;

// Raises EAbort when AbortRequested is set, dispatches the pending messages, then checks again.
// Dispatching costs a round trip to the display, so PumpEvents lets messages through only once
// PumpInterval has passed since the last time (the cancel check is made on every call);
// PumpEventsNow always does, before a question for example. An interval of 0 pumps every time.
void PumpEvents();
void PumpEventsNow();
extern std::chrono::milliseconds PumpInterval;

void SetStatus(TSetupMessageID MsgID);
void SetFilenameText(const std::string& Text);

// The gauge. Values are 64-bit so that large installations cannot overflow it; the position
// always stays within 0..maximum.
struct TProgressGauge {
  int64_t Position = 0;
  int64_t Maximum = 0;
};
extern TProgressGauge ProgressGauge;

// Absolute: position := Value; otherwise position += Value. The gauge is redrawn.
void SetProgress(bool Absolute, int64_t Value);

// The amount one file entry adds to the gauge: its location's compressed size, or its
// ExternalFileSize when it is an external file.
int64_t FileProgressAmount(const TFileItem& Entry);

// Maximum := 1000 per icon entry + the amounts of the file entries that apply + 1000 when there
// are INI entries + 1000 when there are registry entries; position := 0.
void InitProgressGauge(const TNameList& Components, const TNameList& Tasks);

}  // namespace cw
