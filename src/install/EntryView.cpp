#include "install/EntryView.h"

#include "base/Exceptions.h"
#include "common/RunState.h"
#include "setupdata/Messages.h"

namespace cw {

TView ViewOfEntry(bool Is64BitInstallMode, bool OtherView) {
  const std::optional<TView> view = EntryView(Is64BitInstallMode, OtherView, Platform.IsWin64);
  if (!view) throw Exception(FormatMsg1(msgNotOnThisPlatform, "32-bit Windows"));
  return *view;
}

}  // namespace cw
