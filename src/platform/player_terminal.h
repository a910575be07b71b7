#pragma once

#include <memory>
#include <stdexcept>

#include "platform/terminal.h"

namespace bldosrt {

// The terminal cannot be used (no terminal, or one that cannot show the screen).
class TerminalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The player ended the run from the keyboard where the terminal gives that as an event rather
// than a signal (Ctrl+C, Ctrl+Break on the Windows console): thrown from the wait for a key or a
// drawing, it ends the program with this exit code, the terminal given back and no exit line
// written.
struct RunInterrupted {
  int exit_code = 0;
};

// How the player's terminal draws.
struct TerminalOptions {
  // Off only for a benchmark's baseline: the screen is then drawn at the waits for a key only.
  bool draw_during_work = true;
};

// The terminal that the player sees and types on, as this system gives it: the terminal through
// ncursesw on POSIX systems, the console on Windows. Throws TerminalError when there is none, or
// one that cannot show the screen; the terminal is then left as it was.
std::unique_ptr<Terminal> OpenPlayerTerminal(const TerminalOptions& options = {});

}  // namespace bldosrt
