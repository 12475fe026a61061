#pragma once
// The About box of the main window's and the wizard's system menus: the product this runtime
// belongs to, its version, copyright and web address, and the setup's own note.
#include <string>

namespace cw {

// The About box; its text: Message when it has all of %1..%4, else the built-in format, filled
// with the product's name, version, copyright line and web address, then the note if any.
void ShowAboutDialog();
std::string AboutSetupText(const std::string& Message, const std::string& Note);

}  // namespace cw
