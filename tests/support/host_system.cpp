/*
 * Looks at what the target leads to before making the link, since Windows tells directory links
 * from file links; a target that does not exist gets a file link.
 */
#include "support/host_system.h"

#include <filesystem>
#include <system_error>

namespace bldosrt::test {

bool MakeSymbolicLink(const std::string& target, const std::string& link_path) {
  std::error_code error;
  // A relative target is read from the link's own directory.
  const std::filesystem::path link(link_path);
  const std::filesystem::path leads_to =
      std::filesystem::path(target).is_relative() ? link.parent_path() / target : std::filesystem::path(target);
  if (std::filesystem::is_directory(leads_to, error)) {
    std::filesystem::create_directory_symlink(target, link_path, error);
  } else {
    std::filesystem::create_symlink(target, link_path, error);
  }
  // The create call clears the code on success, so an error left by is_directory does not count.
  return !error;
}

}  // namespace bldosrt::test
