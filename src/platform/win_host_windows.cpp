/*
 * Converts text between UTF-8 and UTF-16 and turns Windows errors into errno values. A refused
 * path and a failed system call both leave their reason in errno, so callers can report them
 * alike.
 */
#include "platform/win_host.h"

#include <cerrno>

namespace bldosrt {
namespace {

// Several Windows codes share one errno, as sharing and lock violations do with EACCES; codes not
// listed become EIO.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return EEXIST;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

// Accepts a colon only at index 1 after an ASCII letter: "C:\a" passes, while "C:\a:b" is refused
// for its colon at index 4.
bool IsDrivePrefix(const std::wstring& path, std::size_t colon) {
  return colon == 1 && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

}  // namespace

std::optional<std::wstring> WidePath(const std::string& host_path) {
  std::wstring wide;
  // MultiByteToWideChar fails on a size of 0, so an empty path skips it and comes back as an empty
  // wide string. Otherwise the first call only measures and the second fills.
  if (!host_path.empty()) {
    const int size = static_cast<int>(host_path.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, host_path.data(), size, nullptr, 0);
    if (length <= 0) {
      errno = EINVAL;
      return std::nullopt;
    }
    wide.resize(static_cast<std::size_t>(length));
    MultiByteToWideChar(CP_UTF8, 0, host_path.data(), size, wide.data(), length);
  }
  for (std::size_t colon = wide.find(L':'); colon != std::wstring::npos; colon = wide.find(L':', colon + 1)) {
    if (!IsDrivePrefix(wide, colon)) {
      errno = EINVAL;
      return std::nullopt;
    }
  }
  return wide;
}

std::string NarrowText(const wchar_t* text, std::size_t length) {
  if (length == 0) return {};
  // The length is passed explicitly, so no terminating zero is needed or counted; a failed
  // conversion gives an empty string.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), narrow.data(), size, nullptr, nullptr);
  return narrow;
}

std::string NarrowText(const std::wstring& text) { return NarrowText(text.data(), text.size()); }

bool FailWithLastError() {
  // Call this directly after the failed call, since another Windows call may replace the last
  // error.
  errno = ErrnoOf(GetLastError());
  return false;
}

}  // namespace bldosrt
