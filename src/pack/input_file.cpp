#include "pack/input_file.h"

#include <cerrno>
#include <cstring>

#include "package_file/package_writer.h"
#include "pack/pack_error.h"
#include "platform/host_file.h"

namespace bldosrt {

std::vector<std::uint8_t> ReadInputFile(const std::string& host_path, std::int64_t limit,
                                        const std::string& limit_text) {
  HostFile file;
  if (!file.Open(host_path, HostFile::Mode::kRead)) {
    throw PackInputError(host_path, 0, std::string("cannot be read: ") + std::strerror(errno));
  }
  if (file.Size() > limit) throw PackInputError(host_path, 0, "is larger than " + limit_text);
  std::vector<std::uint8_t> content(static_cast<std::size_t>(file.Size()));
  std::size_t done = 0;
  // ReadAt may return fewer bytes than asked for, so each pass continues at the offset reached so
  // far.
  while (done < content.size()) {
    const std::int64_t got = file.ReadAt(content.data() + done, content.size() - done, static_cast<std::int64_t>(done));
    if (got < 0) throw PackInputError(host_path, 0, std::string("cannot be read: ") + std::strerror(errno));
    // The file ended before its reported size; the resize below drops the unfilled tail.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  content.resize(done);
  return content;
}

std::vector<std::uint8_t> ReadInputFile(const std::string& host_path) {
  return ReadInputFile(host_path, kMaxPackageBytes, "2 GB, the most an entry may hold");
}

std::string InputStem(const std::string& host_path) {
  std::string leaf = host_path.substr(InputDirectory(host_path).size());
  const std::size_t dot = leaf.rfind('.');
  // A leading dot starts no extension: "a.b.map" gives "a.b", but ".map" stays ".map".
  if (dot != std::string::npos && dot > 0) leaf.resize(dot);
  return leaf;
}

std::string InputDirectory(const std::string& host_path) {
  const std::size_t slash = host_path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : host_path.substr(0, slash + 1);
}

}  // namespace bldosrt
