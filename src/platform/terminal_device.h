#pragma once

#include <cstdio>

#include "platform/player_terminal.h"

namespace bldosrt {

// The terminal that the screen is drawn on and the keys come from: standard input and output
// when both are the terminal, else the controlling terminal (/dev/tty), so that a run whose
// output goes to a file or a pipe still shows its screen and reads its keys.
class TerminalDevice {
 public:
  // Throws TerminalError "the terminal: not a terminal" when there is no terminal to use.
  TerminalDevice();
  ~TerminalDevice();
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  std::FILE* Input() const { return input_; }
  std::FILE* Output() const { return output_; }
  // The descriptor for the terminal's modes and for writes that bypass stdio.
  int Descriptor() const { return descriptor_; }

 private:
  std::FILE* input_ = stdin;
  std::FILE* output_ = stdout;
  int descriptor_ = -1;
  bool opened_ = false;  // /dev/tty, closed again with the device
};

}  // namespace bldosrt
