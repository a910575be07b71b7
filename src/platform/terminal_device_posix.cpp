/*
 * Settles the streams and the descriptor in the constructor; the destructor closes only what was
 * opened here.
 */
#include "platform/terminal_device.h"

#include <fcntl.h>
#include <unistd.h>

namespace bldosrt {

namespace {

// After a successful fdopen, fclose closes the descriptor too, so just one of the two is closed.
void CloseStreamOrDescriptor(std::FILE* stream, int descriptor) {
  if (stream != nullptr) {
    std::fclose(stream);
  } else if (descriptor >= 0) {
    close(descriptor);
  }
}

}  // namespace

TerminalDevice::TerminalDevice() {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    descriptor_ = STDOUT_FILENO;
    return;
  }
  // O_NOCTTY: a program without a controlling terminal must not acquire one here.
  const int tty = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (tty < 0) throw TerminalError("the terminal: not a terminal");
  // Each stdio stream closes its own descriptor, so the input gets a duplicate; a shared one would
  // be closed twice.
  const int tty_input = fcntl(tty, F_DUPFD_CLOEXEC, 0);
  std::FILE* output = fdopen(tty, "w");
  std::FILE* input = tty_input < 0 ? nullptr : fdopen(tty_input, "r");
  if (output == nullptr || input == nullptr) {
    // The destructor does not run when the constructor throws, so both are released here.
    CloseStreamOrDescriptor(output, tty);
    CloseStreamOrDescriptor(input, tty_input);
    throw TerminalError("the terminal: not a terminal");
  }
  input_ = input;
  output_ = output;
  descriptor_ = tty;
  opened_ = true;
}

TerminalDevice::~TerminalDevice() {
  if (!opened_) return;
  std::fclose(input_);
  std::fclose(output_);
}

}  // namespace bldosrt
