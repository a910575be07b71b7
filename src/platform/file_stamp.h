#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace bldosrt {

// What the host knows of a file: which file it is (its device and its number there, the same
// however the file is named, through links, extra separators or ".." included) and its state
// (size and time of the last change), so a caller can tell whether a file was written since.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t index = 0;
  std::int64_t size = 0;
  std::int64_t modified = 0;  // in the host's own units

  bool SameFile(const FileStamp& other) const { return device == other.device && index == other.index; }
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at a host path, a symbolic link followed; none when there is no such file.
std::optional<FileStamp> StampOfHostPath(const std::string& host_path);

}  // namespace bldosrt
