#include "textures/texture_list.h"

#include <algorithm>

#include "platform/byte_cursor.h"
#include "platform/streams.h"

namespace bldosrt {

TextureList ParseTextureList(const std::vector<std::uint8_t>& stored) {
  ByteReader reader(stored);
  TextureList list;
  const std::int16_t count = reader.ReadI16();
  reader.ReadI16();  // capacity: room made before reading; the list grows as it needs
  list.growth_step = reader.ReadI16();
  // Each item takes at least its length byte, so a count larger than the file can hold stops at
  // the end of the file instead of making thousands of empty items.
  for (std::int16_t i = 0; i < count && reader.Remaining() > 0; ++i) {
    const std::uint8_t length = reader.ReadU8();
    std::string item(length, '\0');
    reader.ReadBytes(reinterpret_cast<std::uint8_t*>(item.data()), length);
    list.items.push_back(std::move(item));
  }
  list.loaded = true;
  return list;
}

void LoadTextureList(Console& console, TextureList& list) {
  if (list.loaded) return;
  std::vector<std::uint8_t> stored;
  if (!ReadWholeFile("BLDOSRT.TEX", stored)) FatalError(console, "Texture list not found (file BLDOSRT.TEX)");
  list = ParseTextureList(stored);
}

std::size_t LowerBound(const TextureList& list, std::string_view key) {
  return static_cast<std::size_t>(
      std::lower_bound(list.items.begin(), list.items.end(), key,
                       [](const std::string& item, std::string_view wanted) { return std::string_view(item) < wanted; }) -
      list.items.begin());
}

}  // namespace bldosrt
