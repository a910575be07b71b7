#include "platform/dos_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace bldosrt {
namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool Exists(const std::string& host_path) {
  struct stat info;
  return lstat(host_path.c_str(), &info) == 0;
}

// The name of the entry of `host_directory` that `component` names: the exact name when it
// exists, else the first entry equal to it ignoring case, else the component unchanged.
std::string ResolveComponent(const std::string& host_directory, const std::string& component) {
  if (component.empty() || component == "." || component == "..") return component;
  const std::string listed_directory = host_directory.empty() ? "." : host_directory;
  const std::string exact = host_directory.empty() ? component : host_directory + "/" + component;
  if (Exists(exact)) return component;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(listed_directory.c_str()), closedir);
  if (!dir) return component;
  while (const dirent* entry = readdir(dir.get())) {
    if (SameNameIgnoringCase(entry->d_name, component)) return entry->d_name;
  }
  return component;
}

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

std::string HostPath(std::string_view dos_name) {
  std::string host;
  std::size_t start = 0;
  if (!dos_name.empty() && IsSeparator(dos_name[0])) {
    host = "/";
    start = 1;
  }
  while (start <= dos_name.size()) {
    std::size_t end = start;
    while (end < dos_name.size() && !IsSeparator(dos_name[end])) ++end;
    const std::string component(dos_name.substr(start, end - start));
    const std::string directory = host == "/" ? "/" : host;
    std::string resolved = ResolveComponent(directory == "/" ? "/" : directory, component);
    if (!host.empty() && host.back() != '/') host += '/';
    host += resolved;
    if (end >= dos_name.size()) break;
    // Keep a trailing separator: "maps\" names the directory.
    if (end + 1 == dos_name.size()) {
      host += '/';
      break;
    }
    start = end + 1;
  }
  return host;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  if (pattern == "*.*") return true;
  // Iterative wildcard match with one backtracking point for the last "*".
  std::size_t n = 0, p = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    // A "*" in the pattern is a wildcard even where the name holds a "*" itself.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || UpperAscii(pattern[p]) == UpperAscii(name[n]))) {
      ++n;
      ++p;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<DirectoryEntry> ListDirectory(std::string_view dos_directory, std::string_view pattern) {
  std::vector<DirectoryEntry> entries;
  std::string host = HostPath(dos_directory);
  if (host.empty()) host = ".";
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(host.c_str()), closedir);
  if (!dir) return entries;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (!MatchesPattern(name, pattern)) continue;
    DirectoryEntry listed;
    listed.name = name;
    listed.hidden = name.size() > 1 && name[0] == '.' && name != "..";
    struct stat info;
    const std::string path = host + "/" + name;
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

bool MakeDirectory(std::string_view dos_name) { return mkdir(HostPath(dos_name).c_str(), 0777) == 0; }

bool RemoveDirectory(std::string_view dos_name) { return rmdir(HostPath(dos_name).c_str()) == 0; }

}  // namespace bldosrt
