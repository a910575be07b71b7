/*
 * Loads a whole WAD2 file into memory and copies its miptex lumps into records keyed by
 * lower-cased name. ReadWadTextures checks the header and the directory's extent, then walks the
 * directory, and ReadTexture turns one entry into a record. Both ask Holds before they take a part
 * of the file, and a failed check throws, so no partly filled result comes back.
 */
#include "pack/wad_textures.h"

#include "install/names.h"
#include "pack/input_file.h"
#include "pack/pack_error.h"
#include "platform/byte_cursor.h"
#include "textures/miptex.h"
#include "textures/wad_layout.h"

namespace bldosrt {
namespace {

constexpr std::uint32_t kMaxTextureSide = 4096;

// The 64-bit sum keeps a directory offset of 2,147,483,647 plus 32 bytes from turning negative. A
// length of 0 passes even at the very end of the file.
bool Holds(const std::vector<std::uint8_t>& file, std::int64_t start, std::int64_t length) {
  return start >= 0 && length >= 0 && start + length <= static_cast<std::int64_t>(file.size());
}

TextureRecord ReadTexture(const std::string& path, const std::vector<std::uint8_t>& file, const WadEntry& entry,
                          const std::string& name) {
  const auto fault = [&] { return PackInputError(path, 0, "the texture " + name + " lies outside the file"); };
  if (!Holds(file, entry.offset, static_cast<std::int64_t>(kMiptexHeaderSize))) throw fault();
  ByteReader reader(std::span<const std::uint8_t>(file).subspan(static_cast<std::size_t>(entry.offset)));
  TextureRecord texture;
  texture.header = ReadMiptexHeader(reader);
  // Quake's textures are at most a few hundred texels a side; past 4096 the run's 32-bit size of
  // the pixels would wrap.
  const std::uint32_t width = texture.header.width;
  const std::uint32_t height = texture.header.height;
  if (width == 0 || height == 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
    throw PackInputError(path, 0, "the texture " + name + " is not 1 to 4096 texels a side");
  }
  const std::int64_t pixels = MiptexPixelSize(texture.header);
  if (!Holds(file, entry.offset + static_cast<std::int64_t>(kMiptexHeaderSize), pixels)) throw fault();
  // The pixels are taken from right behind the header; the offsets stored in the header play no
  // part here.
  const auto first = file.begin() + entry.offset + static_cast<std::ptrdiff_t>(kMiptexHeaderSize);
  texture.pixels.assign(first, first + pixels);
  return texture;
}

}  // namespace

WadTextures ReadWadTextures(const std::string& host_path) {
  const std::vector<std::uint8_t> file = ReadInputFile(host_path);
  ByteReader header_reader(file);
  const WadHeader header = ReadWadHeader(header_reader);
  if (header_reader.Failed() || header.magic != kWadMagic) throw PackInputError(host_path, 0, "is not a WAD2 file");
  const std::int32_t count = header.lump_count;
  const std::int32_t directory = header.directory_offset;
  // This covers the whole directory at once, so the loop below reads its entries without testing
  // the reader.
  if (count < 0 || !Holds(file, directory, static_cast<std::int64_t>(count) * kWadEntrySize)) {
    throw PackInputError(host_path, 0, "has a directory outside the file");
  }
  WadTextures wad;
  wad.path = host_path;
  ByteReader reader(std::span<const std::uint8_t>(file).subspan(static_cast<std::size_t>(directory)));
  for (std::int32_t i = 0; i < count; ++i) {
    const WadEntry entry = ReadWadEntry(reader);
    if (entry.type != kMipTextureType) continue;
    const std::string name = WadEntryName(entry);
    if (entry.compression != 0) throw PackInputError(host_path, 0, "the texture " + name + " is compressed");
    // Of names that differ only in case, such as "Wall1" and "WALL1", the first stays. The later
    // one is still read before it is dropped, so a fault in it throws.
    wad.by_name.try_emplace(LowerCased(name), ReadTexture(host_path, file, entry, name));
  }
  return wad;
}

}  // namespace bldosrt
