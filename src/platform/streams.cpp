#include "platform/streams.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "platform/byte_cursor.h"
#include "platform/dos_files.h"
#include "platform/output_budget.h"

namespace bldosrt {
namespace {

constexpr std::size_t kReadBufferSize = 64 * 1024;
// The first fill after an open or a seek: most reads there are a header or a record of a few
// KB, and filling 64 KB for them would read many times the bytes used. Fills that follow on in
// order double up to the whole buffer.
constexpr std::size_t kFirstFillSize = 4 * 1024;
// A read of at least this much that the buffer cannot serve goes straight into its destination.
constexpr std::size_t kDirectReadSize = 16 * 1024;
constexpr std::size_t kWriteBufferSize = 64 * 1024;

// Runs `action` and puts errno back as it was before, so that cleaning up after a failure
// leaves the failure's own reason for the report.
template <typename Action>
void KeepingErrno(Action action) {
  const int error = errno;
  action();
  errno = error;
}

// Creates a file of its own beside `final_path` for the new content; false when it cannot.
bool CreateTemporaryBeside(const std::string& final_path, HostFile& file, std::string& temporary_path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_path = HostNameBeside(final_path, attempt, ".tmp");
    if (file.Open(temporary_path, HostFile::Mode::kCreateNew) || errno != EEXIST) return file.IsOpen();
  }
  return false;
}

}  // namespace

ReadStream::ReadStream(ReadStream&& other) noexcept { *this = std::move(other); }

ReadStream& ReadStream::operator=(ReadStream&& other) noexcept {
  if (this != &other) {
    Close();
    file_ = std::move(other.file_);
    failed_ = other.failed_;
    size_ = other.size_;
    position_ = other.position_;
    buffer_ = std::move(other.buffer_);
    buffer_start_ = other.buffer_start_;
    buffer_used_ = other.buffer_used_;
    fill_size_ = other.fill_size_;
    other.failed_ = true;
  }
  return *this;
}

ReadStream::~ReadStream() { Close(); }

bool ReadStream::Open(std::string_view dos_name) { return OpenHostPath(HostPath(dos_name)); }

bool ReadStream::OpenHostPath(const std::string& host_path) {
  Close();
  if (!file_.Open(host_path, HostFile::Mode::kRead)) return false;
  size_ = file_.Size();
  position_ = 0;
  buffer_start_ = 0;
  buffer_used_ = 0;
  fill_size_ = kFirstFillSize;
  failed_ = false;
  return true;
}

void ReadStream::Close() {
  file_.Close();
  failed_ = true;
  buffer_used_ = 0;
}

bool ReadStream::Fill(std::size_t wanted) {
  // The buffer is made on the first fill, at its full size, and left uninitialised: every byte
  // used is read into it first.
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kReadBufferSize);
  const bool in_order = position_ == buffer_start_ + static_cast<std::int64_t>(buffer_used_) && buffer_used_ > 0;
  fill_size_ = in_order ? std::min(fill_size_ * 2, kReadBufferSize) : kFirstFillSize;
  // A file that fits the buffer is read whole at once: such a file (a texture, a list) is read
  // to its end by the one who opened it.
  if (size_ <= static_cast<std::int64_t>(kReadBufferSize)) fill_size_ = kReadBufferSize;
  buffer_start_ = position_;
  const std::int64_t got =
      file_.ReadAt(buffer_.get(), std::min(std::max(fill_size_, wanted), kReadBufferSize), position_);
  buffer_used_ = got > 0 ? static_cast<std::size_t>(got) : 0;
  return buffer_used_ > 0;
}

std::size_t ReadStream::ReadSome(void* destination, std::size_t size) {
  if (failed_ || !file_.IsOpen()) return 0;
  auto* out = static_cast<std::uint8_t*>(destination);
  std::size_t done = 0;
  while (done < size) {
    const std::int64_t offset = position_ - buffer_start_;
    if (offset < 0 || offset >= static_cast<std::int64_t>(buffer_used_)) {
      if (size - done >= kDirectReadSize) {
        // A large read skips the buffer: the bytes are copied once, from the file to their place.
        const std::int64_t got = file_.ReadAt(out + done, size - done, position_);
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
        position_ += got;
        continue;
      }
      if (!Fill(size - done)) break;
      continue;
    }
    const std::size_t chunk = std::min(size - done, buffer_used_ - static_cast<std::size_t>(offset));
    std::memcpy(out + done, buffer_.get() + offset, chunk);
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

std::int64_t ReadStream::CopyTo(OutStream& output, std::int64_t size) {
  if (failed_ || !file_.IsOpen()) return 0;
  std::int64_t copied = 0;
  while (copied < size) {
    const std::int64_t offset = position_ - buffer_start_;
    if (offset < 0 || offset >= static_cast<std::int64_t>(buffer_used_)) {
      if (!Fill(static_cast<std::size_t>(std::min<std::int64_t>(size - copied, kReadBufferSize)))) break;
      continue;
    }
    const auto chunk = static_cast<std::size_t>(
        std::min<std::int64_t>(size - copied, static_cast<std::int64_t>(buffer_used_) - offset));
    output.Write(buffer_.get() + offset, chunk);
    copied += static_cast<std::int64_t>(chunk);
    position_ += static_cast<std::int64_t>(chunk);
  }
  return copied;
}

std::int64_t CopyBytes(ReadStream& input, OutStream& output, std::int64_t size) { return input.CopyTo(output, size); }

WriteStream::~WriteStream() {
  if (!temporary_path_.empty()) {
    Abandon();
  } else {
    Close();
  }
}

bool WriteStream::Open(const std::string& host_path, HostFile::Mode mode) {
  Close();
  failed_ = false;
  error_ = 0;
  if (!file_.Open(host_path, mode)) Fail();
  flushed_ = 0;
  buffer_.clear();
  buffer_.reserve(kWriteBufferSize);
  return !failed_;
}

void WriteStream::Fail() {
  if (!failed_) error_ = errno != 0 ? errno : EIO;
  failed_ = true;
}

bool WriteStream::Create(std::string_view dos_name) { return Open(HostPath(dos_name), HostFile::Mode::kCreate); }

bool WriteStream::OpenAppend(std::string_view dos_name) { return Open(HostPath(dos_name), HostFile::Mode::kAppend); }

bool WriteStream::CreateReplacing(std::string_view dos_name, std::string_view temporary_name) {
  Close();
  return BeginReplacing(FollowLink(HostPath(dos_name)), temporary_name);
}

bool WriteStream::CreateWhole(std::string_view dos_name) {
  Close();
  return BeginReplacing(HostPath(dos_name), {});
}

bool WriteStream::CreateWholeAtHostPath(const std::string& host_path) {
  Close();
  return BeginReplacing(host_path, {});
}

bool WriteStream::BeginReplacing(const std::string& final_path, std::string_view temporary_name) {
  // A device or a pipe of the name is no file to replace: it takes the bytes in its place.
  if (IsDeviceOrPipe(final_path)) return Open(final_path, HostFile::Mode::kCreate);
  final_path_ = final_path;
  flushed_ = 0;
  failed_ = false;
  error_ = 0;
  if (!temporary_name.empty()) {
    // A left-over file (or link) of that name goes first; an exclusive create then never writes
    // through a link. A name that stays in the way gives way to a fresh name of the stream's own.
    temporary_path_ = JoinHostPath(HostDirectoryOf(final_path_), std::string(temporary_name));
    if (RemoveHostFile(temporary_path_) || errno == ENOENT) file_.Open(temporary_path_, HostFile::Mode::kCreateNew);
  }
  if (!file_.IsOpen() && (temporary_name.empty() || errno == EEXIST)) {
    CreateTemporaryBeside(final_path_, file_, temporary_path_);
  }
  buffer_.clear();
  if (!file_.IsOpen()) {
    Fail();
    temporary_path_.clear();
    return false;
  }
  file_.TakePermissionsOf(final_path_);
  return true;
}

void WriteStream::Write(const void* data, std::size_t size) {
  if (!file_.IsOpen()) {
    errno = EBADF;
    Fail();
    return;
  }
  if (budget_ != nullptr) budget_->Charge(static_cast<std::int64_t>(size));
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // The buffer never grows past its flush size: it is topped up and written, and what is left of
  // a large write goes out from the caller's own memory in whole blocks.
  if (buffer_.size() + size > kWriteBufferSize) {
    const std::size_t top_up = kWriteBufferSize - buffer_.size();
    buffer_.insert(buffer_.end(), bytes, bytes + top_up);
    bytes += top_up;
    size -= top_up;
    Flush();
    const std::size_t whole = size - size % kWriteBufferSize;
    WriteAll(bytes, whole);
    bytes += whole;
    size -= whole;
  }
  buffer_.insert(buffer_.end(), bytes, bytes + size);
  if (buffer_.size() >= kWriteBufferSize) Flush();
}

void WriteStream::WriteAll(const std::uint8_t* bytes, std::size_t size) {
  if (failed_ || size == 0) return;
  if (!file_.WriteAt(bytes, size, flushed_)) Fail();
  flushed_ += static_cast<std::int64_t>(size);
}

void WriteStream::Flush() {
  WriteAll(buffer_.data(), buffer_.size());
  buffer_.clear();
}

void WriteStream::WriteAt(std::int64_t position, const void* data, std::size_t size) {
  if (!file_.IsOpen()) {
    errno = EBADF;
    Fail();
    return;
  }
  Flush();
  if (!failed_ && !file_.WriteAt(data, size, position)) Fail();
}

bool WriteStream::Close() {
  if (file_.IsOpen()) {
    Flush();
    if (!file_.Close()) Fail();
    if (!temporary_path_.empty()) {
      if (!failed_ && !ReplaceHostFile(temporary_path_, final_path_)) Fail();
      if (failed_) RemoveTemporary();
      temporary_path_.clear();
    }
  }
  if (failed_) errno = error_;
  return !failed_;
}

void WriteStream::Abandon() {
  if (temporary_path_.empty()) {
    KeepingErrno([&] { Close(); });
    return;
  }
  KeepingErrno([&] { file_.Close(); });
  buffer_.clear();
  RemoveTemporary();
  temporary_path_.clear();
}

void WriteStream::RemoveTemporary() {
  if (!temporary_path_.empty()) KeepingErrno([&] { RemoveHostFile(temporary_path_); });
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
