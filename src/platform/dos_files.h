#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bldosrt {

// DOS names on the host file system. Every name inside the system is a DOS name: "\" and "/"
// both separate directories, and letter case is ignored. A name is turned into a host path by
// resolving each component against what exists: an exact match first, else a match ignoring the
// case of A-Z; a component that matches nothing keeps the case it was given. A drive prefix
// such as "C:" is kept as text.
std::string HostPath(std::string_view dos_name);

// The ordinary letter-case rule of DOS names: equal when equal ignoring the case of A-Z.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// DOS wildcard matching of one name against a pattern such as "*.*" or "*.PAK": "*" matches any
// run of characters, "?" one character, letter case ignored. "*.*" matches every name, names
// without a dot included.
bool MatchesPattern(std::string_view name, std::string_view pattern);

enum class EntryKind { kFile, kDirectory, kLink, kOther };

struct DirectoryEntry {
  std::string name;
  EntryKind kind = EntryKind::kFile;
  bool hidden = false;  // a name beginning with "." counts as hidden
};

// The entries of a directory whose names match the pattern, every attribute included, in the
// host's listing order (unsorted). "." and ".." are included as DOS lists them. An unreadable or
// missing directory lists nothing.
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
bool RemoveDirectory(std::string_view dos_name);

}  // namespace bldosrt
