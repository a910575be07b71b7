#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "mapgen/geometry.h"
#include "platform/byte_cursor.h"
#include "support/package_builder.h"

namespace bldosrt::test {

// The editor's binary map form, built from a tree that reads like the map it describes:
//
//   const MapRecord world = BrushEntity(Keys({"classname=worldspawn"}), {
//       Brush({Face{{0, 0, 1}, 64, "floor"}}),
//       PointEntity(Keys({"classname=light", "origin=0 0 48"})),
//   });
//   PackageBuilder().Add("castle", EntryType::kMap, MapEntryData("castle", world));

// One face of a Brush record: the plane n . p = d, the texture name and the texture numbers.
struct Face {
  Vector3 normal;
  double distance = 0;
  std::string texture;
  double x_offset = 0;
  double y_offset = 0;
  double rotation = 0;
  double x_scale = 1;
  double y_scale = 1;
};

// A record of a RecordList, with what its kind holds.
struct MapRecord {
  std::uint8_t kind = 0;            // MapRecordKind code; any byte, for damaged maps
  std::string keys;                 // KeyBlock text: entities, groups, duplicators
  std::vector<MapRecord> children;  // brush entities and groups
  std::vector<Face> faces;          // brushes
  Bytes layout;                     // a record of an invalid kind: its bytes as they stand
};

// Key lines joined by CR LF, as the editor writes them.
std::string Keys(std::initializer_list<std::string_view> lines);

MapRecord PointEntity(std::string keys);
MapRecord BrushEntity(std::string keys, std::vector<MapRecord> children = {});
MapRecord Brush(std::vector<Face> faces);
MapRecord Group(std::vector<MapRecord> children, std::string keys = "");
MapRecord Duplicator(std::string keys);
// A record with a kind byte above 4, followed in the list by the given bytes.
MapRecord InvalidRecord(std::uint8_t kind, Bytes layout = {});

// An axis-aligned box of six faces, all with the same texture: +x, -x, +y, -y, +z, -z.
MapRecord BoxBrush(const Vector3& min, const Vector3& max, std::string texture);

// The fields of the binary form, in file order.
void PutKeyBlock(ByteWriter& writer, std::string_view text);
void PutFaceRecord(ByteWriter& writer, const Face& face);
// A record's layout, without its kind byte (the list holds the kind bytes).
void PutRecord(ByteWriter& writer, const MapRecord& record);
// Count, kind bytes, then the records.
void PutRecordList(ByteWriter& writer, const std::vector<MapRecord>& records);

// The map body: the world, a BrushEntity record without its kind byte.
Bytes MapBody(const MapRecord& world);
// A whole map entry's data: HeaderLength, the name, the SkipFlag (MapHead), then the world.
Bytes MapEntryData(std::string_view name, const MapRecord& world, std::int32_t header_length = 16);
// A map entry whose world (classname worldspawn) is one 64-unit box of `texture`.
Bytes BoxMapEntryData(std::string_view name, std::string texture);

// Writes a package that holds the map entry between two file definitions, so that a reader that
// ran past the entry's end would meet their bytes, and gives the map entry's directory record.
// Their bytes read as map records holding kStrayMarker, which thus never shows in a written map.
PackageEntry WriteMapPackage(const std::string& host_path, const Bytes& entry_data);
inline constexpr std::string_view kStrayMarker = "stray_record_of_a_neighbouring_entry";

}  // namespace bldosrt::test
