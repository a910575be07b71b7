#include "pack/wad_textures.h"

#include "install/names.h"
#include "pack/input_file.h"
#include "pack/pack_error.h"
#include "platform/byte_cursor.h"
#include "platform/char_arrays.h"
#include "textures/texture_wad.h"

namespace bldosrt {
namespace {

constexpr std::uint8_t kMiptexLumpType = 0x44;
constexpr std::uint32_t kMaxTextureSide = 4096;

// One 32-bit directory record of a WAD2 file.
struct WadEntry {
  std::int32_t position = 0;     // 0: file offset of the lump
  std::int32_t disk_size = 0;    // 4: its size in the file
  std::int32_t size = 0;         // 8: its size uncompressed
  std::uint8_t type = 0;         // 12
  std::uint8_t compression = 0;  // 13: 0 for none
  std::string name;              // 16: 16 characters, 0-terminated unless full
};

WadEntry ReadWadEntry(ByteReader& reader) {
  WadEntry entry;
  entry.position = reader.ReadI32();
  entry.disk_size = reader.ReadI32();
  entry.size = reader.ReadI32();
  entry.type = reader.ReadU8();
  entry.compression = reader.ReadU8();
  reader.Skip(2);
  std::string name(16, '\0');
  reader.ReadBytes(name.data(), name.size());
  entry.name = CharsToString(name);
  return entry;
}

bool Holds(const std::vector<std::uint8_t>& file, std::int64_t start, std::int64_t length) {
  return start >= 0 && length >= 0 && start + length <= static_cast<std::int64_t>(file.size());
}

TextureRecord ReadTexture(const std::string& path, const std::vector<std::uint8_t>& file, const WadEntry& entry) {
  const auto fault = [&] { return PackInputError(path, 0, "the texture " + entry.name + " lies outside the file"); };
  if (!Holds(file, entry.position, static_cast<std::int64_t>(kMiptexHeaderSize))) throw fault();
  ByteReader reader(std::span<const std::uint8_t>(file).subspan(static_cast<std::size_t>(entry.position)));
  TextureRecord texture;
  reader.ReadBytes(texture.header.name.data(), texture.header.name.size());
  texture.header.width = reader.ReadU32();
  texture.header.height = reader.ReadU32();
  for (std::uint32_t& offset : texture.header.mip_offsets) offset = reader.ReadU32();
  // Quake's textures are at most a few hundred texels a side; past 4096 the run's 32-bit size of
  // the pixels would wrap.
  const std::uint32_t width = texture.header.width;
  const std::uint32_t height = texture.header.height;
  if (width == 0 || height == 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
    throw PackInputError(path, 0, "the texture " + entry.name + " is not 1 to 4096 texels a side");
  }
  const std::int64_t pixels = MiptexPixelSize(texture.header);
  if (!Holds(file, entry.position + static_cast<std::int64_t>(kMiptexHeaderSize), pixels)) throw fault();
  const auto first = file.begin() + entry.position + static_cast<std::ptrdiff_t>(kMiptexHeaderSize);
  texture.pixels.assign(first, first + pixels);
  return texture;
}

}  // namespace

WadTextures ReadWadTextures(const std::string& host_path) {
  const std::vector<std::uint8_t> file = ReadInputFile(host_path);
  if (file.size() < kWadHeaderSize || std::string(file.begin(), file.begin() + 4) != "WAD2") {
    throw PackInputError(host_path, 0, "is not a WAD2 file");
  }
  ByteReader header(file);
  header.Skip(4);
  const std::int32_t count = header.ReadI32();
  const std::int32_t directory = header.ReadI32();
  if (count < 0 || !Holds(file, directory, static_cast<std::int64_t>(count) * kWadEntrySize)) {
    throw PackInputError(host_path, 0, "has a directory outside the file");
  }
  WadTextures wad;
  wad.path = host_path;
  ByteReader reader(std::span<const std::uint8_t>(file).subspan(static_cast<std::size_t>(directory)));
  for (std::int32_t i = 0; i < count; ++i) {
    const WadEntry entry = ReadWadEntry(reader);
    if (entry.type != kMiptexLumpType) continue;
    if (entry.compression != 0) throw PackInputError(host_path, 0, "the texture " + entry.name + " is compressed");
    wad.by_name.try_emplace(LowerCased(entry.name), ReadTexture(host_path, file, entry));
  }
  return wad;
}

}  // namespace bldosrt
