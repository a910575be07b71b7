/*
 * Turns the errno left by a failed call into a thrown IoError.
 */
#include "platform/io_error.h"

#include <cerrno>
#include <cstring>

namespace bldosrt {

void ThrowIoError(const std::string& what_failed) {
  const int error = errno;
  throw IoError(what_failed, error != 0 ? std::strerror(error) : "failed");
}

}  // namespace bldosrt
