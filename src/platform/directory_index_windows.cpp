#include "platform/directory_index.h"

#include "platform/win_host.h"

namespace bldosrt {

// The file system looks names up ignoring letter case itself, so no listing is kept: the answer
// is the entry's name as the directory stores it.
std::optional<std::string> FindIgnoringCase(const std::string& host_directory, std::string_view name) {
  const std::string directory = host_directory.empty() ? "." : host_directory;
  const std::optional<std::wstring> path = WidePath(directory + "\\" + std::string(name));
  if (!path || path->find_first_of(L"*?") != std::wstring::npos) return std::nullopt;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(path->c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(search);
  return NarrowText(found.cFileName, wcslen(found.cFileName));
}

KeptAnswer FindInKeptListing(const std::string&, std::string_view) { return {}; }

std::uint64_t DirectoryReadsForLookups() { return 0; }

}  // namespace bldosrt
