#include "textures/texture_list.h"

#include <algorithm>

#include "install/names.h"
#include "platform/byte_cursor.h"
#include "platform/streams.h"
#include "textures/texture_list_origin.h"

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

void LoadTextureList(Console& console, TextureList& list, std::string_view quake_directory) {
  if (list.loaded) return;
  std::vector<std::uint8_t> stored;
  if (!ReadWholeFile("BLDOSRT.TEX", stored)) FatalError(console, "Texture list not found (file BLDOSRT.TEX)");
  list = ParseTextureList(stored);
  // The run goes on: most textures of another installation's list are still found.
  if (quake_directory.empty()) return;
  const std::optional<TextureListOrigin> made = RecordedOrigin(stored);
  if (made && StaleListReason(*made, OriginOf(quake_directory))) {
    LogLine(console, kStaleTextureListWarning, log_attr::kWarning);
  }
}

namespace {

constexpr char kKeyEnd = '=';

// True when name + "=" sorts before other + "=" in byte order, without making the keys.
bool KeyLess(std::string_view name, std::string_view other) {
  const std::size_t common = std::min(name.size(), other.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (name[i] != other[i]) return static_cast<unsigned char>(name[i]) < static_cast<unsigned char>(other[i]);
  }
  if (name.size() == other.size()) return false;
  // One name goes on where the other's key has its "=".
  if (name.size() < other.size()) {
    return static_cast<unsigned char>(kKeyEnd) < static_cast<unsigned char>(other[common]);
  }
  return static_cast<unsigned char>(name[common]) < static_cast<unsigned char>(kKeyEnd);
}

bool HoldsKeyEnd(std::string_view name) { return name.find(kKeyEnd) != std::string_view::npos; }

// Removes an item that is the bare name alone, as a registration of the name does.
void EraseBareItem(TextureList& list, const std::string& name) {
  const std::size_t bare = LowerBound(list, name);
  if (bare < list.items.size() && list.items[bare] == name) list.items.erase(list.items.begin() + bare);
}

// Inserts the item of a name holding a "=" where name + "=" sorts among the items, in front of
// every item of that key.
void InsertItem(TextureList& list, const PackageTexture& texture) {
  const std::size_t place = LowerBound(list, texture.name + "=");
  list.items.insert(list.items.begin() + static_cast<std::ptrdiff_t>(place),
                    texture.name + "=" + TempTextureLocation(texture.number));
}

}  // namespace

std::string TempTextureLocation(std::int16_t number) { return "\\temp\\tex" + std::to_string(number) + ".tmp"; }

void PackageTextures::Register(const std::vector<PackageTexture>& textures) {
  std::vector<Entry> added;
  added.reserve(textures.size());
  for (const PackageTexture& texture : textures) {
    // A name is at most 16 characters, from a texture header.
    added.push_back(Entry{static_cast<std::uint32_t>(names_.size()), static_cast<std::uint16_t>(texture.name.size()),
                          texture.number});
    names_ += texture.name;
  }
  // By key; of one name the later first. Every new one goes in front of the earlier ones of its
  // name, and so do they among themselves.
  std::vector<std::size_t> order(added.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const std::string_view name_a = NameOf(added[a]);
    const std::string_view name_b = NameOf(added[b]);
    return KeyLess(name_a, name_b) || (name_a == name_b && a > b);
  });
  std::vector<Entry> merged;
  merged.reserve(entries_.size() + added.size());
  auto existing = entries_.cbegin();
  for (const std::size_t i : order) {
    const std::string_view name = NameOf(added[i]);
    const auto place = FirstNotBefore(existing, name);
    merged.insert(merged.end(), existing, place);
    existing = place;
    merged.push_back(added[i]);
  }
  merged.insert(merged.end(), existing, entries_.cend());
  entries_ = std::move(merged);
}

std::vector<PackageTextures::Entry>::const_iterator PackageTextures::FirstNotBefore(
    std::vector<Entry>::const_iterator from, std::string_view name) const {
  return std::lower_bound(from, entries_.cend(), name,
                          [&](const Entry& entry, std::string_view wanted) { return KeyLess(NameOf(entry), wanted); });
}

std::optional<std::int16_t> PackageTextures::Find(std::string_view name) const {
  const auto place = FirstNotBefore(entries_.begin(), name);
  if (place == entries_.end() || NameOf(*place) != name) return std::nullopt;
  return place->number;
}

void RegisterPackageTextures(TextureList& list, const std::vector<PackageTexture>& textures) {
  std::vector<PackageTexture> plain;
  plain.reserve(textures.size());
  for (const PackageTexture& texture : textures) {
    EraseBareItem(list, texture.name);
    // A name holding a "=" would be split there by the lookup; it goes in as an item, where the
    // lookup meets it as it does the list's own.
    if (HoldsKeyEnd(texture.name)) {
      InsertItem(list, texture);
    } else {
      plain.push_back(texture);
    }
  }
  list.package_textures.Register(plain);
}

std::vector<std::string> ListedItems(const TextureList& list) {
  std::vector<std::string> listed;
  listed.reserve(list.items.size() + list.package_textures.size());
  auto item = list.items.begin();
  list.package_textures.ForEach([&](std::string_view name, std::int16_t number) {
    const std::string key = std::string(name) + "=";
    const auto place = std::lower_bound(item, list.items.end(), key,
                                        [](const std::string& at, const std::string& wanted) { return at < wanted; });
    listed.insert(listed.end(), item, place);
    item = place;
    listed.push_back(key + TempTextureLocation(number));
  });
  listed.insert(listed.end(), item, list.items.end());
  return listed;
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
  // A package's texture stands in front of every item of its name.
  const std::string_view lower_name = std::string_view(key).substr(0, key.size() - 1);
  if (!HoldsKeyEnd(lower_name)) {
    if (const std::optional<std::int16_t> number = list.package_textures.Find(lower_name)) {
      return TempTextureLocation(*number);
    }
  }
  const std::size_t at = LowerBound(list, key);
  if (at == list.items.size()) return std::nullopt;
  const std::string_view item = list.items[at];
  const std::size_t equals = item.find('=');
  if (equals == std::string_view::npos || !SameText(item.substr(0, equals), name)) return std::nullopt;
  return std::string(item.substr(equals + 1));
}

}  // namespace bldosrt
