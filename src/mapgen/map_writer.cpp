#include "mapgen/map_writer.h"

namespace bldosrt {

std::string ReadMapName(ReadStream& package, const PackageEntry& entry, MapNameHeader* header) {
  package.Seek(entry.offset);
  const std::int32_t header_length = package.ReadI32();
  MapNameHeader bytes{};
  if (header_length - 4 > 8) {
    package.Read(bytes.data(), bytes.size());
  } else if (header_length - 4 > 0) {
    package.Read(bytes.data(), static_cast<std::size_t>(header_length - 4));
  }
  std::string name;
  for (std::size_t i = 0; i < 8 && bytes[i] != 0; ++i) name += static_cast<char>(bytes[i]);
  if (header) *header = bytes;
  return name.empty() ? "NoName" : name;
}

void WriteMapFile(Console&, ReadStream&, const PackageEntry&, const std::string& path, UsedTextures&) {
  // Until the map writer lands: an empty map file in its place.
  WriteStream output;
  output.Create(path);
  output.Close();
}

}  // namespace bldosrt
