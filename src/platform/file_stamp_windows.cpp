// Windows: the attributes of the path, the time of the last write in 100-nanosecond units.
#include "platform/file_stamp.h"
#include "platform/win_host.h"

namespace bldosrt {

std::optional<FileStamp> StampOfHostFile(const std::string& host_path) {
  const std::optional<std::wstring> path = WidePath(host_path);
  if (!path) return std::nullopt;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path->c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  const auto wide = [](DWORD high, DWORD low) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
  };
  return FileStamp{wide(data.nFileSizeHigh, data.nFileSizeLow),
                   wide(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime)};
}

}  // namespace bldosrt
