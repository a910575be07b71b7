#pragma once

#include <optional>
#include <set>
#include <string>

#include "platform/streams.h"

namespace bldosrt {

// The lump names of a WAD2 file (gfx/Brimlock.wad), in lower case; none when the stream holds no
// WAD2 directory that fits the file.
std::optional<std::set<std::string>> WadLumpNames(ReadStream& wad);

// What a map tool's rebuild made of a map's textures, read from the rebuilt BSP (the stream at its
// first byte) and the names of gfx/Brimlock.wad, from which every texture of the written map
// comes. A slot that names no texture (-1, or a header outside the file), and a slot of a WAD
// texture that holds no pixels, is empty: the tool did not find the WAD, and the engine shows
// such a slot as missing. None for a BSP of another version than 28 or 29, which this reading
// cannot judge.
struct RebuiltTextures {
  std::size_t slots = 0;
  std::size_t empty_slots = 0;
};
std::optional<RebuiltTextures> CheckRebuiltTextures(ReadStream& bsp, const std::set<std::string>& wad_names);

}  // namespace bldosrt
