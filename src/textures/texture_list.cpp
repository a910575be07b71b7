#include "textures/texture_list.h"

#include <algorithm>

#include "install/names.h"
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

std::vector<std::uint8_t> StoreTextureList(const TextureList& list) {
  ByteWriter writer;
  const auto count = static_cast<std::int16_t>(list.items.size());
  writer.PutI16(count);
  writer.PutI16(count);  // capacity
  writer.PutI16(list.growth_step);
  for (const std::string& item : list.items) {
    writer.PutU8(static_cast<std::uint8_t>(item.size()));
    writer.PutText(item);
  }
  writer.PutU8(0);  // duplicates flag: the names are unique
  return writer.Take();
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

std::optional<std::string> FindTextureLocation(const TextureList& list, std::string_view name) {
  // An empty name has no item of its own: the key "=" would find an item such as "=x" and take
  // its location for a texture that no map can name.
  if (name.empty()) return std::nullopt;
  const std::string key = LowerCased(std::string(name) + "=");
  const std::size_t at = LowerBound(list, key);
  if (at == list.items.size()) return std::nullopt;
  const std::string_view item = list.items[at];
  const std::size_t equals = item.find('=');
  if (equals == std::string_view::npos || !SameText(item.substr(0, equals), name)) return std::nullopt;
  return std::string(item.substr(equals + 1));
}

}  // namespace bldosrt
