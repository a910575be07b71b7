/*
 * Turns the 72 bytes of a stored face into a FaceRecord, whether they come from a ByteReader or
 * are decoded where they lie; both ways end in one set of field offsets.
 */
#include "mapgen/map_format.h"

#include <array>
#include <bit>

namespace bldosrt {
namespace {

// Keeps the stored bits as they are, so infinities and NaNs reach the FaceRecord unchecked.
double DecodeF64(const std::uint8_t* field) { return std::bit_cast<double>(DecodeU64(field)); }

}  // namespace

FaceRecord ReadFaceRecord(ByteReader& reader) {
  std::array<std::uint8_t, kFaceRecordSize> bytes;
  reader.ReadBytes(bytes.data(), bytes.size());
  return DecodeFaceRecord(bytes);
}

FaceRecord DecodeFaceRecord(std::span<const std::uint8_t, kFaceRecordSize> bytes) {
  const std::uint8_t* const field = bytes.data();
  FaceRecord face;
  face.normal.x = DecodeF64(field + 0);
  face.normal.y = DecodeF64(field + 8);
  face.normal.z = DecodeF64(field + 16);
  face.distance = DecodeF64(field + 24);
  face.x_offset = DecodeF64(field + 32);
  face.y_offset = DecodeF64(field + 40);
  face.rotation = DecodeF64(field + 48);
  face.x_scale = DecodeF64(field + 56);
  face.y_scale = DecodeF64(field + 64);
  return face;
}

}  // namespace bldosrt
