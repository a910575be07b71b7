#include "platform/file_stamp.h"

#include "platform/win_host.h"

namespace bldosrt {

std::optional<FileStamp> StampOfHostPath(const std::string& host_path) {
  const std::optional<std::wstring> path = WidePath(host_path);
  if (!path) return std::nullopt;
  // No access asked: the file's information is read even while another program holds it open.
  const HANDLE handle = CreateFileW(path->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = GetFileInformationByHandle(handle, &information) != 0;
  CloseHandle(handle);
  if (!known) return std::nullopt;
  const auto joined = [](DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; };
  FileStamp stamp;
  stamp.device = information.dwVolumeSerialNumber;
  stamp.index = joined(information.nFileIndexHigh, information.nFileIndexLow);
  stamp.size = static_cast<std::int64_t>(joined(information.nFileSizeHigh, information.nFileSizeLow));
  stamp.modified = static_cast<std::int64_t>(
      joined(information.ftLastWriteTime.dwHighDateTime, information.ftLastWriteTime.dwLowDateTime));
  return stamp;
}

}  // namespace bldosrt
