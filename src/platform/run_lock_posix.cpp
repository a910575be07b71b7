// POSIX: flock on an open descriptor of the directory itself.
#include "platform/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/dos_files.h"

namespace bldosrt {
namespace {

// The driver keeps its few descriptors low; looking further would only cost time at the start.
constexpr int kHighestInheritedDescriptor = 255;

// Device and inode together identify a directory, so different paths to the same one match.
bool SameEntry(int descriptor, const struct stat& info) {
  struct stat held;
  return fstat(descriptor, &held) == 0 && held.st_dev == info.st_dev && held.st_ino == info.st_ino;
}

bool IsHeld(const std::vector<std::intptr_t>& held, int descriptor) {
  for (const std::intptr_t at : held) {
    if (at == descriptor) return true;
  }
  return false;
}

// A descriptor of that directory which this process was started with: one that a program's
// start keeps open (no close-on-exec), so never a lock of this process's own, nor the descriptor
// it has just opened itself.
std::optional<int> InheritedDescriptorOf(const struct stat& directory, const std::vector<std::intptr_t>& held,
                                         int own) {
  for (int descriptor = 0; descriptor <= kHighestInheritedDescriptor; ++descriptor) {
    if (descriptor == own || IsHeld(held, descriptor)) continue;
    const int flags = fcntl(descriptor, F_GETFD);
    if (flags < 0 || (flags & FD_CLOEXEC) != 0) continue;
    struct stat info;
    if (fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode) && info.st_dev == directory.st_dev &&
        info.st_ino == directory.st_ino) {
      return descriptor;
    }
  }
  return std::nullopt;
}

// flock without waiting; false only when another open description holds the lock.
bool LockWithoutWaiting(int descriptor) {
  int result;
  do {
    result = flock(descriptor, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0 || errno != EWOULDBLOCK;
}

}  // namespace

RunLocks::~RunLocks() {
  for (const std::intptr_t descriptor : held_) close(static_cast<int>(descriptor));
}

bool RunLocks::Take(std::string_view dos_directory) {
  std::string host = HostPath(dos_directory);
  if (host.empty()) host = ".";
  int descriptor = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return true;
  struct stat info;
  if (fstat(descriptor, &info) == 0) {
    for (const std::intptr_t held : held_) {
      if (SameEntry(static_cast<int>(held), info)) {
        close(descriptor);
        return true;
      }
    }
    // A lock the driver holds is locked again through its own descriptor, which flock allows:
    // the two are one open directory. A lock of anyone else's still refuses.
    if (const std::optional<int> inherited = InheritedDescriptorOf(info, held_, descriptor)) {
      close(descriptor);
      descriptor = *inherited;
      fcntl(descriptor, F_SETFD, FD_CLOEXEC);
    }
  }
  if (!LockWithoutWaiting(descriptor)) {
    close(descriptor);
    return false;
  }
  held_.push_back(descriptor);
  return true;
}

bool LockInheritedDirectory(int descriptor) {
  struct stat info;
  if (fstat(descriptor, &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  int result;
  do {
    result = flock(descriptor, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

}  // namespace bldosrt
