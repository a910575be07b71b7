#include "support/host_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace bldosrt::test {

const HostOffers& Host() {
  static constexpr HostOffers kPosix{.fifos = true,
                                     .symbolic_links = true,
                                     .letter_case_kept = true,
                                     .permission_bits = true,
                                     .child_processes = true,
                                     .backslash_in_names = true,
                                     .byte_names = true,
                                     .cmd_batch_files = false};
  return kPosix;
}

void SetEnvironment(const std::string& name, const std::string& value) { setenv(name.c_str(), value.c_str(), 1); }

void UnsetEnvironment(const std::string& name) { unsetenv(name.c_str()); }

bool FifoOpenedDuring(const std::string& host_path, const std::function<void()>& lookup) {
  if (mkfifo(host_path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo " + host_path);
  // A writer waits in the FIFO's open until a reader opens it too, and then leaves at once; had
  // the lookup opened the FIFO, the flag would be set before the lookup returned.
  std::atomic<bool> opened_by_a_reader{false};
  std::thread writer([&] {
    const int fd = open(host_path.c_str(), O_WRONLY | O_CLOEXEC);
    opened_by_a_reader = true;
    if (fd >= 0) close(fd);
  });
  lookup();
  const bool opened = opened_by_a_reader;
  const int release = open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  writer.join();
  if (release >= 0) close(release);
  return opened;
}

}  // namespace bldosrt::test
