// The programs that the tests run (jq, tmux, the peers) are Debian's: the tests that run them are
// skipped on Windows (Host().child_processes), and nothing here is ever reached.
#include "support/run_program.h"

#include <stdexcept>

namespace bldosrt::test {

ProgramResult RunProgram(const std::vector<std::string>& argv) {
  throw std::logic_error("running " + (argv.empty() ? std::string("a program") : argv[0]) + " needs a POSIX system");
}

}  // namespace bldosrt::test
