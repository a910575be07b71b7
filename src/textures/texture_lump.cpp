/*
 * Locates the textures of a BSP inside a stream that may hold more than the BSP. Slot offsets are
 * read first and checked one at a time by ReadSlotHeader, which moves the stream.
 */
#include "textures/texture_lump.h"

#include <algorithm>

#include "textures/bsp_header.h"

namespace bldosrt {
namespace {

constexpr std::int64_t kSlotSize = 4;

std::vector<std::int32_t> ReadTextureSlots(ReadStream& input, std::int64_t lump_end) {
  const std::int32_t count = input.ReadI32();
  // The position is already past the count here. With 10 bytes left there is room for 2 slots, so
  // a count of 5 reads 2 and a negative count none.
  const std::int64_t room = std::max<std::int64_t>((lump_end - input.Position()) / kSlotSize, 0);
  std::vector<std::int32_t> offsets(static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, room)));
  for (std::int32_t& offset : offsets) offset = input.ReadI32();
  return offsets;
}

}  // namespace

std::optional<TextureLump> ReadTextureLump(ReadStream& input) {
  // Lump offsets count from the BSP's first byte, so its position is taken before the header is
  // read.
  const std::int64_t base = input.Position();
  const BspHeader bsp = ReadBspHeader(input);
  if (!IsBspVersion(bsp.version)) return std::nullopt;
  return ReadTextureLumpOf(input, base, bsp.lumps[kTextureLump]);
}

TextureLump ReadTextureLumpOf(ReadStream& input, std::int64_t base, const BspLump& stated) {
  TextureLump lump;
  lump.start = base + stated.offset;
  lump.end = std::min(input.Size(), lump.start + std::max<std::int32_t>(stated.length, 0));
  input.Seek(lump.start);
  lump.slots = ReadTextureSlots(input, lump.end);
  return lump;
}

std::optional<MiptexHeader> ReadSlotHeader(ReadStream& input, const TextureLump& lump, std::int32_t slot) {
  const std::int64_t record = lump.start + slot;
  if (slot < 0 || record + static_cast<std::int64_t>(kMiptexHeaderSize) > input.Size()) return std::nullopt;
  input.Seek(record);
  return ReadMiptexHeader(input);
}

}  // namespace bldosrt
