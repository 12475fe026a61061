#pragma once
// Names from outside the program where the process's code page is not UTF-8 (Windows before 10
// version 1903, which ignores the manifest's UTF-8 setting): its 8-bit functions give a character
// the system's ANSI code page lacks as "?", so the program's own file, an argument or the
// temporary folder would name something else, and setup would fail later with a misleading
// message ("Messages file ...\????\SETUP.MSG is missing", "The folder ...\??? could not be
// created"). Setup refuses such a name at its start and says why.
#include <string>

namespace cw {

// The first name the 8-bit functions would garble: the program's file, an argument of the
// command line, the temporary folder. Empty when every one reads right, which is always so
// in the UTF-8 code page and on the Windows 95 family (whose names are in its code page).
std::wstring NameOutsideCodePage();

// Shows that Setup cannot use Name (a fixed English text: the messages may lie behind that very
// name) unless Quiet, and returns exit code 1.
int RefuseNameOutsideCodePage(const std::wstring& Name, bool Quiet);

}  // namespace cw
