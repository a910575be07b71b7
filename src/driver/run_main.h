#pragma once

#include <string>
#include <vector>

#include "package/run_state.h"
#include "platform/run_lock.h"
#include "platform/terminal.h"

namespace bldosrt {

// Ends the program: thrown by EndRun with the exit code, caught by main (and by tests).
struct RunEnded {
  int exit_code = 0;
};

// One run of the program: the screen, the message log and the process-wide state, owned here
// and handed down by reference. Tests keep it to look at the log and the state afterwards.
class Run {
 public:
  // `arguments`: the package names as the host's command line gives them (UTF-8, or code page
  // 437 bytes); the run takes them into code page 437.
  Run(Terminal& terminal, std::vector<std::string> arguments);
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // The whole program; returns the exit code. An IoError passes through to the caller.
  int Execute();
  RunContext& Context() { return context_; }
  const Console& Screen() const { return console_; }

 private:
  RunLocks locks_;  // held to the end of the run, the exit line included
  Crt crt_;
  Console console_;
  RunContext context_;
  std::vector<std::string> host_arguments_;
};

// The whole program on one terminal with the package names of the command line. Returns the
// exit code; an IoError passes through to the caller, which reports it.
int RunMain(Terminal& terminal, const std::vector<std::string>& arguments);

// Processes all packages and prepares ExitArguments. Gives the file names (lower case, without
// directory) of the command-line packages it read, each once, in order.
std::vector<std::string> ProcessPackages(RunContext& run);

// Moves the screen up one row, appends "BL.BAT" + arguments to BLDOSRT~.BAT in the current
// directory when it exists, and ends the program with exit code 0; a BLDOSRT~.BAT that refuses
// the line throws an IoError.
[[noreturn]] void EndRun(RunContext& run, const std::string& exit_arguments);

// Appends the exit line to the batch file at `batch_name`: false when there is no such file
// (nothing is written then); a file that is there but cannot be appended to, or an error once it
// is open, throws an IoError. An end-of-file mark among the file's last 128 bytes is cut off
// first, so the line takes its place.
bool AppendExitLine(const std::string& batch_name, const std::string& exit_arguments);

}  // namespace bldosrt
