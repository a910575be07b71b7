#pragma once

#include <string>

#include "support/host_system.h"

namespace bldosrt::test {

// The setting line that a rewrite of BL.BAT writes for a directory: for cmd.exe quoted, with "%"
// doubled inside; for bl as it stands.
inline std::string WrittenSetting(const std::string& name, const std::string& directory) {
  if (!Host().cmd_batch_files) return "set " + name + "=" + directory;
  std::string escaped;
  for (const char c : directory) escaped += c == '%' ? std::string("%%") : std::string(1, c);
  return "set \"" + name + "=" + escaped + "\"";
}

}  // namespace bldosrt::test
