#include "platform/host_file.h"

#include <algorithm>
#include <cerrno>

#include "platform/win_host.h"

namespace bldosrt {
namespace {

// Others may read, write, rename and delete the file while it is open, as on POSIX systems: the
// run deletes and replaces files that it has open elsewhere.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The largest piece one ReadFile or WriteFile call takes.
constexpr std::size_t kLargestPiece = 1u << 30;
// How long a replacement waits for a file that another program holds open: 2 s.
constexpr int kReplaceAttempts = 200;
constexpr DWORD kReplaceRetryMilliseconds = 10;

struct OpenWay {
  DWORD access;
  DWORD disposition;
};

OpenWay WayOf(HostFile::Mode mode) {
  switch (mode) {
    case HostFile::Mode::kRead:
      return {GENERIC_READ, OPEN_EXISTING};
    case HostFile::Mode::kCreate:
      return {GENERIC_WRITE, CREATE_ALWAYS};
    case HostFile::Mode::kCreateNew:
      // CREATE_NEW fails on any existing entry, a link included, so it never writes through one.
      return {GENERIC_WRITE, CREATE_NEW};
    case HostFile::Mode::kAppend:
      // Append access only: every write goes to the end of the file, whoever else writes it.
      return {FILE_APPEND_DATA | SYNCHRONIZE, OPEN_EXISTING};
    case HostFile::Mode::kCreateUpdate:
      return {GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS};
  }
  return {GENERIC_READ, OPEN_EXISTING};
}

HANDLE HandleOf(std::intptr_t native) { return reinterpret_cast<HANDLE>(native); }

OVERLAPPED At(std::int64_t position) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(position));
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(position) >> 32);
  return at;
}

}  // namespace

bool HostFile::Open(const std::string& host_path, Mode mode) {
  Close();
  const std::optional<std::wstring> path = WidePath(host_path);
  if (!path) return false;
  const OpenWay way = WayOf(mode);
  const HANDLE handle =
      CreateFileW(path->c_str(), way.access, kShareAll, nullptr, way.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return FailWithLastError();
  // Only files on a disk: a name such as CON, NUL or COM1 opens a device in every directory, and
  // a pipe could block the run.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    errno = EACCES;
    return false;
  }
  native_ = reinterpret_cast<std::intptr_t>(handle);
  append_ = mode == Mode::kAppend;
  size_ = 0;
  if (mode == Mode::kRead) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle, &size)) {
      FailWithLastError();
      Close();
      return false;
    }
    size_ = size.QuadPart;
  }
  return true;
}

std::int64_t HostFile::ReadAt(void* destination, std::size_t size, std::int64_t position) {
  OVERLAPPED at = At(position);
  DWORD got = 0;
  const auto wanted = static_cast<DWORD>(std::min(size, kLargestPiece));
  if (!ReadFile(HandleOf(native_), destination, wanted, &got, &at)) {
    if (GetLastError() == ERROR_HANDLE_EOF) return 0;
    FailWithLastError();
    return -1;
  }
  return got;
}

bool HostFile::WriteAt(const void* data, std::size_t size, std::int64_t position) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < size) {
    const auto piece = static_cast<DWORD>(std::min(size - done, kLargestPiece));
    DWORD wrote = 0;
    OVERLAPPED at = At(position + static_cast<std::int64_t>(done));
    if (!WriteFile(HandleOf(native_), bytes + done, piece, &wrote, append_ ? nullptr : &at)) return FailWithLastError();
    if (wrote == 0) {
      errno = EIO;
      return false;
    }
    done += wrote;
  }
  return true;
}

bool HostFile::Close() {
  if (native_ == kClosed) return true;
  const bool closed = CloseHandle(HandleOf(native_)) != 0;
  native_ = kClosed;
  return closed || FailWithLastError();
}

// Windows files carry no permission bits of the POSIX kind; the new file keeps the defaults.
void HostFile::TakePermissionsOf(const std::string&) {}

std::string FollowLink(const std::string& host_path) {
  const std::optional<std::wstring> path = WidePath(host_path);
  if (!path) return host_path;
  const DWORD attributes = GetFileAttributesW(path->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return host_path;
  const HANDLE handle =
      CreateFileW(path->c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return host_path;
  wchar_t target[32768];
  const DWORD length = GetFinalPathNameByHandleW(handle, target, 32768, FILE_NAME_NORMALIZED);
  CloseHandle(handle);
  if (length == 0 || length >= 32768) return host_path;
  std::wstring resolved(target, length);
  // The final path comes as \\?\C:\... or \\?\UNC\server\share\...
  if (resolved.starts_with(L"\\\\?\\UNC\\")) resolved = L"\\\\" + resolved.substr(8);
  else if (resolved.starts_with(L"\\\\?\\")) resolved = resolved.substr(4);
  return NarrowText(resolved);
}

bool ReplaceHostFile(const std::string& from, const std::string& to) {
  const std::optional<std::wstring> wide_from = WidePath(from);
  const std::optional<std::wstring> wide_to = WidePath(to);
  if (!wide_from || !wide_to) return false;
  // One step, and on the disk before the call returns: the name holds the old file or the new one.
  // Windows refuses to replace a file that another program has open at that moment (a reader of
  // BL.BAT, a virus scanner); such a refusal changes nothing, so it is asked again for a while.
  for (int attempt = 1;; ++attempt) {
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (MoveFileExW(wide_from->c_str(), wide_to->c_str(), flags)) return true;
    const DWORD error = GetLastError();
    const bool in_use = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
    if (!in_use || attempt == kReplaceAttempts) return FailWithLastError();
    Sleep(kReplaceRetryMilliseconds);
  }
}

bool RemoveHostFile(const std::string& host_path) {
  const std::optional<std::wstring> path = WidePath(host_path);
  return path && (DeleteFileW(path->c_str()) || FailWithLastError());
}

std::string HostDirectoryOf(const std::string& host_path) {
  const std::size_t separator = host_path.find_last_of("/\\");
  if (separator == std::string::npos) return host_path.size() == 2 && host_path[1] == ':' ? host_path : ".";
  // The root of a path or of a drive keeps its separator.
  const bool root = separator == 0 || (separator == 2 && host_path[1] == ':');
  return host_path.substr(0, root ? separator + 1 : separator);
}

std::string HostLeafOf(const std::string& host_path) {
  const std::size_t separator = host_path.find_last_of("/\\");
  return separator == std::string::npos ? host_path : host_path.substr(separator + 1);
}

std::string JoinHostPath(const std::string& host_directory, const std::string& name) {
  const char last = host_directory.empty() ? '\\' : host_directory.back();
  return last == '\\' || last == '/' || last == ':' ? host_directory + name : host_directory + "\\" + name;
}

unsigned long HostProcessId() { return GetCurrentProcessId(); }

}  // namespace bldosrt
