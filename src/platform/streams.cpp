#include "platform/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/byte_cursor.h"
#include "platform/dos_files.h"
#include "platform/output_budget.h"

namespace bldosrt {
namespace {

constexpr std::size_t kReadBufferSize = 64 * 1024;
constexpr std::size_t kWriteBufferSize = 64 * 1024;

// Runs `action` and puts errno back as it was before, so that cleaning up after a failure
// leaves the failure's own reason for the report.
template <typename Action>
void KeepingErrno(Action action) {
  const int error = errno;
  action();
  errno = error;
}

std::string DirectoryOf(const std::string& host_path) {
  const std::size_t slash = host_path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host_path.substr(0, slash);
}

std::string LeafOf(const std::string& host_path) {
  const std::size_t slash = host_path.rfind('/');
  return slash == std::string::npos ? host_path : host_path.substr(slash + 1);
}

// The file that a name stands for: a symbolic link's target (resolved once, a dangling link to
// the name it holds), else the name itself.
std::string FollowLink(const std::string& host_path) {
  struct stat info;
  if (lstat(host_path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return host_path;
  if (char* resolved = realpath(host_path.c_str(), nullptr)) {
    std::string target = resolved;
    std::free(resolved);
    return target;
  }
  char target[PATH_MAX];
  const ssize_t length = readlink(host_path.c_str(), target, sizeof target - 1);
  if (length <= 0) return host_path;
  const std::string text(target, static_cast<std::size_t>(length));
  return text.front() == '/' ? text : DirectoryOf(host_path) + "/" + text;
}

// Creates a file of its own beside `final_path` for the new content; -1 when it cannot.
int CreateTemporaryBeside(const std::string& final_path, std::string& temporary_path) {
  const std::string directory = DirectoryOf(final_path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_path = directory + "/." + LeafOf(final_path) + "." + std::to_string(getpid()) + "." +
                     std::to_string(attempt) + ".tmp";
    const int fd = open(temporary_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

ReadStream::ReadStream(ReadStream&& other) noexcept { *this = std::move(other); }

ReadStream& ReadStream::operator=(ReadStream&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    failed_ = other.failed_;
    size_ = other.size_;
    position_ = other.position_;
    buffer_ = std::move(other.buffer_);
    buffer_start_ = other.buffer_start_;
    other.fd_ = -1;
    other.failed_ = true;
  }
  return *this;
}

ReadStream::~ReadStream() { Close(); }

bool ReadStream::Open(std::string_view dos_name) { return OpenHostPath(HostPath(dos_name)); }

bool ReadStream::OpenHostPath(const std::string& host_path) {
  Close();
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; on a regular file it changes
  // nothing.
  fd_ = open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return false;
  struct stat info;
  if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    Close();
    return false;
  }
  size_ = info.st_size;
  position_ = 0;
  buffer_.clear();
  buffer_start_ = 0;
  failed_ = false;
  return true;
}

void ReadStream::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  failed_ = true;
  buffer_.clear();
}

bool ReadStream::Fill() {
  buffer_.resize(kReadBufferSize);
  buffer_start_ = position_;
  ssize_t got;
  do {
    got = pread(fd_, buffer_.data(), buffer_.size(), position_);
  } while (got < 0 && errno == EINTR);
  buffer_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return got > 0;
}

std::size_t ReadStream::ReadSome(void* destination, std::size_t size) {
  if (failed_ || fd_ < 0) return 0;
  auto* out = static_cast<std::uint8_t*>(destination);
  std::size_t done = 0;
  while (done < size) {
    const std::int64_t offset = position_ - buffer_start_;
    if (offset < 0 || offset >= static_cast<std::int64_t>(buffer_.size())) {
      if (!Fill()) break;
      continue;
    }
    const std::size_t chunk =
        std::min(size - done, buffer_.size() - static_cast<std::size_t>(offset));
    std::memcpy(out + done, buffer_.data() + offset, chunk);
    done += chunk;
    position_ += static_cast<std::int64_t>(chunk);
  }
  return done;
}

void ReadStream::Read(void* destination, std::size_t size) {
  if (size == 0) return;
  if (failed_ || position_ + static_cast<std::int64_t>(size) > size_) {
    std::memset(destination, 0, size);
    failed_ = true;
    return;
  }
  if (ReadSome(destination, size) != size) {
    std::memset(destination, 0, size);
    failed_ = true;
  }
}

void ReadStream::Seek(std::int64_t position) {
  if (failed_) return;
  if (position < 0 || position > size_) {
    failed_ = true;
    return;
  }
  position_ = position;
}

std::string ReadStream::ReadString(std::size_t size) {
  std::string text(size, '\0');
  Read(text.data(), size);
  return text;
}

std::int64_t CopyBytes(ReadStream& input, OutStream& output, std::int64_t size) {
  std::uint8_t chunk[16 * 1024];
  std::int64_t copied = 0;
  while (copied < size) {
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(size - copied, sizeof chunk));
    const std::size_t got = input.ReadSome(chunk, wanted);
    if (got == 0) break;
    output.Write(chunk, got);
    copied += static_cast<std::int64_t>(got);
  }
  return copied;
}

WriteStream::~WriteStream() {
  if (!temporary_path_.empty()) {
    Abandon();
  } else {
    Close();
  }
}

bool WriteStream::Open(const std::string& host_path, int flags) {
  Close();
  fd_ = open(host_path.c_str(), flags | O_WRONLY | O_CLOEXEC, 0666);
  failed_ = fd_ < 0;
  buffer_.clear();
  return fd_ >= 0;
}

bool WriteStream::Create(std::string_view dos_name) { return Open(HostPath(dos_name), O_CREAT | O_TRUNC); }

bool WriteStream::OpenAppend(std::string_view dos_name) { return Open(HostPath(dos_name), O_APPEND); }

bool WriteStream::CreateReplacing(std::string_view dos_name, std::string_view temporary_name) {
  Close();
  final_path_ = FollowLink(HostPath(dos_name));
  if (temporary_name.empty()) {
    fd_ = CreateTemporaryBeside(final_path_, temporary_path_);
  } else {
    // A left-over file (or link) of that name goes first; O_EXCL then never writes through a link.
    temporary_path_ = DirectoryOf(final_path_) + "/" + std::string(temporary_name);
    const bool cleared = unlink(temporary_path_.c_str()) == 0 || errno == ENOENT;
    fd_ = cleared ? open(temporary_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666) : -1;
  }
  buffer_.clear();
  failed_ = fd_ < 0;
  if (fd_ < 0) {
    temporary_path_.clear();
    return false;
  }
  struct stat old_file;
  if (stat(final_path_.c_str(), &old_file) == 0 && S_ISREG(old_file.st_mode)) fchmod(fd_, old_file.st_mode & 07777);
  return true;
}

void WriteStream::Write(const void* data, std::size_t size) {
  if (fd_ < 0) {
    failed_ = true;
    return;
  }
  if (budget_ != nullptr) budget_->Charge(static_cast<std::int64_t>(size));
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  buffer_.insert(buffer_.end(), bytes, bytes + size);
  if (buffer_.size() >= kWriteBufferSize) Flush();
}

void WriteStream::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size() && !failed_) {
    const ssize_t wrote = write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) failed_ = true;
    else done += static_cast<std::size_t>(wrote);
  }
  buffer_.clear();
}

void WriteStream::WriteAt(std::int64_t position, const void* data, std::size_t size) {
  if (fd_ < 0) {
    failed_ = true;
    return;
  }
  Flush();
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < size && !failed_) {
    const ssize_t wrote =
        pwrite(fd_, bytes + done, size - done, static_cast<off_t>(position + static_cast<std::int64_t>(done)));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) failed_ = true;
    else done += static_cast<std::size_t>(wrote);
  }
}

bool WriteStream::Close() {
  if (fd_ < 0) return !failed_;
  Flush();
  if (close(fd_) != 0) failed_ = true;
  fd_ = -1;
  if (temporary_path_.empty()) return !failed_;
  if (!failed_ && rename(temporary_path_.c_str(), final_path_.c_str()) != 0) failed_ = true;
  if (failed_) RemoveTemporary();
  temporary_path_.clear();
  return !failed_;
}

void WriteStream::Abandon() {
  if (temporary_path_.empty()) {
    KeepingErrno([&] { Close(); });
    return;
  }
  if (fd_ >= 0) KeepingErrno([&] { close(fd_); });
  fd_ = -1;
  buffer_.clear();
  RemoveTemporary();
  temporary_path_.clear();
}

void WriteStream::RemoveTemporary() {
  if (!temporary_path_.empty()) KeepingErrno([&] { unlink(temporary_path_.c_str()); });
}

void MemoryStream::Write(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  bytes_.insert(bytes_.end(), bytes, bytes + size);
}

bool ReadTextLine(ReadStream& input, std::string& line) {
  line.clear();
  bool any = false;
  char c;
  while (input.ReadSome(&c, 1) == 1) {
    any = true;
    if (c == '\n') return true;
    if (c == '\r') {
      const std::int64_t after = input.Position();
      char next;
      if (input.ReadSome(&next, 1) == 1 && next != '\n') input.Seek(after);
      return true;
    }
    line += c;
  }
  return any;
}

bool ReadWholeFile(std::string_view dos_name, std::vector<std::uint8_t>& content) {
  ReadStream input;
  if (!input.Open(dos_name)) return false;
  content.resize(static_cast<std::size_t>(input.Size()));
  return input.ReadSome(content.data(), content.size()) == content.size();
}

}  // namespace bldosrt
