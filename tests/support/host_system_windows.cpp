/*
 * Host() fixes its answers for Windows, all but one, which it finds by trying to make a link in
 * the temporary directory. The other functions set or remove variables through the C run-time and
 * refuse FIFO lookups outright.
 */
#include "support/host_system.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace bldosrt::test {
namespace {

// Creating a link takes a privilege that most processes lack: asked once, by trying.
bool CanMakeSymbolicLinks() {
  const std::filesystem::path probe =
      std::filesystem::temp_directory_path() / ("bldosrt-link-probe-" + std::to_string(std::rand()));
  const bool made = MakeSymbolicLink(probe.parent_path().generic_string(), probe.generic_string());
  std::error_code ignored;
  // This removes the link itself, not the temporary directory it names; the error code keeps a
  // failed removal from throwing out of Host().
  std::filesystem::remove(probe, ignored);
  return made;
}

}  // namespace

const HostOffers& Host() {
  // As a function-local static, the link is tried on the first call only and later calls share the
  // answer.
  static const HostOffers kWindows{.fifos = false,
                                   .symbolic_links = CanMakeSymbolicLinks(),
                                   .letter_case_kept = false,
                                   .permission_bits = false,
                                   .child_processes = false,
                                   .backslash_in_names = false,
                                   .byte_names = false,
                                   .cmd_batch_files = true};
  return kWindows;
}

void SetEnvironment(const std::string& name, const std::string& value) { _putenv_s(name.c_str(), value.c_str()); }

// An empty value removes the variable.
void UnsetEnvironment(const std::string& name) { _putenv_s(name.c_str(), ""); }

bool FifoOpenedDuring(const std::string& host_path, const std::function<void()>&) {
  throw std::logic_error("no FIFO can be made at " + host_path);
}

}  // namespace bldosrt::test
