#pragma once

// Starting the program on a pseudo-terminal of 80 x 25, as a player's terminal would hold it: the
// whole-run benchmarks fork, and the child becomes this.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace bldosrt::bench {

// In the forked child: makes the terminal `slave_name` the controlling terminal and standard
// input, output and error, and runs `binary argument` in `directory`. Never returns.
[[noreturn]] inline void ExecOnTerminal(const char* slave_name, const std::string& directory, const std::string& binary,
                                        const std::string& argument) {
  setsid();
  const int slave = open(slave_name, O_RDWR);
  if (slave < 0) _exit(126);
  ioctl(slave, TIOCSCTTY, 0);
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  ioctl(slave, TIOCSWINSZ, &size);
  dup2(slave, STDIN_FILENO);
  dup2(slave, STDOUT_FILENO);
  dup2(slave, STDERR_FILENO);
  if (slave > STDERR_FILENO) close(slave);
  if (chdir(directory.c_str()) != 0) _exit(126);
  setenv("TERM", "xterm-256color", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  execl(binary.c_str(), binary.c_str(), argument.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

}  // namespace bldosrt::bench
