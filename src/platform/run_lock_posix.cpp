// POSIX: flock on an open descriptor of the directory itself.
#include "platform/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos_files.h"

namespace bldosrt {
namespace {

// Device and inode together identify a directory, so different paths to the same one match.
bool SameEntry(int descriptor, const struct stat& info) {
  struct stat held;
  return fstat(descriptor, &held) == 0 && held.st_dev == info.st_dev && held.st_ino == info.st_ino;
}

}  // namespace

RunLocks::~RunLocks() {
  for (const std::intptr_t descriptor : held_) close(static_cast<int>(descriptor));
}

bool RunLocks::Take(std::string_view dos_directory) {
  std::string host = HostPath(dos_directory);
  if (host.empty()) host = ".";
  const int descriptor = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return true;
  struct stat info;
  // An flock belongs to its open file description, so a second open of a directory held here would
  // be refused as if another process had it. The match is therefore sought before locking.
  if (fstat(descriptor, &info) == 0) {
    for (const std::intptr_t held : held_) {
      if (SameEntry(static_cast<int>(held), info)) {
        close(descriptor);
        return true;
      }
    }
  }
  int result;
  do {
    result = flock(descriptor, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0 && errno == EWOULDBLOCK) {
    close(descriptor);
    return false;
  }
  // Errors other than EWOULDBLOCK also count as taken. The descriptor stays open because closing
  // it would drop the lock.
  held_.push_back(descriptor);
  return true;
}

}  // namespace bldosrt
