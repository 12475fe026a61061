#include "common/ScriptEvents.h"

namespace cw {

namespace {
TScriptEvents NoScript;
TScriptEvents* HostEvents = nullptr;
}  // namespace

void SetScriptEvents(TScriptEvents* Events) { HostEvents = Events; }

TScriptEvents& ScriptEvents() { return HostEvents ? *HostEvents : NoScript; }

}  // namespace cw
