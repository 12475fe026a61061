#pragma once
// COM on the program's thread, started at its first use (a shell link, a registration, a program
// started through the shell, a window run) rather than at the program's start: a very silent run
// that needs none of them never loads what COM brings along (under Wine, that includes the
// connection to the display).
namespace cw {

// Starts COM unless it runs already; raises the COM function error ("CoInitialize" with its
// code) when it cannot start. Cheap once started.
void UseCom();
// Ends COM at the program's end when UseCom started it.
void EndComUse();

}  // namespace cw
