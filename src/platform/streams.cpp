#include "platform/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "platform/byte_cursor.h"
#include "platform/dos_files.h"

namespace bldosrt {
namespace {

constexpr std::size_t kReadBufferSize = 64 * 1024;
constexpr std::size_t kWriteBufferSize = 64 * 1024;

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

WriteStream::~WriteStream() { Close(); }

bool WriteStream::Open(std::string_view dos_name, int flags) {
  Close();
  const std::string host = HostPath(dos_name);
  fd_ = open(host.c_str(), flags | O_WRONLY | O_CLOEXEC, 0666);
  failed_ = fd_ < 0;
  buffer_.clear();
  return fd_ >= 0;
}

bool WriteStream::Create(std::string_view dos_name) { return Open(dos_name, O_CREAT | O_TRUNC); }

bool WriteStream::OpenAppend(std::string_view dos_name) { return Open(dos_name, O_APPEND); }

void WriteStream::Write(const void* data, std::size_t size) {
  if (fd_ < 0) {
    failed_ = true;
    return;
  }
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

bool WriteStream::Close() {
  if (fd_ < 0) return !failed_;
  Flush();
  if (close(fd_) != 0) failed_ = true;
  fd_ = -1;
  return !failed_;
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
