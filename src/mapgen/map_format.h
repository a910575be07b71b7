#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "mapgen/geometry.h"
#include "platform/byte_cursor.h"

namespace bldosrt {

// The kind byte of a record in a RecordList of the editor's binary map form. Codes above
// kDuplicator are invalid.
enum class MapRecordKind : std::uint8_t {
  kPointEntity = 0,  // KeyBlock
  kBrushEntity = 1,  // KeyBlock, then RecordList (its children)
  kBrush = 2,        // face count, name lengths, FaceRecords and names
  kGroup = 3,        // KeyBlock (read and not written), then RecordList
  kDuplicator = 4,   // KeyBlock holding its parameters
};
inline constexpr std::uint8_t kMaxMapRecordKind = 4;

// Sizes of the fixed fields of the binary form.
inline constexpr std::size_t kHeaderLengthSize = 4;  // HeaderLength, signed 32-bit
inline constexpr std::size_t kLengthFieldSize = 2;   // KeyBlock length, RecordList count, face count
inline constexpr std::size_t kFaceRecordSize = 72;

// One face of a Brush record: nine binary64 numbers.
struct FaceRecord {
  Vector3 normal;       // 0, 8, 16: the points p of the plane satisfy normal . p = distance
  double distance = 0;  // 24
  double x_offset = 0;  // 32: the texture numbers are written as stored
  double y_offset = 0;  // 40
  double rotation = 0;  // 48
  double x_scale = 0;   // 56
  double y_scale = 0;   // 64

  friend bool operator==(const FaceRecord&, const FaceRecord&) = default;
};
static_assert(kFaceRecordSize == 9 * sizeof(double));

FaceRecord ReadFaceRecord(ByteReader& reader);
// The same fields decoded from the record's 72 bytes where they lie.
FaceRecord DecodeFaceRecord(std::span<const std::uint8_t, kFaceRecordSize> bytes);

}  // namespace bldosrt
