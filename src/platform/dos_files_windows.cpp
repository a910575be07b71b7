#include "platform/dos_files.h"

#include <algorithm>
#include <cerrno>

#include "platform/host_text.h"
#include "platform/win_host.h"

namespace bldosrt {
namespace {

// The attributes of the entry itself (a link is not followed), or none.
std::optional<DWORD> AttributesOf(const std::string& host_path) {
  const std::optional<std::wstring> path = WidePath(host_path);
  if (!path) return std::nullopt;
  const DWORD attributes = GetFileAttributesW(path->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return attributes;
}

bool IsLinkAttribute(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
bool IsDirectoryAttribute(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// What a link leads to is a file (not a directory, not nothing).
bool LeadsToFile(const std::wstring& path) {
  const HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  const bool file = GetFileInformationByHandle(handle, &information) &&
                    !IsDirectoryAttribute(information.dwFileAttributes) && GetFileType(handle) == FILE_TYPE_DISK;
  CloseHandle(handle);
  return file;
}

std::string JoinHost(const std::string& host_directory, const std::string& name) {
  if (host_directory.empty()) return name;
  const char last = host_directory.back();
  return last == '\\' || last == '/' || last == ':' ? host_directory + name : host_directory + "\\" + name;
}

// The host's entries of a directory, "." and ".." included, in its listing order.
struct ListedName {
  std::string name;
  DWORD attributes;
};

std::vector<ListedName> ListHost(const std::string& host_directory) {
  std::vector<ListedName> names;
  const std::optional<std::wstring> pattern = WidePath(JoinHost(host_directory.empty() ? "." : host_directory, "*"));
  if (!pattern) return names;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(pattern->c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back({NarrowText(found.cFileName, wcslen(found.cFileName)), found.dwFileAttributes});
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

bool CallSucceeded(BOOL result) { return result != 0 || FailWithLastError(); }

bool SameAsciiLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The names of devices, which Windows opens in every directory, with any extension (CON.txt is
// the console); COM and LPT take the digits 1-9 and the superscripts 1, 2 and 3.
bool IsDeviceName(std::string_view name) {
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  for (const char* device : {"con", "prn", "aux", "nul", "conin$", "conout$"}) {
    if (SameAsciiLetters(base, device)) return true;
  }
  if (base.size() < 4 || !(SameAsciiLetters(base.substr(0, 3), "com") || SameAsciiLetters(base.substr(0, 3), "lpt"))) {
    return false;
  }
  const std::string_view number = base.substr(3);
  return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') || number == "\xC2\xB9" ||
         number == "\xC2\xB2" || number == "\xC2\xB3";
}

// A listed name that the system reads as that one entry of its directory. A file server or the
// layer that shows another system's files (wine's drive Z:, a Samba share) may list names that
// Windows would read otherwise: a "\" or "/" in a name is a separator ("..\victim.txt" names a
// file beside the directory), ":" opens a stream of a file, "*" and "?" are patterns, a name ending
// in "." or " " loses them, and a device name opens the device.
bool IsPlainEntryName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) {
      return false;
    }
  }
  return name.back() != '.' && name.back() != ' ' && !IsDeviceName(name);
}

// Deletes a file, read-only or not: the tree being cleared is the run's own.
void DeleteAnyFile(const std::wstring& path, DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  DeleteFileW(path.c_str());
}

// Holds a directory open so that, while it is held, it can be neither renamed nor deleted nor
// swapped for a link: every name below it then stays inside it. Empty for a link, or when the
// directory cannot be opened so.
class PinnedDirectory {
 public:
  explicit PinnedDirectory(const std::wstring& path)
      : handle_(CreateFileW(path.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)) {
    BY_HANDLE_FILE_INFORMATION information;
    if (handle_ != INVALID_HANDLE_VALUE &&
        (!GetFileInformationByHandle(handle_, &information) || IsLinkAttribute(information.dwFileAttributes) ||
         !IsDirectoryAttribute(information.dwFileAttributes))) {
      Release();
    }
  }
  ~PinnedDirectory() { Release(); }
  PinnedDirectory(const PinnedDirectory&) = delete;
  PinnedDirectory& operator=(const PinnedDirectory&) = delete;

  bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Release() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

// Removes a directory and what it holds; a link is removed as an entry, never descended into. A
// name that is no plain entry is left, and its path joins `left`.
void RemoveTree(const std::string& host_directory, std::vector<std::string>& left) {
  const std::optional<std::wstring> directory_path = WidePath(host_directory);
  if (!directory_path) return;
  PinnedDirectory pinned(*directory_path);
  if (!pinned.Held()) return;
  std::vector<std::string> directories;
  for (const ListedName& entry : ListHost(host_directory)) {
    if (entry.name == "." || entry.name == "..") continue;
    if (!IsPlainEntryName(entry.name)) {
      left.push_back(JoinHost(host_directory, entry.name));
      continue;
    }
    const std::optional<std::wstring> path = WidePath(JoinHost(host_directory, entry.name));
    if (!path) continue;
    if (IsDirectoryAttribute(entry.attributes) && !IsLinkAttribute(entry.attributes)) {
      directories.push_back(entry.name);
    } else if (IsDirectoryAttribute(entry.attributes)) {
      RemoveDirectoryW(path->c_str());  // the link itself; what it leads to stays
    } else {
      DeleteAnyFile(*path, entry.attributes);
    }
  }
  std::sort(directories.begin(), directories.end());
  for (const std::string& directory : directories) RemoveTree(JoinHost(host_directory, directory), left);
  pinned.Release();
  RemoveDirectoryW(directory_path->c_str());
}

}  // namespace

// The file system ignores letter case itself, reads both separators and knows drive letters: a
// DOS name needs only its characters beyond ASCII in UTF-8.
std::string HostPath(std::string_view dos_name) { return DosToHostText(dos_name); }

std::vector<DirectoryEntry> ListDirectory(std::string_view dos_directory, std::string_view pattern) {
  std::vector<DirectoryEntry> entries;
  std::string host = HostPath(dos_directory);
  if (host.empty()) host = ".";
  for (const ListedName& listed_name : ListHost(host)) {
    const bool dots = listed_name.name == "." || listed_name.name == "..";
    if (!dots && !IsPlainEntryName(listed_name.name)) continue;
    const std::string name = HostNameToDos(listed_name.name).value_or(listed_name.name);
    if (!MatchesPattern(name, pattern)) continue;
    DirectoryEntry listed;
    listed.name = name;
    listed.host_path = JoinHost(host, listed_name.name);
    const DWORD attributes = listed_name.attributes;
    listed.hidden = (name.size() > 1 && name[0] == '.' && name != "..") || (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    if (IsLinkAttribute(attributes)) {
      listed.kind = EntryKind::kLink;
      const std::optional<std::wstring> path = WidePath(listed.host_path);
      listed.regular_file = path && LeadsToFile(*path);
    } else if (IsDirectoryAttribute(attributes)) {
      listed.kind = EntryKind::kDirectory;
    } else {
      listed.kind = EntryKind::kFile;
      listed.regular_file = true;
    }
    entries.push_back(std::move(listed));
  }
  return entries;
}

bool EntryExists(std::string_view dos_name) { return AttributesOf(HostPath(dos_name)).has_value(); }

bool IsDirectory(std::string_view dos_name) {
  const std::optional<DWORD> attributes = AttributesOf(HostPath(dos_name));
  return attributes && IsDirectoryAttribute(*attributes) && !IsLinkAttribute(*attributes);
}

bool IsSymbolicLink(std::string_view dos_name) {
  const std::optional<DWORD> attributes = AttributesOf(HostPath(dos_name));
  return attributes && IsLinkAttribute(*attributes);
}

bool DeleteFile(std::string_view dos_name) {
  const std::string host = HostPath(dos_name);
  const std::optional<std::wstring> path = WidePath(host);
  if (!path) return false;
  // A link to a directory is deleted as an entry too, which Windows does as for a directory.
  const std::optional<DWORD> attributes = AttributesOf(host);
  if (attributes && IsLinkAttribute(*attributes) && IsDirectoryAttribute(*attributes)) {
    return CallSucceeded(RemoveDirectoryW(path->c_str()));
  }
  return CallSucceeded(DeleteFileW(path->c_str()));
}

bool RenameFile(std::string_view dos_from, std::string_view dos_to) {
  const std::optional<std::wstring> from = WidePath(HostPath(dos_from));
  const std::optional<std::wstring> to = WidePath(HostPath(dos_to));
  // Without MOVEFILE_REPLACE_EXISTING an existing name is refused, as DOS refuses it; a name that
  // differs only in letter case is the same entry and is renamed.
  return from && to && CallSucceeded(MoveFileExW(from->c_str(), to->c_str(), 0));
}

bool TruncateFile(std::string_view dos_name, std::int64_t size) {
  const std::optional<std::wstring> path = WidePath(HostPath(dos_name));
  if (!path) return false;
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const HANDLE handle =
      CreateFileW(path->c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return FailWithLastError();
  LARGE_INTEGER end;
  end.QuadPart = size;
  const bool cut = SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) && SetEndOfFile(handle);
  if (!cut) FailWithLastError();
  CloseHandle(handle);
  return cut;
}

bool MakeDirectory(std::string_view dos_name) {
  const std::optional<std::wstring> path = WidePath(HostPath(dos_name));
  return path && CallSucceeded(CreateDirectoryW(path->c_str(), nullptr));
}

bool RemoveDirectory(std::string_view dos_name) {
  const std::optional<std::wstring> path = WidePath(HostPath(dos_name));
  return path && CallSucceeded(RemoveDirectoryW(path->c_str()));
}

std::vector<std::string> UnlistedEntries(std::string_view dos_directory) {
  std::string host = HostPath(dos_directory);
  if (host.empty()) host = ".";
  std::vector<std::string> unlisted;
  for (const ListedName& listed_name : ListHost(host)) {
    if (listed_name.name == "." || listed_name.name == "..") continue;
    if (!IsPlainEntryName(listed_name.name)) unlisted.push_back(JoinHost(host, listed_name.name));
  }
  return unlisted;
}

std::vector<std::string> RemoveDirectoryTree(std::string_view dos_directory) {
  std::string host = HostPath(dos_directory);
  while (host.size() > 1 && (host.back() == '/' || host.back() == '\\')) host.pop_back();
  const std::size_t separator = host.find_last_of("/\\");
  const std::string name = separator == std::string::npos ? host : host.substr(separator + 1);
  if (name.empty() || name == "." || name == ".." || host.back() == ':') return {};
  const std::optional<DWORD> attributes = AttributesOf(host);
  if (!attributes) return {};
  std::vector<std::string> left;
  if (IsLinkAttribute(*attributes)) {
    const std::optional<std::wstring> path = WidePath(host);
    if (!path) return {};
    if (IsDirectoryAttribute(*attributes)) RemoveDirectoryW(path->c_str());
    else DeleteFileW(path->c_str());
  } else if (IsDirectoryAttribute(*attributes)) {
    RemoveTree(host, left);
  }
  return left;
}

std::string HostSeparatorsIn(std::string_view text) { return std::string(text); }

}  // namespace bldosrt
