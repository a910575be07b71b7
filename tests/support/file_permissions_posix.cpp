/*
 * Clears one bit of the calling thread's effective capabilities and later puts the saved word
 * back, so the object must be destroyed on the thread that made it.
 */
#include "support/file_permissions.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>

namespace bldosrt::test {
namespace {

__user_cap_header_struct Header() { return __user_cap_header_struct{_LINUX_CAPABILITY_VERSION_3, 0}; }

}  // namespace

ScopedFilePermissionsApply::ScopedFilePermissionsApply() {
  __user_cap_header_struct header = Header();
  // Version 3 sets span two 32-bit words, so capget fills two elements; CAP_DAC_OVERRIDE lies in
  // the first.
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return;
  saved_effective_ = data[0].effective;
  data[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
  changed_ = syscall(SYS_capset, &header, data) == 0;
}

ScopedFilePermissionsApply::~ScopedFilePermissionsApply() {
  // When either call of the constructor failed, nothing was changed and nothing is restored.
  if (!changed_) return;
  __user_cap_header_struct header = Header();
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return;
  data[0].effective = saved_effective_;
  syscall(SYS_capset, &header, data);
}

void SetReadOnly(const std::string& host_path, bool read_only) {
  std::filesystem::permissions(host_path, read_only ? std::filesystem::perms(0444) : std::filesystem::perms(0644));
}

}  // namespace bldosrt::test
