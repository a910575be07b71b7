#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace bldosrt {

// What tells one state of a file from another without reading it: its size and the time it was
// last changed (in the system's own units, only ever compared with another stamp of this system).
struct FileStamp {
  std::int64_t size = 0;
  std::int64_t changed = 0;
};

// The stamp of the file (or the file a link points at) at that host path; none when there is none.
std::optional<FileStamp> StampOfHostFile(const std::string& host_path);

}  // namespace bldosrt
