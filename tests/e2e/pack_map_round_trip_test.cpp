// A mapper's .map sources packed by bldosrt-pack and written again by the real bldosrt: the same
// entities with the same keys, the same brushes with the same planes and texture numbers, and on
// every exact Valve 220 face the same texture coordinates.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include "e2e/pack_fixture.h"
#include "install/names.h"
#include "mapgen/geometry.h"
#include "mapgen/number_text.h"
#include "support/face_texture.h"
#include "support/map_text.h"

namespace bldosrt::test {
namespace {

// The keys that the packer leaves out: the world's wad (the run writes its own), mapversion, and
// those only an editor reads.
std::vector<std::pair<std::string, std::string>> PlayedKeys(const TextEntity& entity, bool world) {
  std::vector<std::pair<std::string, std::string>> keys;
  for (const auto& [key, value] : entity.keys) {
    if ((world && key == "wad") || key == "mapversion" || key.starts_with("_tb_")) continue;
    keys.emplace_back(key, value);
  }
  return keys;
}

FacePlane PlaneOf(const TextFace& face) { return PlaneOfPoints(face.points[0], face.points[1], face.points[2]); }

// The plane that the run-time's face line gives for a plane: its three points, formatted as
// the run formats them, read back as a compiler reads them.
FacePlane AsWritten(const FacePlane& plane) {
  const std::array<Vector3, 3> points = PlanePoints(plane.normal, plane.distance);
  std::array<Vector3, 3> read;
  for (std::size_t i = 0; i < 3; ++i) {
    read[i] = {std::stod(FormatFaceNumber(points[i].x)), std::stod(FormatFaceNumber(points[i].y)),
               std::stod(FormatFaceNumber(points[i].z))};
  }
  return PlaneOfPoints(read[0], read[1], read[2]);
}

double Distance(const Vector3& a, const Vector3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// What the comparison of one map found.
struct Compared {
  int faces = 0;
  int exact_valve_faces = 0;  // whose texture coordinates matched on every corner
  int other_valve_faces = 0;  // those that did not: the sheared ones
};

// The run writes a texture name in lower case, an animated one ("+0lava") in upper case, which
// id's qbsp needs to find its further frames.
std::string WrittenTextureName(const std::string& source) {
  std::string name = LowerCased(source);
  if (name.starts_with('+')) {
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

void CompareFace(const TextFace& source, const TextFace& written, const std::vector<FacePlane>& written_planes,
                 std::size_t index, Compared& compared) {
  const FacePlane expected = AsWritten(PlaneOf(source));
  const FacePlane got = PlaneOf(written);
  EXPECT_LT(Distance(expected.normal, got.normal), 1e-9);
  EXPECT_NEAR(expected.distance, got.distance, 1e-5);
  EXPECT_EQ(written.texture, WrittenTextureName(source.texture));
  ++compared.faces;
  const StandardNumbers numbers{written.x_offset, written.y_offset, written.rotation, written.x_scale, written.y_scale};
  if (!source.valve) {
    EXPECT_NEAR(written.x_offset, source.x_offset, 1e-5);
    EXPECT_NEAR(written.y_offset, source.y_offset, 1e-5);
    EXPECT_NEAR(written.rotation, source.rotation, 1e-5);
    EXPECT_NEAR(written.x_scale, source.x_scale, 1e-5);
    EXPECT_NEAR(written.y_scale, source.y_scale, 1e-5);
    return;
  }
  bool same = true;
  for (const Vector3& corner : FaceCorners(written_planes, index)) {
    const TexturePoint standard = StandardTexturePoint(got.normal, numbers, corner);
    const TexturePoint valve = ValveTexturePoint(source.u_axis, source.u_offset, source.v_axis, source.v_offset,
                                                 source.x_scale, source.y_scale, corner);
    same = same && std::abs(standard.s - valve.s) < 1e-3 && std::abs(standard.t - valve.t) < 1e-3;
  }
  ++(same ? compared.exact_valve_faces : compared.other_valve_faces);
}

void CompareMaps(const std::string& source_text, const std::string& written_text, Compared& compared) {
  const std::vector<TextEntity> source = ParseMapText(source_text);
  const std::vector<TextEntity> written = ParseMapText(written_text);
  EXPECT_EQ(written.size(), source.size());
  for (std::size_t e = 0; e < std::min(source.size(), written.size()); ++e) {
    SCOPED_TRACE("entity " + std::to_string(e));
    std::vector<std::pair<std::string, std::string>> written_keys = PlayedKeys(written[e], e == 0);
    EXPECT_EQ(written_keys, PlayedKeys(source[e], e == 0));
    if (e == 0) {
      const auto wad = std::find_if(written[e].keys.begin(), written[e].keys.end(),
                                    [](const auto& key) { return key.first == "wad"; });
      ASSERT_NE(wad, written[e].keys.end());
      EXPECT_EQ(wad->second, "gfx/Brimlock.wad");
    }
    ASSERT_EQ(written[e].brushes.size(), source[e].brushes.size());
    for (std::size_t b = 0; b < source[e].brushes.size(); ++b) {
      SCOPED_TRACE("brush " + std::to_string(b));
      const std::vector<TextFace>& faces = source[e].brushes[b].faces;
      const std::vector<TextFace>& written_faces = written[e].brushes[b].faces;
      ASSERT_EQ(written_faces.size(), faces.size());
      std::vector<FacePlane> planes;
      for (const TextFace& face : written_faces) planes.push_back(PlaneOf(face));
      for (std::size_t f = 0; f < faces.size(); ++f) {
        SCOPED_TRACE("face " + std::to_string(f));
        CompareFace(faces[f], written_faces[f], planes, f, compared);
      }
    }
  }
}

struct MapCase {
  const char* name;        // the map and the package
  const char* fixture;     // the source below tests/fixtures
  const char* wad;         // the WAD below tests/fixtures, where the map's wad key finds it
  const char* wad_place;   // where the map's wad key looks for it, from src/
  int approximated;        // faces with sheared Valve axes: pack/rooms_valve.map has 18 by its making
                           // (every fifth face of the axis-aligned ones leans its u axis towards v)
};

void PrintTo(const MapCase& c, std::ostream* out) { *out << c.name; }

class PackMapRoundTrip : public PackRoundTrip, public ::testing::WithParamInterface<MapCase> {};

TEST_P(PackMapRoundTrip, TheRunWritesTheMapBackAsTheSourceHadIt) {
  const MapCase& c = GetParam();
  CopyFixture(c.fixture, std::string("src/") + c.name + ".map");
  CopyFixture(c.wad, std::string("src/") + c.wad_place);
  const ProgramResult packed = Pack({std::string(c.name) + ".blx", std::string("src/") + c.name + ".map"});
  ASSERT_EQ(packed.exit_code, 0) << packed.output;
  const std::string line = std::string("bldosrt-pack: src/") + c.name + ".map: " + std::to_string(c.approximated) +
                           (c.approximated == 1 ? " face" : " faces") + " with sheared Valve 220 texture axes approximated";
  EXPECT_EQ(packed.output.find(line) != std::string::npos, c.approximated > 0) << packed.output;
  Play(c.name);
  const std::string source = ReadText(installation_.At(std::string("src/") + c.name + ".map"));
  const std::string written = ReadText(Work(std::string("maps/") + c.name + ".map"));
  Compared compared;
  CompareMaps(source, written, compared);
  EXPECT_GT(compared.faces, 0);
  EXPECT_EQ(compared.other_valve_faces, c.approximated);
  const bool valve = source.find("\"mapversion\" \"220\"") != std::string::npos;
  EXPECT_EQ(compared.exact_valve_faces > 0, valve);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, PackMapRoundTrip,
    ::testing::Values(MapCase{"rooms", "pack/rooms.map", "librequake/lq_dev.wad", "../wads/lq_dev.wad", 0},
                      MapCase{"roomsv", "pack/rooms_valve.map", "librequake/lq_dev.wad", "../wads/lq_dev.wad", 18},
                      MapCase{"closed", "rooms_standard.map", "box.wad", "box.wad", 0},
                      // One face sheared, as the fixture's readme says; a wall at 45 degrees.
                      MapCase{"closedv", "rooms_valve.map", "box.wad", "box.wad", 1},
                      MapCase{"slope", "librequake/slope.map", "librequake/lq_dev.wad",
                              "../../../../texture-wads/lq_dev.wad", 12},
                      MapCase{"b_explob", "librequake/b_explob.map", "librequake/lq_health_ammo.wad",
                              "../../../../texture-wads/lq_health_ammo.wad", 0}),
    [](const ::testing::TestParamInfo<MapCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bldosrt::test
