#include "install/InstallProgress.h"

#include <algorithm>

#include "base/Exceptions.h"
#include "common/InstallTrace.h"
#include "common/RunState.h"
#include "install/FileLocation.h"

namespace cw {

void TInstallProgress::CheckCancel() const {
  if (Cancelled) throw EAbort();
}

void TInstallProgress::ShowGauge() {
  if (Display) Display->ShowProgress(ProgressGauge.Position, ProgressGauge.Maximum);
}

void TInstallProgress::PumpEventsNow() {
  CheckCancel();
  LastPump = std::chrono::steady_clock::now();
  if (MessagePump) MessagePump();
  CheckCancel();
}

void TInstallProgress::PumpEvents() {
  if (PumpInterval.count() == 0 || std::chrono::steady_clock::now() - LastPump >= PumpInterval)
    PumpEventsNow();
  else
    CheckCancel();
}

void TInstallProgress::SetStatus(TSetupMessageID MsgID) {
  TraceInstall("Step", MessageTable[MsgID]);
  if (Display) Display->ShowStatus(MessageTable[MsgID]);
}

void TInstallProgress::SetFilenameText(const std::string& Text) {
  if (Display) Display->ShowFilename(Text);
}

void TInstallProgress::SetProgress(bool Absolute, int64_t Value) {
  const int64_t Target = Absolute ? Value : ProgressGauge.Position + Value;
  ProgressGauge.Position = std::clamp<int64_t>(Target, 0, std::max<int64_t>(ProgressGauge.Maximum, 0));
  ShowGauge();
}

int64_t FileProgressAmount(const TFileItem& Entry) {
  if (const TFileDataItem* Location = FileLocationOf(Entry)) return Location->CompressedSize;
  return Entry.ExternalFileSize;
}

void TInstallProgress::InitGauge(const TNameList& Components, const TNameList& Tasks) {
  const TItemLists& Lists = SetupData.ItemLists;
  int64_t Maximum = 1000 * static_cast<int64_t>(Lists.Shortcuts.size());
  for (const TFileItem& Entry : Lists.Files)
    if (ShouldProcessEntry(&Components, &Tasks, Entry)) Maximum += FileProgressAmount(Entry);
  if (!Lists.Ini.empty()) Maximum += 1000;
  if (!Lists.Registry.empty()) Maximum += 1000;
  ResetGauge(Maximum);
}

void TInstallProgress::ResetGauge(int64_t Maximum) {
  ProgressGauge = TProgressGauge{0, Maximum};
  ShowGauge();
}

}  // namespace cw
