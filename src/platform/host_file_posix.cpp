/*
 * Turns the host file operations into POSIX calls on a descriptor kept in native_. Open chooses
 * the flags from the mode and must succeed before the reads and writes, which loop over
 * interrupted calls; Close gives the descriptor back. The functions on paths work on names alone,
 * and FollowLink uses HostDirectoryOf to place a relative link target.
 */
#include "platform/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace bldosrt {
namespace {

int OpenFlags(HostFile::Mode mode) {
  switch (mode) {
    case HostFile::Mode::kRead:
      // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; on a regular file it
      // changes nothing.
      return O_RDONLY | O_NONBLOCK;
    case HostFile::Mode::kCreate:
      // A FIFO without a reader fails the open (ENXIO) instead of blocking the run.
      return O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK;
    case HostFile::Mode::kCreateNew:
      // O_EXCL alone already refuses a link of the name; O_NOFOLLOW says so to the reader too.
      return O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
    case HostFile::Mode::kAppend:
      return O_WRONLY | O_APPEND | O_NOFOLLOW;
    case HostFile::Mode::kCreateUpdate:
      return O_RDWR | O_CREAT | O_TRUNC;
    case HostFile::Mode::kCreateNewUpdate:
      return O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
  }
  return O_RDONLY;
}

}  // namespace

bool HostFile::Open(const std::string& host_path, Mode mode) {
  Close();
  const int fd = open(host_path.c_str(), OpenFlags(mode) | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  native_ = fd;
  append_ = mode == Mode::kAppend;
  size_ = 0;
  if (mode == Mode::kRead) {
    struct stat info;
    // Asking the open descriptor, not the path, checks the very file that will be read, even if
    // the name changes meanwhile.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      Close();
      // Set after Close, since close may itself change errno.
      errno = EISDIR;
      return false;
    }
    size_ = info.st_size;
  }
  return true;
}

std::int64_t HostFile::ReadAt(void* destination, std::size_t size, std::int64_t position) {
  ssize_t got;
  do {
    // May give fewer bytes than asked; only an interrupted call is repeated.
    got = pread(static_cast<int>(native_), destination, size, position);
  } while (got < 0 && errno == EINTR);
  return got;
}

bool HostFile::WriteAt(const void* data, std::size_t size, std::int64_t position) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < size) {
    const int fd = static_cast<int>(native_);
    // A call may take only part of the data: of 10 bytes at position 100, if 4 are written, the
    // next call writes 6 at 104. In append mode O_APPEND chooses the place and `position` is
    // ignored.
    const ssize_t wrote = append_ ? write(fd, bytes + done, size - done)
                                  : pwrite(fd, bytes + done, size - done, position + static_cast<std::int64_t>(done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

bool HostFile::Close() {
  if (native_ == kClosed) return true;
  const bool closed = close(static_cast<int>(native_)) == 0;
  // Forgotten even when close fails: a second close could hit another file that has since received
  // the same number.
  native_ = kClosed;
  return closed;
}

void HostFile::TakePermissionsOf(const std::string& host_path) {
  struct stat old_file;
  if (stat(host_path.c_str(), &old_file) == 0 && S_ISREG(old_file.st_mode)) {
    // The mask drops the file type bits: 0100644 becomes 0644.
    fchmod(static_cast<int>(native_), old_file.st_mode & 07777);
  }
}

std::string FollowLink(const std::string& host_path) {
  struct stat info;
  if (lstat(host_path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return host_path;
  // realpath needs an existing target, so a dangling link falls through to readlink.
  if (char* resolved = realpath(host_path.c_str(), nullptr)) {
    std::string target = resolved;
    std::free(resolved);
    return target;
  }
  char target[PATH_MAX];
  const ssize_t length = readlink(host_path.c_str(), target, sizeof target - 1);
  if (length <= 0) return host_path;
  const std::string text(target, static_cast<std::size_t>(length));
  // A relative target counts from the link's directory: "/q/a" holding "b" gives "/q/b".
  return text.front() == '/' ? text : HostDirectoryOf(host_path) + "/" + text;
}

// rename replaces a link itself, not its target, and fails across file systems.
bool ReplaceHostFile(const std::string& from, const std::string& to) { return rename(from.c_str(), to.c_str()) == 0; }

bool IsDeviceOrPipe(const std::string& host_path) {
  struct stat info;
  return lstat(host_path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode) &&
         !S_ISLNK(info.st_mode);
}

bool RemoveHostFile(const std::string& host_path) { return unlink(host_path.c_str()) == 0; }

std::string HostDirectoryOf(const std::string& host_path) {
  const std::size_t slash = host_path.rfind('/');
  if (slash == std::string::npos) return ".";
  // "/a" gives "/", "q/a" gives "q".
  return slash == 0 ? "/" : host_path.substr(0, slash);
}

std::string HostLeafOf(const std::string& host_path) {
  const std::size_t slash = host_path.rfind('/');
  return slash == std::string::npos ? host_path : host_path.substr(slash + 1);
}

std::string JoinHostPath(const std::string& host_directory, const std::string& name) {
  return host_directory.ends_with('/') ? host_directory + name : host_directory + "/" + name;
}

unsigned long HostProcessId() { return static_cast<unsigned long>(getpid()); }

}  // namespace bldosrt
