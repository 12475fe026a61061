#pragma once
// TInstallProgress: the one channel between the install engine and the windows. The engine shows
// through it where it is (status text, file name, gauge), lets window messages through it, and
// learns from it that the user asked to cancel. Whoever starts an installation makes one and
// hands it to the install state; the main window asks it to cancel.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "common/EntrySelection.h"
#include "install/InstallUI.h"
#include "setupdata/Messages.h"

namespace cw {

// The gauge. Values are 64-bit so that large installations cannot overflow it; the position
// always stays within 0..maximum.
struct TProgressGauge {
  int64_t Position = 0;
  int64_t Maximum = 0;
};

class TInstallProgress {
public:
  // Display shows the texts and the gauge (nullptr: nothing is shown, as in very silent runs).
  explicit TInstallProgress(TInstallUI* Display = nullptr) : Display(Display) {}
  void SetDisplay(TInstallUI* NewDisplay) { Display = NewDisplay; }
  bool HasDisplay() const { return Display != nullptr; }

  // ---- show ----
  void SetStatus(TSetupMessageID MsgID);  // also noted in the install trace
  void SetFilenameText(const std::string& Text);
  // Absolute: position := Value; otherwise position += Value. The gauge is redrawn.
  void SetProgress(bool Absolute, int64_t Value);
  // Maximum := 1000 per icon entry + the amounts of the file entries that apply + 1000 when
  // there are INI entries + 1000 when there are registry entries; position := 0.
  void InitGauge(const TNameList& Components, const TNameList& Tasks);
  // Position := 0 of Maximum.
  void ResetGauge(int64_t Maximum);
  const TProgressGauge& Gauge() const { return ProgressGauge; }

  // ---- pump ----
  // Lets pending window messages through; without one the pump dispatches nothing and only
  // checks for a cancel.
  void SetMessagePump(std::function<void()> Pump) { MessagePump = std::move(Pump); }
  // Raises EAbort when a cancel was requested, dispatches the pending messages, then checks
  // again. Dispatching costs a round trip to the display, so PumpEvents lets messages through
  // only once PumpInterval has passed since the last time (the cancel check is made on every
  // call); PumpEventsNow always does, before a question for example. 0 pumps every time.
  void PumpEvents();
  void PumpEventsNow();
  std::chrono::milliseconds PumpInterval{15};

  // ---- cancel ----
  // The user confirmed cancelling (or the windows are gone): the next pump raises EAbort.
  void RequestCancel() { Cancelled = true; }
  bool CancelRequested() const { return Cancelled; }

private:
  void CheckCancel() const;
  void ShowGauge();

  TInstallUI* Display;
  std::function<void()> MessagePump;
  TProgressGauge ProgressGauge;
  std::chrono::steady_clock::time_point LastPump;
  bool Cancelled = false;
};

// The amount one file entry adds to the gauge: its location's compressed size, or its
// ExternalFileSize when it is an external file.
int64_t FileProgressAmount(const TFileItem& Entry);

}  // namespace cw
