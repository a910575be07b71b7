/*
 * Move assignment hands over an open file with its size and append mode, and names for one process
 * are composed from the path helpers.
 */
#include "platform/host_file.h"

namespace bldosrt {

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  if (this != &other) {
    // Without this the file held so far would leak its handle.
    Close();
    native_ = other.native_;
    size_ = other.size_;
    append_ = other.append_;
    other.native_ = kClosed;
  }
  return *this;
}

std::string HostNameBeside(const std::string& host_path, int attempt, std::string_view suffix) {
  return JoinHostPath(HostDirectoryOf(host_path), "." + HostLeafOf(host_path) + "." + std::to_string(HostProcessId()) +
                                                      "." + std::to_string(attempt) + std::string(suffix));
}

}  // namespace bldosrt
