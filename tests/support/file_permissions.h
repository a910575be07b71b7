#pragma once

#include <string>

namespace bldosrt::test {

// Root writes to read-only files on POSIX systems; while this lives the thread gives up that
// power (its effective CAP_DAC_OVERRIDE), so a read-only file refuses writes as it does for anyone
// else. Windows' read-only attribute binds everyone already: there it does nothing.
class ScopedFilePermissionsApply {
 public:
  ScopedFilePermissionsApply();
  ~ScopedFilePermissionsApply();
  ScopedFilePermissionsApply(const ScopedFilePermissionsApply&) = delete;
  ScopedFilePermissionsApply& operator=(const ScopedFilePermissionsApply&) = delete;

 private:
  bool changed_ = false;
  unsigned saved_effective_ = 0;
};

// Makes the file read-only, or writable again, as the host marks files so.
void SetReadOnly(const std::string& host_path, bool read_only);

// The file refuses to be opened for writing: false where the system lets this process write to
// a read-only file all the same (wine run by root does).
bool WritesRefused(const std::string& host_path);
inline constexpr const char* kReadOnlyIgnored = "this system lets the test process write to read-only files";

}  // namespace bldosrt::test
