#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bldosrt {

// DOS names on the host file system. Every name inside the system is a DOS name in code page
// 437: "\" and "/" both separate directories, and letter case is ignored. A name is turned into a
// host path by taking each component into UTF-8 (host_text.h) and resolving it against what
// exists: an exact match first, else a match ignoring the case of A-Z; a component that matches
// nothing keeps the case it was given. A drive prefix such as "C:" is kept as text.
std::string HostPath(std::string_view dos_name);

// The ordinary letter-case rule of DOS names: equal when equal ignoring the case of A-Z.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// DOS wildcard matching of one name against a pattern such as "*.*" or "*.PAK": "*" matches any
// run of characters, "?" one character, letter case ignored. "*.*" matches every name, names
// without a dot included.
bool MatchesPattern(std::string_view name, std::string_view pattern);

enum class EntryKind { kFile, kDirectory, kLink, kOther };

struct DirectoryEntry {
  // The name in code page 437 when the host name has that form, else the host name as it stands.
  std::string name;
  // The entry's own host path. A listed name is a host name: it is opened or removed again by
  // this path, never by joining the name into a DOS name, which would read a "\" in it as a
  // separator.
  std::string host_path;
  EntryKind kind = EntryKind::kFile;
  bool hidden = false;        // a name beginning with "." counts as hidden
  bool regular_file = false;  // a regular file, or a link to one
};

// The entries of a directory whose names match the pattern, every attribute included, in the
// host's listing order (unsorted). "." and ".." are included as DOS lists them. An unreadable or
// missing directory lists nothing. A name that the system would not read as that one entry (see
// RemoveDirectoryTree) is not listed: nothing opens it.
std::vector<DirectoryEntry> ListDirectory(std::string_view dos_directory, std::string_view pattern);

// Any entry of that name, whatever its kind (a dangling link counts too).
bool EntryExists(std::string_view dos_name);
bool IsDirectory(std::string_view dos_name);
// The entry itself is a symbolic link (whatever it points at, or nothing).
bool IsSymbolicLink(std::string_view dos_name);

// Each returns false on failure and leaves errno set; none follows a symbolic link: a link is
// deleted as an entry.
bool DeleteFile(std::string_view dos_name);
bool RenameFile(std::string_view dos_from, std::string_view dos_to);
bool MakeDirectory(std::string_view dos_name);
// Cuts the file to its first `size` bytes.
bool TruncateFile(std::string_view dos_name, std::int64_t size);
bool RemoveDirectory(std::string_view dos_name);

// A text of the system's own (a failure report naming DOS names) with its names as the host
// writes paths: on POSIX systems every "\" becomes "/", except inside a host path carried as it
// stands (between 0 bytes); on Windows the text as it is.
std::string HostSeparatorsIn(std::string_view text);

// Makes the directory when it is missing and makes and deletes a file of the process's own in
// it: true when the directory takes new files, else false with errno the reason.
bool CanCreateFilesIn(std::string_view dos_directory);

// Deletes the directory with everything in it, never following a symbolic link: a link, the
// directory itself included, is removed as an entry. What lies inside is removed by the names the
// host lists, through the directory that holds them, so no listed name can reach outside the
// tree. Files go first, then the subdirectories in ascending order of their names; failures are
// ignored. A listed name that the system would not read as that one entry (on Windows a name
// holding "\" or "/", which another system's file server may list, a device name, ...) is
// neither deleted nor descended into: such entries stay, and their host paths are returned.
std::vector<std::string> RemoveDirectoryTree(std::string_view dos_directory);

// The host paths of the entries of a directory that ListDirectory leaves out because the system
// would not read their names as those entries (see RemoveDirectoryTree); none on POSIX systems.
std::vector<std::string> UnlistedEntries(std::string_view dos_directory);

}  // namespace bldosrt
