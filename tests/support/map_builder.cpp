/*
 * Turns a tree of MapRecord values into the bytes of a map entry. The small constructors only fill
 * in records; PutRecord later chooses a layout by the kind byte. PutRecord and PutRecordList call
 * each other down the tree, and a brush's faces pass through PutBrush to the program's own record
 * writer. MapEntryData puts a head before the body, and WriteMapPackage places such data in a
 * package on disk.
 */
#include "support/map_builder.h"

#include <span>
#include <stdexcept>
#include <utility>

#include "mapgen/map_format.h"
#include "mapgen/map_record_writer.h"

namespace bldosrt::test {
namespace {

MapRecord Record(MapRecordKind kind) {
  MapRecord record;
  record.kind = static_cast<std::uint8_t>(kind);
  return record;
}

// The fields are matched by position and six of them are plain numbers, so a change of order in
// either struct could swap values without a compiler error. The texture name travels beside the
// record, in BrushFace.
FaceRecord FaceRecordOf(const Face& face) {
  return FaceRecord{face.normal, face.distance, face.x_offset, face.y_offset, face.rotation, face.x_scale, face.y_scale};
}

// Sizes up to 65,535 pass; the cast would turn 65,536 into 0, and a full list would read as empty.
std::uint16_t Checked16(std::size_t size, const char* what) {
  if (size > 0xffff) throw std::length_error(std::string(what) + " does not fit 16 bits");
  return static_cast<std::uint16_t>(size);
}

Face AxisFace(Vector3 normal, double distance, const std::string& texture) {
  Face face;
  face.normal = normal;
  face.distance = distance;
  face.texture = texture;
  return face;
}

void PutBrush(ByteWriter& writer, const std::vector<Face>& faces) {
  std::vector<BrushFace> brush;
  for (const Face& face : faces) brush.push_back(BrushFace{FaceRecordOf(face), face.texture});
  PutBrushRecord(writer, brush);
}

}  // namespace

// An empty first line leaves no trace, since the separator goes in only once there is text.
std::string Keys(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (const std::string_view line : lines) {
    if (!text.empty()) text += "\r\n";
    text += line;
  }
  return text;
}

MapRecord PointEntity(std::string keys) {
  MapRecord record = Record(MapRecordKind::kPointEntity);
  record.keys = std::move(keys);
  return record;
}

MapRecord BrushEntity(std::string keys, std::vector<MapRecord> children) {
  MapRecord record = Record(MapRecordKind::kBrushEntity);
  record.keys = std::move(keys);
  record.children = std::move(children);
  return record;
}

MapRecord Brush(std::vector<Face> faces) {
  MapRecord record = Record(MapRecordKind::kBrush);
  record.faces = std::move(faces);
  return record;
}

MapRecord Group(std::vector<MapRecord> children, std::string keys) {
  MapRecord record = Record(MapRecordKind::kGroup);
  record.keys = std::move(keys);
  record.children = std::move(children);
  return record;
}

MapRecord Duplicator(std::string keys) {
  MapRecord record = Record(MapRecordKind::kDuplicator);
  record.keys = std::move(keys);
  return record;
}

// The layout counts only for a kind that PutRecord does not know; with a valid kind byte it is
// ignored.
MapRecord InvalidRecord(std::uint8_t kind, Bytes layout) {
  MapRecord record;
  record.kind = kind;
  record.layout = std::move(layout);
  return record;
}

// A lower side has its distance negated along with its normal: min.x = 8 gives the normal (-1, 0,
// 0) and distance -8, which is the plane x = 8 facing outwards.
MapRecord BoxBrush(const Vector3& min, const Vector3& max, std::string texture) {
  return Brush({AxisFace({1, 0, 0}, max.x, texture), AxisFace({-1, 0, 0}, -min.x, texture),
                AxisFace({0, 1, 0}, max.y, texture), AxisFace({0, -1, 0}, -min.y, texture),
                AxisFace({0, 0, 1}, max.z, texture), AxisFace({0, 0, -1}, -min.z, texture)});
}

void PutKeyBlock(ByteWriter& writer, std::string_view text) { bldosrt::PutKeyBlock(writer, text); }

void PutFaceRecord(ByteWriter& writer, const Face& face) { bldosrt::PutFaceRecord(writer, FaceRecordOf(face)); }

void PutRecord(ByteWriter& writer, const MapRecord& record) {
  switch (record.kind) {
    case static_cast<std::uint8_t>(MapRecordKind::kPointEntity):
    case static_cast<std::uint8_t>(MapRecordKind::kDuplicator):
      test::PutKeyBlock(writer, record.keys);
      break;
    case static_cast<std::uint8_t>(MapRecordKind::kBrushEntity):
    case static_cast<std::uint8_t>(MapRecordKind::kGroup):
      test::PutKeyBlock(writer, record.keys);
      PutRecordList(writer, record.children);
      break;
    case static_cast<std::uint8_t>(MapRecordKind::kBrush):
      PutBrush(writer, record.faces);
      break;
    default:
      writer.PutBytes(record.layout);
      break;
  }
}

// All kind bytes stand before the first layout, hence two passes in the same order: a point entity
// and a brush give the count 2, two kind bytes, the entity's key block, then the brush.
void PutRecordList(ByteWriter& writer, const std::vector<MapRecord>& records) {
  writer.PutU16(Checked16(records.size(), "record count"));
  for (const MapRecord& record : records) writer.PutU8(record.kind);
  for (const MapRecord& record : records) PutRecord(writer, record);
}

Bytes MapBody(const MapRecord& world) {
  ByteWriter writer;
  PutRecord(writer, world);
  return writer.Take();
}

// A header length of 8 cuts the head to 8 bytes, so the body starts at byte 8. A length below 4,
// or beyond the end of the head, leaves the head as MapHead made it.
Bytes MapEntryData(std::string_view name, const MapRecord& world, std::int32_t header_length) {
  Bytes data = MapHead(name, 0, header_length);
  // A header shorter than the name field holds only its beginning; the body starts at H.
  if (header_length >= 4 && data.size() > static_cast<std::size_t>(header_length)) data.resize(header_length);
  const Bytes body = MapBody(world);
  data.insert(data.end(), body.begin(), body.end());
  return data;
}

Bytes BoxMapEntryData(std::string_view name, std::string texture) {
  const MapRecord world =
      BrushEntity(Keys({"classname=worldspawn"}), {BoxBrush({0, 0, 0}, {64, 64, 64}, std::move(texture))});
  return MapEntryData(name, world);
}

PackageEntry WriteMapPackage(const std::string& host_path, const Bytes& entry_data) {
  // Bytes that read as map records: a list of one point entity, then a brush.
  ByteWriter stray;
  const std::string marker(kStrayMarker);
  PutRecordList(stray, {PointEntity("classname=" + marker), BoxBrush({0, 0, 0}, {8, 8, 8}, marker)});
  const Bytes bytes = PackageBuilder()
                          .Add("before", EntryType::kFileDef, stray.Bytes())
                          .Add("map", EntryType::kMap, entry_data)
                          .Add("after", EntryType::kFileDef, stray.Bytes())
                          .Build();
  WriteFile(host_path, bytes);
  const PackageHeader header = ReadPackageHeader(bytes);
  // The map was added second, so its record lies one record past the directory's start. It is read
  // back from the bytes because Build assigns the offset and size.
  const std::span<const std::uint8_t> record(bytes.data() + header.directory_offset + kPackageEntrySize,
                                             kPackageEntrySize);
  return ReadPackageEntry(record);
}

}  // namespace bldosrt::test
