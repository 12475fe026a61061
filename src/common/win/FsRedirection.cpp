#include "common/win/FsRedirection.h"

#include <windows.h>


namespace cw {

namespace {

using TDisable = BOOL(WINAPI*)(PVOID*);
using TRevert = BOOL(WINAPI*)(PVOID);

template <typename TFunction> TFunction Kernel32Function(const char* Name) {
  return reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), Name)));
}

bool DisableRedirection(void*& OldValue) {
  static const TDisable disable = Kernel32Function<TDisable>("Wow64DisableWow64FsRedirection");
  return disable && disable(&OldValue);  // 32-bit Windows: nothing is redirected
}

void RevertRedirection(void* OldValue) {
  static const TRevert revert = Kernel32Function<TRevert>("Wow64RevertWow64FsRedirection");
  if (revert) revert(OldValue);
}

// Process-wide: the record of the redirection state of the one thread that changes it (the user
// interface thread, which runs the installation and the undo; the decoding thread only reads
// the setup's own files): the view its file names mean and, while redirection is off, the value
// that turns it back on.
TView ThreadFileView = TView::Bits32;
void* ThreadRevertValue = nullptr;

}  // namespace

TFsRedirection::TFsRedirection(TView View) {
  if (View == ThreadFileView) return;
  if (View == TView::Bits64) {
    if (!DisableRedirection(ThreadRevertValue)) return;
  } else {
    RevertRedirection(ThreadRevertValue);
  }
  Changed = true;
  ThreadFileView = View;
}

TFsRedirection::~TFsRedirection() {
  if (!Changed) return;
  if (ThreadFileView == TView::Bits64) {
    RevertRedirection(ThreadRevertValue);
    ThreadFileView = TView::Bits32;
  } else if (DisableRedirection(ThreadRevertValue)) {
    ThreadFileView = TView::Bits64;
  }
}

TView CurrentFileView() { return ThreadFileView; }

}  // namespace cw
