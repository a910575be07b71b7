/*
 * Converts a miptex header between bytes and struct field by field, and works out from its width
 * and height how many bytes the pixels of its four mip levels take.
 */
#include "textures/miptex.h"

#include "platform/byte_cursor.h"

namespace bldosrt {

static_assert(kMiptexNameSize + 4 + 4 + 4 * 4 == kMiptexHeaderSize);

MiptexHeader ReadMiptexHeader(ByteReader& reader) {
  MiptexHeader header;
  reader.ReadBytes(reinterpret_cast<std::uint8_t*>(header.name.data()), header.name.size());
  header.width = reader.ReadU32();
  header.height = reader.ReadU32();
  for (std::uint32_t& offset : header.mip_offsets) offset = reader.ReadU32();
  return header;
}

MiptexHeader ReadMiptexHeader(ReadStream& input) {
  std::uint8_t bytes[kMiptexHeaderSize];
  input.Read(bytes, sizeof bytes);
  ByteReader reader(bytes);
  return ReadMiptexHeader(reader);
}

std::vector<std::uint8_t> WriteMiptexHeader(const MiptexHeader& header) {
  ByteWriter writer;
  for (char c : header.name) writer.PutU8(static_cast<std::uint8_t>(c));
  writer.PutU32(header.width);
  writer.PutU32(header.height);
  for (std::uint32_t offset : header.mip_offsets) writer.PutU32(offset);
  return writer.Take();
}

std::uint32_t MiptexPixelSize(const MiptexHeader& header) {
  const std::uint32_t area = header.width * header.height;
  // Each level has a quarter of the pixels of the one before: 1 + 1/4 + 1/16 + 1/64 = 85/64. For
  // 16 x 16 that is 256 * 85 / 64 = 340, or 256 + 64 + 16 + 4.
  return area * 85u / 64u;
}

}  // namespace bldosrt
