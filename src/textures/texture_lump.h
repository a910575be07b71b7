#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/streams.h"
#include "textures/bsp_header.h"
#include "textures/miptex.h"

namespace bldosrt {

// The texture lump of a Quake map's BSP, as the stream that holds the BSP sees it.
struct TextureLump {
  std::int64_t start = 0;  // stream position of the lump's texture count
  std::int64_t end = 0;    // where the lump ends at the latest: its stated end, or the file's
  std::vector<std::int32_t> slots;  // each texture's offset from the lump's start; -1 for none
};

// Reads the BSP header from the stream standing at the BSP's first byte, then the texture lump's
// slots. None when the BSP is of another version than 28 or 29. A count larger than what the lump
// can hold stops at the lump's end.
std::optional<TextureLump> ReadTextureLump(ReadStream& input);

// The texture lump's slots of a BSP whose header was read from `base`, whatever its version:
// for the map tools' larger formats, whose texture lump keeps the layout of version 29.
TextureLump ReadTextureLumpOf(ReadStream& input, std::int64_t base, const BspLump& stated);

// The header of the texture in a slot, with the stream left at its pixels; none for a slot of -1
// and for one whose header would lie outside the file. Such a slot is passed over without a seek,
// which would fail the stream for the slots behind it.
std::optional<MiptexHeader> ReadSlotHeader(ReadStream& input, const TextureLump& lump, std::int32_t slot);

}  // namespace bldosrt
