#pragma once

#include <stdexcept>
#include <string>

namespace bldosrt {

// A failure that the run treats as unrecoverable (rewriting BL.BAT, renaming progs.dat,
// writing the exit line once its file is open, ...). main reports it as one short line
// "bldosrt: what failed: why" on stderr and exits with code 2, writing no exit line.
class IoError : public std::runtime_error {
 public:
  IoError(const std::string& what_failed, const std::string& why)
      : std::runtime_error(what_failed + ": " + why) {}
};

// Throws an IoError for `what_failed`, with the text of the current errno as the reason.
[[noreturn]] void ThrowIoError(const std::string& what_failed);

}  // namespace bldosrt
