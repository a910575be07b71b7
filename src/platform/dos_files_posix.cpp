#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/directory_index.h"
#include "platform/host_text.h"

namespace bldosrt {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool Exists(const std::string& host_path) {
  struct stat info;
  return lstat(host_path.c_str(), &info) == 0;
}

// A host directory path and a name in it.
std::string JoinHost(const std::string& host_directory, const std::string& name) {
  if (host_directory.empty()) return name;
  return host_directory.back() == '/' ? host_directory + name : host_directory + "/" + name;
}

// A DOS name taken apart into host names: "\" and "/" separate, empty components are dropped,
// a drive prefix such as "C:" is a component like any other, and code page 437 becomes UTF-8.
struct DosPath {
  bool absolute = false;
  std::vector<std::string> components;
  bool trailing_separator = false;
};

// The components of a host path, "/" alone separating them.
DosPath SplitHostPath(std::string_view host_path) {
  DosPath path;
  path.absolute = !host_path.empty() && host_path.front() == '/';
  std::size_t start = 0;
  while (start <= host_path.size()) {
    std::size_t end = host_path.find('/', start);
    if (end == std::string_view::npos) end = host_path.size();
    if (end > start) path.components.emplace_back(host_path.substr(start, end - start));
    start = end + 1;
  }
  return path;
}

DosPath SplitDosName(std::string_view dos_name) {
  DosPath path;
  // A host directory in front (host_text.h) gives its components as the host has them.
  const std::size_t part = HostPartLength(dos_name);
  if (part > 0) {
    path = SplitHostPath(dos_name.substr(1, part - 2));
    dos_name.remove_prefix(part);
  } else {
    path.absolute = !dos_name.empty() && IsSeparator(dos_name.front());
  }
  // A lone "\" is the root, unless it follows a host directory.
  path.trailing_separator = dos_name.size() > (part > 0 ? 0 : 1) && IsSeparator(dos_name.back());
  std::size_t start = 0;
  while (start <= dos_name.size()) {
    std::size_t end = start;
    while (end < dos_name.size() && !IsSeparator(dos_name[end])) ++end;
    if (end > start) path.components.push_back(DosToHostText(dos_name.substr(start, end - start)));
    start = end + 1;
  }
  return path;
}

// The host path of the first `count` components, as given.
std::string JoinComponents(const DosPath& path, std::size_t count) {
  std::string host = path.absolute ? "/" : "";
  for (std::size_t i = 0; i < count; ++i) host = JoinHost(host, path.components[i]);
  return host;
}

// A DOS name's host path, and whether it names an existing entry.
struct ResolvedPath {
  std::string host;
  bool exists = false;
};

// The trailing separator of a DOS name: "maps\" names the directory.
void KeepTrailingSeparator(const DosPath& path, std::string& host) {
  if (path.trailing_separator && !host.empty() && host.back() != '/') host += '/';
}

ResolvedPath Resolve(std::string_view dos_name) {
  const DosPath path = SplitDosName(dos_name);
  const std::size_t count = path.components.size();
  // A directory whose listing is kept answers for its names at once; asking the file system for
  // a name that is not there costs a search of the directory, which is what a run of creates in
  // one directory does again and again.
  if (count > 0 && path.components.back() != "." && path.components.back() != "..") {
    const std::string parent = JoinComponents(path, count - 1);
    const KeptAnswer kept = FindInKeptListing(parent, path.components.back());
    if (kept.known) {
      ResolvedPath resolved{JoinHost(parent, kept.name.value_or(path.components.back())), kept.name.has_value()};
      KeepTrailingSeparator(path, resolved.host);
      return resolved;
    }
  }
  // The longest run of leading components that exists as given needs no search: an exact match
  // comes first in every component. Most names exist whole, or all but their last component.
  std::size_t exact = count;
  while (exact > 0 && !Exists(JoinComponents(path, exact))) --exact;
  ResolvedPath resolved{JoinComponents(path, exact), count > 0};
  for (std::size_t i = exact; i < count; ++i) {
    const std::string& component = path.components[i];
    // The first component past the run is known not to exist as given; "." and ".." are no names
    // to search for.
    const bool dots = component == "." || component == "..";
    bool found = (i > exact || dots) && Exists(JoinHost(resolved.host, component));
    std::string name = component;
    if (!found && !dots) {
      if (std::optional<std::string> listed = FindIgnoringCase(resolved.host, component)) {
        name = std::move(*listed);
        found = true;
      }
    }
    resolved.host = JoinHost(resolved.host, name);
    resolved.exists = found;
  }
  KeepTrailingSeparator(path, resolved.host);
  return resolved;
}

// The names inside an open directory other than "." and "..", files (and links and anything
// else) apart from subdirectories.
struct NamesInside {
  std::vector<std::string> files;
  std::vector<std::string> directories;
};

NamesInside ListInside(int directory_fd) {
  NamesInside names;
  const int listed_fd = dup(directory_fd);
  if (listed_fd < 0) return names;
  DIR* dir = fdopendir(listed_fd);
  if (dir == nullptr) {
    close(listed_fd);
    return names;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info;
    const bool directory =
        fstatat(directory_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
    (directory ? names.directories : names.files).push_back(name);
  }
  closedir(dir);
  return names;
}

// Removes the subdirectory `name` of the open directory `parent_fd` with all it holds.
void RemoveTreeAt(int parent_fd, const std::string& name) {
  // O_NOFOLLOW: an entry swapped for a link meanwhile is not descended into.
  const int fd = openat(parent_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    NamesInside names = ListInside(fd);
    for (const std::string& file : names.files) unlinkat(fd, file.c_str(), 0);
    std::sort(names.directories.begin(), names.directories.end());
    for (const std::string& directory : names.directories) RemoveTreeAt(fd, directory);
    close(fd);
  }
  unlinkat(parent_fd, name.c_str(), AT_REMOVEDIR);
}

}  // namespace

std::string HostPath(std::string_view dos_name) { return Resolve(dos_name).host; }

std::vector<DirectoryEntry> ListDirectory(std::string_view dos_directory, std::string_view pattern) {
  std::vector<DirectoryEntry> entries;
  std::string host = HostPath(dos_directory);
  if (host.empty()) host = ".";
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(host.c_str()), closedir);
  if (!dir) return entries;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string host_name = entry->d_name;
    // A host name with no code page 437 form is handled as itself.
    const std::string name = HostNameToDos(host_name).value_or(host_name);
    if (!MatchesPattern(name, pattern)) continue;
    DirectoryEntry listed;
    listed.name = name;
    listed.host_path = JoinHost(host, host_name);
    listed.hidden = name.size() > 1 && name[0] == '.' && name != "..";
    struct stat info;
    const std::string& path = listed.host_path;
    listed.regular_file = stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    if (lstat(path.c_str(), &info) == 0) {
      if (S_ISLNK(info.st_mode)) listed.kind = EntryKind::kLink;
      else if (S_ISDIR(info.st_mode)) listed.kind = EntryKind::kDirectory;
      else if (S_ISREG(info.st_mode)) listed.kind = EntryKind::kFile;
      else listed.kind = EntryKind::kOther;
    }
    entries.push_back(std::move(listed));
  }
  return entries;
}

bool EntryExists(std::string_view dos_name) { return Exists(HostPath(dos_name)); }

bool IsDirectory(std::string_view dos_name) {
  struct stat info;
  return lstat(HostPath(dos_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsSymbolicLink(std::string_view dos_name) {
  struct stat info;
  return lstat(HostPath(dos_name).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool DeleteFile(std::string_view dos_name) { return unlink(HostPath(dos_name).c_str()) == 0; }

bool RenameFile(std::string_view dos_from, std::string_view dos_to) {
  const std::string from = HostPath(dos_from);
  const std::string to = HostPath(dos_to);
  // DOS refuses to rename onto an existing name; keep that, so nothing is lost silently.
  if (Exists(to) && to != from) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool MakeDirectory(std::string_view dos_name) {
  const ResolvedPath path = Resolve(dos_name);
  // Known to exist already: the answer mkdir would give, without asking it.
  if (path.exists) {
    errno = EEXIST;
    return false;
  }
  return mkdir(path.host.c_str(), 0777) == 0;
}

bool TruncateFile(std::string_view dos_name, std::int64_t size) {
  return truncate(HostPath(dos_name).c_str(), static_cast<off_t>(size)) == 0;
}

bool RemoveDirectory(std::string_view dos_name) { return rmdir(HostPath(dos_name).c_str()) == 0; }

// Every name that a POSIX directory lists is that one entry of it (through the directory's
// descriptor, "\\" is a character like any other), so nothing is ever left out.
std::vector<std::string> UnlistedEntries(std::string_view) { return {}; }

std::vector<std::string> RemoveDirectoryTree(std::string_view dos_directory) {
  std::string host = HostPath(dos_directory);
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  const std::size_t slash = host.rfind('/');
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
  const std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return {};
  const int parent_fd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent_fd < 0) return {};
  struct stat info;
  if (fstatat(parent_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(info.st_mode)) RemoveTreeAt(parent_fd, name);
    else if (S_ISLNK(info.st_mode)) unlinkat(parent_fd, name.c_str(), 0);
  }
  close(parent_fd);
  return {};
}

std::string HostSeparatorsIn(std::string_view text) {
  std::string shown(text);
  bool host_bytes = false;
  for (char& c : shown) {
    if (c == '\0') host_bytes = !host_bytes;
    if (c == '\\' && !host_bytes) c = '/';
  }
  return shown;
}

}  // namespace bldosrt
