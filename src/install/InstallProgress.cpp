/*
 * Holds the gauge, the status output and the event pump as shared globals for the install steps.
 * InitProgressGauge sets the maximum first; steps then call SetProgress and PumpEvents as they
 * work, and a cancel surfaces as EAbort from the pump.
 */
#include "install/InstallProgress.h"

#include <algorithm>

#include "base/Exceptions.h"
#include "common/InstallTrace.h"
#include "common/RunState.h"
#include "install/FileLocation.h"
#include "install/InstallUI.h"

namespace cw {

TMessagePump MessagePump = nullptr;
TProgressGauge ProgressGauge;
std::chrono::milliseconds PumpInterval{15};

namespace {

std::chrono::steady_clock::time_point LastPump;

void CheckAbort() {
  if (AbortRequested) throw EAbort();
}

void ShowGauge() {
  if (InstallUI) InstallUI->ShowProgress(ProgressGauge.Position, ProgressGauge.Maximum);
}

}  // namespace

void PumpEventsNow() {
  CheckAbort();
  LastPump = std::chrono::steady_clock::now();
  if (MessagePump) MessagePump();
  // A message just dispatched may have set AbortRequested, so the cancel takes effect now instead
  // of at the next call.
  CheckAbort();
}

void PumpEvents() {
  if (PumpInterval.count() == 0 || std::chrono::steady_clock::now() - LastPump >= PumpInterval)
    PumpEventsNow();
  else
    CheckAbort();
}

void SetStatus(TSetupMessageID MsgID) {
  TraceInstall("Step", MessageTable[MsgID]);
  if (InstallUI) InstallUI->ShowStatus(MessageTable[MsgID]);
}

void SetFilenameText(const std::string& Text) {
  if (InstallUI) InstallUI->ShowFilename(Text);
}

void SetProgress(bool Absolute, int64_t Value) {
  const int64_t Target = Absolute ? Value : ProgressGauge.Position + Value;
  // The inner max keeps the upper bound at 0 or more, because clamp requires its bounds in order.
  ProgressGauge.Position = std::clamp<int64_t>(Target, 0, std::max<int64_t>(ProgressGauge.Maximum, 0));
  ShowGauge();
}

int64_t FileProgressAmount(const TFileItem& Entry) {
  if (const TFileDataItem* Location = FileLocationOf(Entry)) return Location->CompressedSize;
  return Entry.ExternalFileSize;
}

void InitProgressGauge(const TNameList& Components, const TNameList& Tasks) {
  const TItemLists& Lists = SetupData.ItemLists;
  // Two shortcuts, applicable files of 5000 in total and some registry entries, but no INI
  // entries, give 2000 + 5000 + 1000 = 8000.
  int64_t Maximum = 1000 * static_cast<int64_t>(Lists.Shortcuts.size());
  for (const TFileItem& Entry : Lists.Files)
    if (ShouldProcessEntry(&Components, &Tasks, Entry)) Maximum += FileProgressAmount(Entry);
  if (!Lists.Ini.empty()) Maximum += 1000;
  if (!Lists.Registry.empty()) Maximum += 1000;
  ProgressGauge = TProgressGauge{0, Maximum};
  ShowGauge();
}

}  // namespace cw
