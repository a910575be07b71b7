#include "mapgen/brush_writer.h"

#include <array>
#include <cstdint>
#include <numeric>

#include "install/names.h"
#include "mapgen/number_text.h"
#include "platform/byte_cursor.h"

namespace bldosrt {
namespace {

void AppendPoint(std::string& line, const Vector3& point) {
  line += "( ";
  line += FormatFaceNumber(point.x);
  line += ' ';
  line += FormatFaceNumber(point.y);
  line += ' ';
  line += FormatFaceNumber(point.z);
  line += " ) ";
}

void AppendNumber(std::string& line, double number) {
  line += ' ';
  line += FormatFaceNumber(number);
}

// Reads the face count and the name lengths into walk.name_lengths; gives the number of bytes
// that the faces' records and names take after them.
std::size_t ReadFaceTable(MapWalk& walk) {
  const std::uint16_t face_count = walk.ReadU16();
  walk.Require(face_count);
  walk.name_lengths.resize(face_count);
  walk.ReadBytes(walk.name_lengths.data(), face_count);
  const std::size_t name_bytes = std::accumulate(walk.name_lengths.begin(), walk.name_lengths.end(), std::size_t{0});
  const std::size_t face_bytes = face_count * kFaceRecordSize + name_bytes;
  walk.Require(face_bytes);
  return face_bytes;
}

FaceRecord ReadFace(MapWalk& walk) {
  std::array<std::uint8_t, kFaceRecordSize> bytes;
  walk.ReadBytes(bytes.data(), bytes.size());
  ByteReader reader(bytes);
  return ReadFaceRecord(reader);
}

// An empty name names no texture that the WAD could hold, so it is not recorded; the face is
// still written, without a name.
void RecordTexture(UsedTextures& used, const std::string& name) {
  if (!name.empty()) used.insert(name);
}

}  // namespace

void AppendFaceLine(std::string& line, const FaceRecord& face, std::string_view texture, const TransformChain& chain) {
  Vector3 normal = face.normal;
  double distance = face.distance;
  TransformPlane(chain, normal, distance);
  line += "  ";
  for (const Vector3& point : PlanePoints(normal, distance)) AppendPoint(line, point);
  // A face line is written whole: only an over-long texture name takes it past 255 characters,
  // and cutting it would lose the texture numbers and the line end.
  line += texture;
  for (const double number : {face.x_offset, face.y_offset, face.rotation, face.x_scale, face.y_scale}) {
    AppendNumber(line, number);
  }
  line += "\r\n";
}

void WriteBrush(MapWalk& walk, OutStream* brush_out, const TransformChain& chain) {
  const std::size_t face_bytes = ReadFaceTable(walk);
  if (brush_out == nullptr) {
    walk.Skip(face_bytes);
    return;
  }
  brush_out->Write(" {\r\n");
  for (const std::uint8_t name_length : walk.name_lengths) {
    const FaceRecord face = ReadFace(walk);
    walk.ReadText(walk.texture_name, name_length);
    LowerCaseAscii(walk.texture_name);
    RecordTexture(walk.used_textures, walk.texture_name);
    walk.line.clear();
    AppendFaceLine(walk.line, face, walk.texture_name, chain);
    brush_out->Write(walk.line);
  }
  brush_out->Write(" }\r\n");
}

}  // namespace bldosrt
