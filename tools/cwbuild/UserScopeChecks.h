#pragma once
// What a per-user setup (InstallScope "user") cannot do: it runs without administrator rights,
// so every entry that writes a place of the whole machine would fail on the user's computer
// (or, run by an administrator, leave machine-wide traces that the user's uninstall could not
// remove). Each such entry is an error at its field, with what to use instead.
#include "cwbuild/JsonField.h"
#include "setupdata/SetupData.h"

namespace cw {

void CheckUserScopeEntries(const TJsonField& Root, const TSetupData& Setup);

}  // namespace cw
