/*
 * Compares and matches DOS names without touching the disk, and tests a directory by creating a
 * file in it. Both name functions fold case through one helper, so they agree on which letters are
 * equal. The directory test reports its reason through errno.
 */
#include "platform/dos_files.h"

#include <cerrno>

#include "platform/host_file.h"

namespace bldosrt {
namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  // The loop below would demand a dot, so "README" would fail.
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
      // The last "*" takes one more character and the rest is retried: for "A.B.PAK" against
      // "*.PAK", "B" fails against "P", so matching resumes at "B".
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool CanCreateFilesIn(std::string_view dos_directory) {
  if (!MakeDirectory(dos_directory)) {
    // Saved because the IsDirectory check may overwrite errno.
    const int error = errno;
    if (!IsDirectory(dos_directory)) {
      errno = error;
      return false;
    }
  }
  const std::string probe_beside = JoinHostPath(HostPath(dos_directory), "probe");
  HostFile probe;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string probe_path = HostNameBeside(probe_beside, attempt, "");
    if (probe.Open(probe_path, HostFile::Mode::kCreateNew)) {
      probe.Close();
      RemoveHostFile(probe_path);
      return true;
    }
    // Only a taken name is worth another attempt.
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace bldosrt
