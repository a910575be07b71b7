#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "textures/bsp_header.h"

namespace bldosrt {

// A BSP by its contents: the version and the bytes of each of the 15 lumps.
struct BspContents {
  std::int32_t version = 29;
  std::array<std::vector<std::uint8_t>, kBspLumpCount> lumps;
};

// The contents of a BSP file, each lump taken at its stored offset and length; none when the
// header does not fit, a lump is absent, or a lump lies outside the file.
std::optional<BspContents> ReadBspContents(std::span<const std::uint8_t> file);

// The TextureNameBlock of a texture lump left out: each slot's name on a line of its own ended by
// CR LF, an empty slot (an empty name) as the single byte 0x01.
std::string WriteTextureNameBlock(std::span<const std::string> slot_names);

// A BSP file: the 124-byte header, then the lumps in index order from offset 124 on, each at a
// multiple of 4, as the run-time itself writes a BSP. With a name block, the texture lump is left
// out: the block follows the last lump, the texture lump's offset field holds minus the block's
// position and its length field the block's length.
std::vector<std::uint8_t> WriteBsp(const BspContents& bsp,
                                   const std::optional<std::string>& texture_name_block = std::nullopt);

}  // namespace bldosrt
