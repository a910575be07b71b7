#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "mapgen/map_format.h"
#include "platform/byte_cursor.h"

namespace bldosrt {

// The map name field of a map or BSP entry's head, and the smallest HeaderLength that holds the
// name and the SkipFlag.
inline constexpr std::size_t kMapNameSize = 8;
inline constexpr std::int32_t kMapHeadLength = static_cast<std::int32_t>(kHeaderLengthSize + kMapNameSize + 1);

// A map that the binary form cannot hold: a key block, a list or a brush past 65,535, a texture
// name past 255 characters.
struct MapRecordLimitError : std::length_error {
  using std::length_error::length_error;
};

// One face of a Brush record: its plane and texture numbers, and its texture name.
struct BrushFace {
  FaceRecord record;
  std::string texture;
};

// A record of the map tree: an entity (its key lines, and for a brush entity its children), a
// brush (its faces) or a group (key block and children).
struct MapRecordNode {
  MapRecordKind kind = MapRecordKind::kPointEntity;
  std::string keys;                     // KeyBlock text: key=value lines separated by CR LF
  std::vector<MapRecordNode> children;  // brush entities and groups
  std::vector<BrushFace> faces;         // brushes
};

// The head shared by map and BSP entries: HeaderLength, the name in 8 characters (0-filled), the
// SkipFlag, then 0 bytes up to `header_length` (at least kMapHeadLength).
void PutMapHead(ByteWriter& writer, std::string_view name, std::uint8_t skip_flag = 0,
                std::int32_t header_length = kMapHeadLength);

// The fields of the binary form in file order, the mirror of the map reader.
void PutKeyBlock(ByteWriter& writer, std::string_view text);
void PutFaceRecord(ByteWriter& writer, const FaceRecord& face);
// Face count, each name's length, then each face's record followed by its name.
void PutBrushRecord(ByteWriter& writer, std::span<const BrushFace> faces);
// A record's layout, without its kind byte (the list holds the kind bytes).
void PutRecord(ByteWriter& writer, const MapRecordNode& record);
// Count, kind bytes, then the records.
void PutRecordList(ByteWriter& writer, std::span<const MapRecordNode> records);

// A whole map entry's data: the head, then the world (a BrushEntity record without its kind
// byte). Throws MapRecordLimitError.
std::vector<std::uint8_t> WriteMapEntryData(std::string_view name, const MapRecordNode& world);

}  // namespace bldosrt
