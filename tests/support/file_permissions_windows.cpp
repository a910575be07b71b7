#include "support/file_permissions.h"

#include <filesystem>

namespace bldosrt::test {

ScopedFilePermissionsApply::ScopedFilePermissionsApply() = default;
ScopedFilePermissionsApply::~ScopedFilePermissionsApply() = default;

// The owner's write permission is what the read-only attribute stands for.
void SetReadOnly(const std::string& host_path, bool read_only) {
  std::filesystem::permissions(host_path, std::filesystem::perms::owner_write,
                               read_only ? std::filesystem::perm_options::remove : std::filesystem::perm_options::add);
}

}  // namespace bldosrt::test
