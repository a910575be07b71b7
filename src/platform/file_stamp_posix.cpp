// POSIX: stat, the time of change to the nanosecond where the system keeps it.
#include <sys/stat.h>

#include "platform/file_stamp.h"

namespace bldosrt {

std::optional<FileStamp> StampOfHostFile(const std::string& host_path) {
  struct stat info;
  if (stat(host_path.c_str(), &info) != 0) return std::nullopt;
  constexpr std::int64_t kNanoseconds = 1000000000;
  return FileStamp{static_cast<std::int64_t>(info.st_size),
                   static_cast<std::int64_t>(info.st_mtim.tv_sec) * kNanoseconds + info.st_mtim.tv_nsec};
}

}  // namespace bldosrt
