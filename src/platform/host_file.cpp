#include "platform/host_file.h"

namespace bldosrt {

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  if (this != &other) {
    Close();
    native_ = other.native_;
    size_ = other.size_;
    append_ = other.append_;
    other.native_ = kClosed;
  }
  return *this;
}

}  // namespace bldosrt
