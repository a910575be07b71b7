#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/message_log.h"

namespace bldosrt {

// The most items a stored list may hold (its capacity field is at most this).
inline constexpr std::size_t kMaxTextureListItems = 16380;

// The texture locations: items "name=location", sorted by byte comparison of the whole strings.
// A location starting with "\" is a file under the working directory (a texture of the package);
// any other is a Quake map whose BSP holds the texture. Not loaded at the start of a run.
struct TextureList {
  bool loaded = false;
  std::vector<std::string> items;
  std::int16_t growth_step = 0;  // stored with the list; read and kept
};

// Loads TextureList from BLDOSRT.TEX in the current directory unless it is loaded already;
// "Texture list not found (file BLDOSRT.TEX)" is fatal.
void LoadTextureList(Console& console, TextureList& list);

// Parses the stored image of the list (count, capacity, growth step, items, duplicates flag).
TextureList ParseTextureList(const std::vector<std::uint8_t>& stored);

// The stored image of the list: the count, a capacity of exactly the count, the growth step, the
// items (each at most 255 characters, as its length is one byte) and a duplicates flag of 0.
std::vector<std::uint8_t> StoreTextureList(const TextureList& list);

// The position of the first item not less than `key` in byte order.
std::size_t LowerBound(const TextureList& list, std::string_view key);

// The location of a texture by its name, letter case ignored: the part after the "=" of the first
// item not less than name + "=" (lower case), when the part before it is the name. A package's
// texture, stored in front of any item of the same name, is the one found.
std::optional<std::string> FindTextureLocation(const TextureList& list, std::string_view name);

}  // namespace bldosrt
