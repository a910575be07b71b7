/*
 * Converts the BSP header between bytes and struct one field at a time, reading and writing in the
 * same order, so the struct's layout in memory plays no part.
 */
#include "textures/bsp_header.h"

#include "platform/byte_cursor.h"

namespace bldosrt {

// The version takes 4 bytes and each lump 8: 4 + 8 * 15 = 124.
static_assert(4 + 8 * kBspLumpCount == kBspHeaderSize);

bool IsBspVersion(std::int32_t version) { return version == 28 || version == 29; }

BspHeader ReadBspHeader(ByteReader& reader) {
  BspHeader header;
  header.version = reader.ReadI32();
  for (BspLump& lump : header.lumps) {
    lump.offset = reader.ReadI32();
    lump.length = reader.ReadI32();
  }
  return header;
}

BspHeader ReadBspHeader(ReadStream& input) {
  std::uint8_t bytes[kBspHeaderSize];
  input.Read(bytes, sizeof bytes);
  ByteReader reader(bytes);
  return ReadBspHeader(reader);
}

std::vector<std::uint8_t> WriteBspHeader(const BspHeader& header) {
  ByteWriter writer;
  writer.PutI32(header.version);
  for (const BspLump& lump : header.lumps) {
    writer.PutI32(lump.offset);
    writer.PutI32(lump.length);
  }
  return writer.Take();
}

}  // namespace bldosrt
