#include "install/InstallUI.h"

namespace cw {

TInstallUI* InstallUI = nullptr;

}  // namespace cw
