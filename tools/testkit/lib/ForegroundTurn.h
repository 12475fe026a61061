#pragma once
// Turns at the foreground among the test kits of one Wine session. The keyboard focus belongs to
// the one window in front of the display the tests share. A step that needs it ("focus",
// "waitfocus", "key") brings its window to the front when it finds it without the focus; two
// such steps of tests running at the same time then take the front from each other, each seeing
// no focus at its next look, and on a loaded machine (a window needs longer to take the focus
// than a look takes) neither may see its focus for a minute. A named mutex of the session makes
// those steps take turns: a test kit holds it from its first such step until a step that needs
// no focus, and at most MaxTurn milliseconds at a time, so that one that waits in vain does not
// keep the others out.
#include <windows.h>

namespace testkit {

class TForegroundTurn {
public:
  static constexpr DWORD MaxTurn = 10000;
  TForegroundTurn();
  ~TForegroundTurn();
  TForegroundTurn(const TForegroundTurn&) = delete;
  TForegroundTurn& operator=(const TForegroundTurn&) = delete;

  // True while this test kit has its turn (taking it when it is free).
  bool Take();
  void Release();

private:
  HANDLE Mutex = nullptr;
  bool Held = false;
  DWORD Since = 0;
};

}  // namespace testkit
