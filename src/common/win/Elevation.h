#pragma once
// Starting this program again with an administrator's full token. On Windows Vista and later a
// filtered administrator or a standard user asks for it through the shell's "runas" verb: the
// system shows its elevation prompt (a standard user types an administrator's password), and
// the elevated run gets the same parameters. The caller waits for it and ends with its exit
// code.
//
// The test build (CW_TEST_HOOKS) has two hooks, since Wine's token is always elevated and Wine
// has no prompt: the environment variable "CwTestToken" ("elevated", "filtered", "standard")
// gives the token's answer, and with "CwTestRunAsRecord" set to a file the request is written
// there (program and parameters, one a line) instead of going to the shell, and the same
// program is started plainly with "CwTestToken=elevated" as the elevated run would be, or, with
// "CwTestRunAsDeclined" set as well, nothing is started, as when the user says No to the prompt.
// The program that ships has none of them.
#include <string>

#include "common/AdminRights.h"

namespace cw {

// The token's answer: DetectTokenRights, or the test build's "CwTestToken".
TTokenRights TokenRightsOfThisRun();

// Windows Vista or later, where elevation exists.
bool ElevationExists();

// Runs Program with Parameters elevated and waits for it; true with its exit code, false when
// the user declined the prompt or the program could not be started.
bool RunElevatedAndWait(const std::string& Program, const std::string& Parameters, unsigned long& ExitCode);

}  // namespace cw
