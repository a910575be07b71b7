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
// comes. Only a slot that a face uses counts: the map tools add slots that no face uses (the
// ericw-tools' "skip", left -1 when no WAD holds it), and the engine plays such a map. A used slot
// that names no texture (-1, or a header outside the file), and a used slot of a WAD texture that
// holds no pixels, is missing: the tool did not find the WAD, and the engine shows that texture as
// missing. None for a BSP of another version than 28, 29, BSP2 or 2PSB, which this reading cannot
// judge.
struct RebuiltTextures {
  std::size_t used = 0;     // the slots that faces use, each once
  std::size_t missing = 0;  // the used slots that are missing
  // The first missing slot's texture as the BSP names it, or "miptex #" and the slot's index as the
  // engine calls a slot without a name; empty when none is missing.
  std::string first_missing;
};
std::optional<RebuiltTextures> CheckRebuiltTextures(ReadStream& bsp, const std::set<std::string>& wad_names);

}  // namespace bldosrt
