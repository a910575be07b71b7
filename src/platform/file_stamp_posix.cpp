#include "platform/file_stamp.h"

#include <sys/stat.h>

namespace bldosrt {

std::optional<FileStamp> StampOfHostPath(const std::string& host_path) {
  struct stat info;
  if (stat(host_path.c_str(), &info) != 0) return std::nullopt;
  FileStamp stamp;
  stamp.device = static_cast<std::uint64_t>(info.st_dev);
  stamp.index = static_cast<std::uint64_t>(info.st_ino);
  stamp.size = static_cast<std::int64_t>(info.st_size);
  stamp.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return stamp;
}

}  // namespace bldosrt
