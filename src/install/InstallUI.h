#pragma once
// What the install engine shows while it works: the wizard's Installing page implements this
// (status text, current file name, progress gauge). The installation's TInstallProgress holds
// it; with no windows (very silent runs) it holds none and the engine still runs.
#include <cstdint>
#include <string>

namespace cw {

class TInstallUI {
public:
  virtual ~TInstallUI() = default;
  virtual void ShowStatus(const std::string& Text) = 0;    // StatusLabel, repainted at once
  virtual void ShowFilename(const std::string& Text) = 0;  // FilenameLabel, repainted at once
  virtual void ShowProgress(int64_t Value, int64_t Maximum) = 0;  // ProgressGauge
};

}  // namespace cw
