#include "package_file/package_identity.h"

#include <algorithm>
#include <optional>

#include "install/names.h"
#include "platform/dos_files.h"
#include "platform/file_stamp.h"

namespace bldosrt {

std::string PackageIdentity(const std::string& package_name) {
  // The same two tries as OpenCommandLineFile: a name beyond ASCII may be the host's own bytes.
  const bool beyond_ascii = std::any_of(package_name.begin(), package_name.end(),
                                        [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  std::optional<FileStamp> stamp;
  if (beyond_ascii && package_name.find('\\') == std::string::npos) stamp = StampOfHostPath(package_name);
  if (!stamp) stamp = StampOfHostPath(HostPath(package_name));
  if (stamp) return "file " + std::to_string(stamp->device) + ":" + std::to_string(stamp->index);
  std::string spelling = package_name;
  LowerCaseAscii(spelling);
  return "name " + spelling;
}

}  // namespace bldosrt
