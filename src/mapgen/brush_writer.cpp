#include "mapgen/brush_writer.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <numeric>

#include "mapgen/number_text.h"

namespace bldosrt {
namespace {

constexpr std::size_t kMaxNameLength = 255;
constexpr std::size_t kWholeBrushRead = 16 * 1024;
// Room for the text of a few brushes' worth of faces; always more than one face line and a brace.
constexpr std::size_t kBrushTextRoom = 8 * 1024;
static_assert(kBrushTextRoom > kFaceLineRoom + 16);

char* WriteText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// A point of a face line, "( x y z ) ", each coordinate written by `write`.
template <typename Number, typename Write>
char* WritePoint(char* out, Number x, Number y, Number z, Write write) {
  out = WriteText(out, "( ");
  out = write(out, x);
  *out++ = ' ';
  out = write(out, y);
  *out++ = ' ';
  out = write(out, z);
  return WriteText(out, " ) ");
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

// Lower-cases a texture name where it lies and gives the slot of its hash among the recently
// recorded names.
std::size_t LowerCaseName(std::uint8_t* text, std::size_t length) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < length; ++i) {
    std::uint8_t c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<std::uint8_t>(c - 'A' + 'a');
    text[i] = c;
    hash = (hash ^ c) * 16777619u;
  }
  return hash % std::tuple_size_v<decltype(MapWalk::recorded_textures)>;
}

// Upper-cases an animated texture's name ("+" and its frame first) where it lies, once it is
// recorded in lower case for the WAD. id's qbsp looks for the other frames of an animation by
// comparing the name case-sensitively with its upper-cased WAD names, so a lower-case name would
// get none of them; the ericw-tools take either.
void UpperCaseAnimatedName(std::uint8_t* text, std::size_t length) {
  if (length == 0 || text[0] != '+') return;
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<std::uint8_t>(text[i] - 'a' + 'A');
  }
}

// An empty name names no texture that the WAD could hold, so it is not recorded; the face is
// still written, without a name.
void RecordTexture(MapWalk& walk, std::string_view name, std::size_t slot) {
  if (name.empty()) return;
  std::string& recent = walk.recorded_textures[slot];
  if (recent == name) return;
  recent.assign(name);
  walk.used_textures.insert(recent);
}

// 1 or -1 for a normal's component that is exactly that, 0 for either zero, else kNotAxial.
constexpr int kNotAxial = 2;
int AxialComponent(double c) {
  if (c == 0.0) return 0;
  if (c == 1.0) return 1;
  return c == -1.0 ? -1 : kNotAxial;
}

// The nine coordinates that PlanePoints gives for a plane whose normal is an axis, one component
// 1 or -1 and the others zero, at a whole distance: the planes of boxes, most faces of a map.
// Every product and sum of those points is a small whole number, exact in binary64, so whole
// numbers give the same values, and their texts need none of the tests that a number of any
// value needs. False for any other plane, and when a coordinate would leave the 16 bits whose
// whole numbers the face text writes without decimals.
bool AxialPlanePoints(const Vector3& n, double d, std::array<int, 9>& points) {
  const int nx = AxialComponent(n.x);
  const int ny = AxialComponent(n.y);
  const int nz = AxialComponent(n.z);
  if (nx == kNotAxial || ny == kNotAxial || nz == kNotAxial || nx * nx + ny * ny + nz * nz != 1) return false;
  if (!(d >= -32768.0 && d <= 32767.0)) return false;
  const int whole = static_cast<int>(d);
  if (whole != d) return false;
  const int p0[3] = {nx * whole, ny * whole, nz * whole};
  // The direction in the plane that PlanePoints takes: 512 times an axis crossed with n.
  const int t[3] = {nz != 0 ? 0 : -ny * 512, nz != 0 ? -nz * 512 : nx * 512, nz != 0 ? ny * 512 : 0};
  const int p1[3] = {p0[0] + t[0], p0[1] + t[1], p0[2] + t[2]};
  const int p2[3] = {p0[0] + p1[1] * nz - p1[2] * ny, p0[1] + p1[2] * nx - p1[0] * nz,
                     p0[2] + p1[0] * ny - p1[1] * nx};
  points = {p0[0], p0[1], p0[2], p1[0], p1[1], p1[2], p2[0], p2[1], p2[2]};
  for (const int coordinate : points) {
    if (coordinate < -32768 || coordinate > 32767) return false;
  }
  return true;
}

// The three points of a face line: the planes of boxes the quick way.
char* WritePlanePoints(char* out, const Vector3& normal, double distance) {
  std::array<int, 9> whole;
  if (!AxialPlanePoints(normal, distance, whole)) {
    const auto write = [](char* at, double x) { return WriteFaceNumber(at, x); };
    for (const Vector3& point : PlanePoints(normal, distance)) out = WritePoint(out, point.x, point.y, point.z, write);
    return out;
  }
  const auto write = [](char* at, int x) { return number_text_internal::WriteWhole(at, x); };
  for (std::size_t i = 0; i < whole.size(); i += 3) out = WritePoint(out, whole[i], whole[i + 1], whole[i + 2], write);
  return out;
}

}  // namespace

char* WriteFaceLine(char* out, const FaceRecord& face, std::string_view texture, const TransformChain& chain) {
  Vector3 normal = face.normal;
  double distance = face.distance;
  TransformPlane(chain, normal, distance);
  out = WriteText(out, "  ");
  out = WritePlanePoints(out, normal, distance);
  // A face line is written whole: only an over-long texture name takes it past 255 characters,
  // and cutting it would lose the texture numbers and the line end.
  out = WriteText(out, texture);
  for (const double number : {face.x_offset, face.y_offset, face.rotation, face.x_scale, face.y_scale}) {
    *out++ = ' ';
    out = WriteFaceNumber(out, number);
  }
  return WriteText(out, "\r\n");
}

void WriteBrush(MapWalk& walk, OutStream* brush_out, const TransformChain& chain) {
  const std::size_t face_bytes = ReadFaceTable(walk);
  if (brush_out == nullptr) {
    walk.Skip(face_bytes);
    return;
  }
  // A brush's records and names are read in one piece; only a brush larger than any the editor
  // makes is read face by face, so the buffer stays small whatever the map claims.
  const bool whole_brush = face_bytes <= kWholeBrushRead;
  walk.face_bytes.resize(whole_brush ? face_bytes : kFaceRecordSize + kMaxNameLength);
  if (whole_brush) walk.ReadBytes(walk.face_bytes.data(), face_bytes);
  // The brush's text is gathered in the line buffer and written in pieces of several lines. The
  // text of copies counts against the run's budget as it is written, so a copy goes out line by
  // line, as ever: a run stopped by the budget leaves the same text behind.
  walk.line.resize(kBrushTextRoom);
  char* const text = walk.line.data();
  const bool line_by_line = walk.Copying();
  char* end = text;
  const auto flush = [&] {
    brush_out->Write(text, static_cast<std::size_t>(end - text));
    end = text;
  };
  end = WriteText(end, " {\r\n");
  if (line_by_line) flush();
  std::uint8_t* bytes = walk.face_bytes.data();
  for (const std::uint8_t name_length : walk.name_lengths) {
    if (!whole_brush) {
      bytes = walk.face_bytes.data();
      walk.ReadBytes(bytes, kFaceRecordSize + name_length);
    }
    const FaceRecord face = DecodeFaceRecord(std::span<const std::uint8_t, kFaceRecordSize>(bytes, kFaceRecordSize));
    const std::size_t slot = LowerCaseName(bytes + kFaceRecordSize, name_length);
    const std::string_view name(reinterpret_cast<const char*>(bytes + kFaceRecordSize), name_length);
    RecordTexture(walk, name, slot);
    UpperCaseAnimatedName(bytes + kFaceRecordSize, name_length);
    if (static_cast<std::size_t>(text + kBrushTextRoom - end) < kFaceLineRoom) flush();
    end = WriteFaceLine(end, face, name, chain);
    if (line_by_line) flush();
    bytes += kFaceRecordSize + name_length;
  }
  end = WriteText(end, " }\r\n");
  flush();
}

}  // namespace bldosrt
