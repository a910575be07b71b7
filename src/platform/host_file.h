#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bldosrt {

// A file of the host opened by its host path, unbuffered: the one place where the streams and the
// work files meet the system's file calls. Reads and writes name their file position, so no
// position hides in the file's state.
class HostFile {
 public:
  enum class Mode {
    kRead,          // an existing regular file (or a link to one); never blocks on a FIFO or device
    kCreate,        // created for writing, an existing file emptied
    kCreateNew,     // created for writing; fails (EEXIST) when the name exists, never through a link
    kAppend,        // an existing file, every write at its end; never through a link (ELOOP)
    kCreateUpdate,  // created for reading and writing, an existing file emptied
    kCreateNewUpdate,  // created for reading and writing; fails (EEXIST) when the name exists,
                       // never through a link
  };

  HostFile() = default;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;
  HostFile(HostFile&& other) noexcept : native_(other.native_), size_(other.size_), append_(other.append_) {
    other.native_ = kClosed;
  }
  HostFile& operator=(HostFile&& other) noexcept;
  ~HostFile() { Close(); }

  // False (errno set) when the file cannot be opened so.
  bool Open(const std::string& host_path, Mode mode);
  bool IsOpen() const { return native_ != kClosed; }
  // The size when opened for reading.
  std::int64_t Size() const { return size_; }
  // Reads up to `size` bytes from `position`: how many it read, 0 at the end of the file, -1 on
  // failure.
  std::int64_t ReadAt(void* destination, std::size_t size, std::int64_t position);
  // Writes all `size` bytes at `position` (at the end in append mode); false on failure.
  bool WriteAt(const void* data, std::size_t size, std::int64_t position);
  // False when closing failed (a delayed write error); closing a closed file succeeds.
  bool Close();
  // Gives the open file the permission bits of the regular file at `host_path`, when there is
  // one (on POSIX systems; Windows files have no such bits).
  void TakePermissionsOf(const std::string& host_path);

 private:
  static constexpr std::intptr_t kClosed = -1;

  std::intptr_t native_ = kClosed;  // a descriptor, or a handle, by the system
  std::int64_t size_ = 0;
  bool append_ = false;
};

// The file that a name stands for: a symbolic link's target (resolved once, a dangling link to
// the name it holds), else the name itself.
std::string FollowLink(const std::string& host_path);
// Puts the file `from` in the place of `to` in one step, an existing file of that name included:
// at every instant the name holds the old file or the new one. False (errno set) on failure.
bool ReplaceHostFile(const std::string& from, const std::string& to);
// The entry of that name (not followed when a link) is a device, a FIFO or a socket: something
// that takes written bytes other than a file of the disk does.
bool IsDeviceOrPipe(const std::string& host_path);
// Deletes a file (a link as an entry); false (errno set) on failure.
bool RemoveHostFile(const std::string& host_path);

// A host path taken apart by the host's separators, and put together again.
std::string HostDirectoryOf(const std::string& host_path);
std::string HostLeafOf(const std::string& host_path);
std::string JoinHostPath(const std::string& host_directory, const std::string& name);

// The number of this process, for names of its own.
unsigned long HostProcessId();
// A hidden name of this process's own beside `host_path`: "." + its name + "." + the process
// number + "." + `attempt` + `suffix`. A caller whose name is taken tries the next attempt.
std::string HostNameBeside(const std::string& host_path, int attempt, std::string_view suffix);

}  // namespace bldosrt
