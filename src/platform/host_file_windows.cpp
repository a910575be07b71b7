#include "platform/host_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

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
// The rename that may replace an open file (Windows 10 1607 and later); the headers name it only
// for programs that require such a Windows.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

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
    case HostFile::Mode::kCreateNewUpdate:
      return {GENERIC_READ | GENERIC_WRITE, CREATE_NEW};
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

// Puts the file of `source` (opened with DELETE access) in the place of `to` in one step while
// another program holds `to` open, where the system can (Windows 10 1607 and later: the open file
// keeps its data, the name the new one). wine 8 refuses the call.
bool ReplaceInOneStepWhileOpen(HANDLE source, const std::wstring& to) {
  const DWORD full_size = GetFullPathNameW(to.c_str(), 0, nullptr, nullptr);
  if (full_size == 0) return false;
  std::wstring full(full_size, L'\0');
  const DWORD full_length = GetFullPathNameW(to.c_str(), full_size, full.data(), nullptr);
  if (full_length == 0 || full_length >= full_size) return false;
  full.resize(full_length);
  // FILE_RENAME_INFO ends in the name; the buffer of 8-byte words keeps the record aligned.
  const std::size_t name_bytes = full.size() * sizeof(wchar_t);
  std::vector<std::uint64_t> record((sizeof(FILE_RENAME_INFO) + name_bytes + 7) / 8, 0);
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(record.data());
  rename->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(name_bytes);
  std::copy(full.begin(), full.end(), rename->FileName);
  return SetFileInformationByHandle(source, kFileRenameInfoEx, rename,
                                    static_cast<DWORD>(record.size() * sizeof(std::uint64_t))) != 0;
}

// Moves the open file `to` aside under a name of its own beside it, puts `from` in its place and
// deletes the old one. A program that holds the old file open keeps reading it, and the system
// removes its name when the last handle closes. Between the two moves the name is missing for an
// instant; when the second move fails the old file goes back.
bool ReplaceByMovingAside(const std::wstring& from, const std::wstring& to, const std::string& host_to) {
  // Only a plain file that is open is moved aside: a directory, a link and a read-only file are
  // refused as before.
  constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY;
  const DWORD attributes = GetFileAttributesW(to.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & kNotPlain) != 0) return false;
  std::optional<std::wstring> aside;
  for (int attempt = 0; attempt < 100 && !aside; ++attempt) {
    const std::optional<std::wstring> name = WidePath(HostNameBeside(host_to, attempt, ".old"));
    if (!name) return false;
    if (MoveFileExW(to.c_str(), name->c_str(), MOVEFILE_WRITE_THROUGH)) aside = name;
    else if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  if (!aside) return false;
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
    MoveFileExW(aside->c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH);
    return false;
  }
  // The replacement stands either way; an old file that cannot go is only a left-over beside it.
  DeleteFileW(aside->c_str());
  return true;
}

// The replacement of a file that another program holds open: in one step where the system can;
// else, once `last_try`, by moving the open file aside. Only when the new file itself is free to
// move: when it is the one held open, moving the old one aside would gain nothing.
bool ReplaceOpenFile(const std::wstring& from, const std::wstring& to, const std::string& host_to, bool last_try) {
  const HANDLE source =
      CreateFileW(from.c_str(), DELETE | SYNCHRONIZE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (source == INVALID_HANDLE_VALUE) return false;
  const bool replaced = ReplaceInOneStepWhileOpen(source, to);
  CloseHandle(source);
  return replaced || (last_try && ReplaceByMovingAside(from, to, host_to));
}

}  // namespace

bool HostFile::Open(const std::string& host_path, Mode mode) {
  Close();
  const std::optional<std::wstring> path = WidePath(host_path);
  if (!path) return false;
  const OpenWay way = WayOf(mode);
  // An append never goes through a link, as O_NOFOLLOW refuses one on POSIX systems.
  if (mode == Mode::kAppend) {
    const DWORD attributes = GetFileAttributesW(path->c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      errno = ELOOP;
      return false;
    }
  }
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
  // BL.BAT, a virus scanner); such a refusal changes nothing, so it is asked again for a while,
  // with the one step that works on an open file where the system has it. A file still held after
  // that is held for good, as cmd.exe holds BL.BAT while the batches it hands over to run: it is
  // moved aside, which leaves the name empty for an instant.
  for (int attempt = 1;; ++attempt) {
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (MoveFileExW(wide_from->c_str(), wide_to->c_str(), flags)) return true;
    const DWORD error = GetLastError();
    const bool in_use = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
    if (in_use && ReplaceOpenFile(*wide_from, *wide_to, to, attempt == kReplaceAttempts)) return true;
    SetLastError(error);
    if (!in_use || attempt == kReplaceAttempts) return FailWithLastError();
    Sleep(kReplaceRetryMilliseconds);
  }
}

// Only files on a disk are ever opened (HostFile::Open); a device name opens nothing to replace.
bool IsDeviceOrPipe(const std::string&) { return false; }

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
