#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "textures/miptex.h"

namespace bldosrt {

// A texture as a texture lump holds it: its 40-byte header and the width x height x 85 / 64
// bytes of its four mip levels behind it.
struct TextureRecord {
  MiptexHeader header;
  std::vector<std::uint8_t> pixels;
};

// The offset that a texture lump gives a slot without a texture.
inline constexpr std::int32_t kEmptyTextureSlot = -1;

std::vector<std::uint8_t> WriteTextureRecord(const TextureRecord& texture);

// The texture lump layout of Quake's BSP format, which a texture definition's data shares: the
// number of slots, each slot's offset from the lump's start (-1 for an empty slot), then the
// records of the other slots in slot order, one after the other.
std::vector<std::uint8_t> WriteTextureLump(std::span<const std::optional<TextureRecord>> slots);
std::vector<std::uint8_t> WriteTextureLump(std::span<const TextureRecord> textures);

}  // namespace bldosrt
