#pragma once

#include <string>
#include <vector>

namespace bldosrt::test {

// How a program ended and what it printed on standard output.
struct ProgramResult {
  int exit_code = -1;  // -1 when it could not be started or died of a signal
  std::string output;
};

// Runs a program directly (no shell) with standard input from /dev/null; standard error is
// discarded. POSIX systems only (Host().child_processes).
ProgramResult RunProgram(const std::vector<std::string>& argv);

}  // namespace bldosrt::test
