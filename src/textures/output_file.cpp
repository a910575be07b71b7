#include "textures/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_files.h"

namespace bldosrt {
namespace {

bool WriteAt(int fd, std::int64_t position, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = pwrite(fd, bytes.data() + done, bytes.size() - done,
                                 static_cast<off_t>(position + static_cast<std::int64_t>(done)));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

bool OutputFile::Create(std::string_view dos_name) {
  name_ = std::string(dos_name);
  position_ = 0;
  overwrites_.clear();
  return stream_.Create(dos_name);
}

void OutputFile::Write(const void* data, std::size_t size) {
  stream_.Write(data, size);
  position_ += static_cast<std::int64_t>(size);
}

void OutputFile::Overwrite(std::int64_t position, std::vector<std::uint8_t> bytes) {
  overwrites_.emplace_back(position, std::move(bytes));
}

void OutputFile::PadToFour() {
  static constexpr std::uint8_t kZeros[4] = {};
  const auto rest = static_cast<std::size_t>(position_ % 4);
  if (rest != 0) Write(kZeros, 4 - rest);
}

bool OutputFile::Close() {
  if (!stream_.IsOpen()) return false;
  if (!stream_.Close()) return false;
  if (overwrites_.empty()) return true;
  const std::string host = HostPath(name_);
  const int fd = open(host.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool written = true;
  for (const auto& [position, bytes] : overwrites_) written = written && WriteAt(fd, position, bytes);
  overwrites_.clear();
  return close(fd) == 0 && written;
}

void OutputFile::Abandon() {
  stream_.Close();
  overwrites_.clear();
}

}  // namespace bldosrt
