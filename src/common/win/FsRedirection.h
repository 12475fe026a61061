#pragma once
// File system redirection of 64-bit Windows, which shows this 32-bit program SysWOW64 under the
// name System32 (and a few more such folders). A TFsRedirection in the 64-bit view turns it off
// for the calling thread (always the user interface thread) while it lives, so that file names
// mean the native files; everything else (loading a DLL above all: a 32-bit process cannot load
// the native System32's) runs with it on. The functions are looked up at run time, since Windows
// before XP lacks them; on 32-bit Windows the guard does nothing. Guards nest: one of the 32-bit
// view inside one of the 64-bit view turns redirection back on while it lives (the system DLL
// loader and the message box use one, so that they work wherever they are called from).
#include "common/Architecture.h"

namespace cw {

class TFsRedirection {
public:
  explicit TFsRedirection(TView View);
  ~TFsRedirection();
  TFsRedirection(const TFsRedirection&) = delete;
  TFsRedirection& operator=(const TFsRedirection&) = delete;

private:
  bool Changed = false;  // this guard switched the thread's redirection; its end switches it back
};

// The view the calling thread's file names mean now: Bits64 inside a TFsRedirection that turned
// redirection off, else Bits32.
TView CurrentFileView();

}  // namespace cw
