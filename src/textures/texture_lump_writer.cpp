/*
 * Builds a texture lump in memory, collecting the offset table and the records separately and
 * joining them at the end. The offsets are final when written because the table's size follows
 * from the slot count.
 */
#include "textures/texture_lump_writer.h"

#include "platform/byte_cursor.h"

namespace bldosrt {

std::vector<std::uint8_t> WriteTextureRecord(const TextureRecord& texture) {
  std::vector<std::uint8_t> record = WriteMiptexHeader(texture.header);
  record.insert(record.end(), texture.pixels.begin(), texture.pixels.end());
  return record;
}

std::vector<std::uint8_t> WriteTextureLump(std::span<const std::optional<TextureRecord>> slots) {
  ByteWriter lump;
  lump.PutI32(static_cast<std::int32_t>(slots.size()));  // 0: number of slots
  ByteWriter records;
  const std::size_t records_start = 4 + 4 * slots.size();
  for (const std::optional<TextureRecord>& slot : slots) {  // 4 k: each slot's offset
    if (!slot) {
      lump.PutI32(kEmptyTextureSlot);
      continue;
    }
    // Taken before the record is appended: with 3 slots the first record lies at 4 + 12 = 16, and
    // a 100-byte one puts the next at 116.
    lump.PutI32(static_cast<std::int32_t>(records_start + records.Size()));
    records.PutBytes(WriteTextureRecord(*slot));
  }
  lump.PutBytes(records.Bytes());
  return lump.Take();
}

std::vector<std::uint8_t> WriteTextureLump(std::span<const TextureRecord> textures) {
  std::vector<std::optional<TextureRecord>> slots(textures.begin(), textures.end());
  return WriteTextureLump(slots);
}

}  // namespace bldosrt
