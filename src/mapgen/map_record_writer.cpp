/*
 * Serialises a tree of map records into the editor's binary form, appending the fields to one
 * ByteWriter in file order. The head comes first, then the world; PutRecord and PutRecordList call
 * each other to descend through children. Counts and lengths go out before the data they describe,
 * and one too large for its field throws.
 */
#include "mapgen/map_record_writer.h"

namespace bldosrt {
namespace {

// 65,535 passes and 65,536 throws; the bare cast would turn the latter into 0 and the reader would
// lose its place.
std::uint16_t Fits16(std::size_t size, const std::string& what) {
  if (size > 0xffff) throw MapRecordLimitError(what + " (" + std::to_string(size) + ") is over 65,535");
  return static_cast<std::uint16_t>(size);
}

}  // namespace

void PutMapHead(ByteWriter& writer, std::string_view name, std::uint8_t skip_flag, std::int32_t header_length) {
  // Padding is measured from here, so the writer may already hold data: a header_length of 20 adds
  // 7 zeros after the 13 fixed bytes.
  const std::size_t start = writer.Size();
  writer.PutI32(header_length);      // 0: HeaderLength
  writer.PutChars(name, kMapNameSize);  // 4: the map name
  writer.PutU8(skip_flag);           // 12: SkipFlag
  while (writer.Size() - start < static_cast<std::size_t>(header_length)) writer.PutU8(0);
}

void PutKeyBlock(ByteWriter& writer, std::string_view text) {
  writer.PutU16(Fits16(text.size(), "a key block's length"));
  writer.PutText(text);
}

void PutFaceRecord(ByteWriter& writer, const FaceRecord& face) {
  writer.PutF64(face.normal.x);  // 0
  writer.PutF64(face.normal.y);  // 8
  writer.PutF64(face.normal.z);  // 16
  writer.PutF64(face.distance);  // 24
  writer.PutF64(face.x_offset);  // 32
  writer.PutF64(face.y_offset);  // 40
  writer.PutF64(face.rotation);  // 48
  writer.PutF64(face.x_scale);   // 56
  writer.PutF64(face.y_scale);   // 64
}

void PutBrushRecord(ByteWriter& writer, std::span<const BrushFace> faces) {
  writer.PutU16(Fits16(faces.size(), "a brush's face count"));
  for (const BrushFace& face : faces) {
    if (face.texture.size() > 0xff) throw MapRecordLimitError("the texture name " + face.texture + " is over 255 characters");
    writer.PutU8(static_cast<std::uint8_t>(face.texture.size()));
  }
  for (const BrushFace& face : faces) {
    PutFaceRecord(writer, face.record);
    writer.PutText(face.texture);
  }
}

void PutRecord(ByteWriter& writer, const MapRecordNode& record) {
  // Only the members that belong to the kind are written; faces on a group, say, are dropped
  // silently.
  switch (record.kind) {
    case MapRecordKind::kPointEntity:
    case MapRecordKind::kDuplicator:
      PutKeyBlock(writer, record.keys);
      break;
    case MapRecordKind::kBrushEntity:
    case MapRecordKind::kGroup:
      PutKeyBlock(writer, record.keys);
      PutRecordList(writer, record.children);
      break;
    case MapRecordKind::kBrush:
      PutBrushRecord(writer, record.faces);
      break;
  }
}

void PutRecordList(ByteWriter& writer, std::span<const MapRecordNode> records) {
  writer.PutU16(Fits16(records.size(), "a record list's count"));
  for (const MapRecordNode& record : records) writer.PutU8(static_cast<std::uint8_t>(record.kind));
  for (const MapRecordNode& record : records) PutRecord(writer, record);
}

std::vector<std::uint8_t> WriteMapEntryData(std::string_view name, const MapRecordNode& world) {
  ByteWriter writer;
  PutMapHead(writer, name);
  // The world's kind must be set to kBrushEntity: the default, kPointEntity, would write its keys
  // without the child list that the reader expects.
  PutRecord(writer, world);
  return writer.Take();
}

}  // namespace bldosrt
