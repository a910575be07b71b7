#pragma once

#include "platform/player_terminal.h"

namespace bldosrt {

// The whole program as `main` runs it: "--help" or "--version" prints its text; "--list" prints
// the listing of the packages, with no screen; otherwise the package names from the command
// line, the screen and keys on the terminal, and every failure reported on stderr as one line
// with exit code 2. Returns the exit code.
int ProgramMain(int argc, char** argv, const TerminalOptions& terminal_options = {});

}  // namespace bldosrt
