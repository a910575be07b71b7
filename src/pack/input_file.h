#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bldosrt {

// The whole content of an input file by its host path. A file that cannot be read, or that is
// larger than `limit` bytes (checked before anything is read), is a PackInputError naming it.
std::vector<std::uint8_t> ReadInputFile(const std::string& host_path, std::int64_t limit, const std::string& limit_text);
std::vector<std::uint8_t> ReadInputFile(const std::string& host_path);

// The file name without its directory and its extension: the entry name an input gives.
std::string InputStem(const std::string& host_path);
// The directory part of a host path, "" for a name without one.
std::string InputDirectory(const std::string& host_path);

}  // namespace bldosrt
