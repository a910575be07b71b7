/*
 * Finds out by a real open, in append mode so that an existing file keeps its content.
 */
#include "support/file_permissions.h"

#include <fstream>

#include "support/temp_dir.h"

namespace bldosrt::test {

bool WritesRefused(const std::string& host_path) {
  std::ofstream probe(FsPath(host_path), std::ios::binary | std::ios::app);
  return !probe.is_open();
}

}  // namespace bldosrt::test
