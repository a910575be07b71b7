// .map sources read, turned into the editor's map records, written by the run-time's map writer
// and read again: the same entities with the same keys, the same brushes with the same planes,
// and the texture numbers (reduced, for Valve faces) as the face numbers write them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "install/names.h"
#include "mapgen/map_writer_fixture.h"
#include "pack/map_source.h"
#include "pack/valve_reduction.h"

namespace bldosrt {
namespace {

std::string KeyText(const SourceEntity& entity) {
  std::string text;
  for (const auto& [key, value] : entity.keys) text += key + "=" + value + "\r\n";
  return text;
}

std::vector<test::MapRecord> BrushRecords(const SourceEntity& entity) {
  std::vector<test::MapRecord> brushes;
  for (const SourceBrush& brush : entity.brushes) {
    std::vector<test::Face> faces;
    for (const SourceFace& f : brush.faces) {
      faces.push_back({f.normal, f.distance, f.texture, f.x_offset, f.y_offset, f.rotation, f.x_scale, f.y_scale});
    }
    brushes.push_back(test::Brush(faces));
  }
  return brushes;
}

// The world with its brushes, then every other entity in file order.
test::MapRecord WorldOf(const SourceMap& map) {
  std::vector<test::MapRecord> children = BrushRecords(map.entities.front());
  for (std::size_t i = 1; i < map.entities.size(); ++i) {
    const SourceEntity& entity = map.entities[i];
    children.push_back(entity.brushes.empty() ? test::PointEntity(KeyText(entity))
                                              : test::BrushEntity(KeyText(entity), BrushRecords(entity)));
  }
  return test::BrushEntity(KeyText(map.entities.front()), children);
}

void ExpectSameFaces(const SourceBrush& source, const SourceBrush& written) {
  ASSERT_EQ(written.faces.size(), source.faces.size());
  for (std::size_t i = 0; i < source.faces.size(); ++i) {
    const SourceFace& a = source.faces[i];
    const SourceFace& b = written.faces[i];
    SCOPED_TRACE("face of line " + std::to_string(a.line));
    // The written points carry 5 decimals, 512 units and more apart: the plane they give is the
    // source's plane after that formatting, and the source's own within a few hundred-millionths.
    const Vector3 formatted = CompiledFaceNormal(a.normal, a.distance);
    EXPECT_NEAR(b.normal.x, formatted.x, 1e-9);
    EXPECT_NEAR(b.normal.y, formatted.y, 1e-9);
    EXPECT_NEAR(b.normal.z, formatted.z, 1e-9);
    EXPECT_NEAR(b.normal.x, a.normal.x, 1e-7);
    EXPECT_NEAR(b.normal.y, a.normal.y, 1e-7);
    EXPECT_NEAR(b.normal.z, a.normal.z, 1e-7);
    EXPECT_NEAR(b.distance, a.distance, 1e-5);
    EXPECT_TRUE(SameText(b.texture, a.texture)) << b.texture << " for " << a.texture;
    // The face numbers are written with 5 decimals.
    EXPECT_NEAR(b.x_offset, a.x_offset, 5e-6);
    EXPECT_NEAR(b.y_offset, a.y_offset, 5e-6);
    EXPECT_NEAR(b.rotation, a.rotation, 5e-6);
    EXPECT_NEAR(b.x_scale, a.x_scale, 5e-6);
    EXPECT_NEAR(b.y_scale, a.y_scale, 5e-6);
    EXPECT_FALSE(b.approximated);
  }
}

class MapSourceRoundTripTest : public MapWriterTest {};

TEST_F(MapSourceRoundTripTest, TheRunTimesMapOfASourceReadsAsTheSource) {
  const char* const fixtures[] = {"librequake/slope.map", "librequake/b_explob.map", "box.map", "rooms_valve.map",
                                  "rooms_standard.map"};
  for (const char* fixture : fixtures) {
    SCOPED_TRACE(fixture);
    const SourceMap source =
        ReadMapSource(test::ReadText(std::string(BLDOSRT_FIXTURES) + "/" + fixture), fixture);
    const SourceMap written = ReadMapSource(WriteWorld(WorldOf(source)), "test.map");
    EXPECT_EQ(written.wad, "gfx/Brimlock.wad");
    EXPECT_EQ(written.approximated_faces, 0);
    ASSERT_EQ(written.entities.size(), source.entities.size());
    for (std::size_t e = 0; e < source.entities.size(); ++e) {
      SCOPED_TRACE("entity of line " + std::to_string(source.entities[e].line));
      EXPECT_EQ(written.entities[e].keys, source.entities[e].keys);
      ASSERT_EQ(written.entities[e].brushes.size(), source.entities[e].brushes.size());
      for (std::size_t b = 0; b < source.entities[e].brushes.size(); ++b) {
        ExpectSameFaces(source.entities[e].brushes[b], written.entities[e].brushes[b]);
      }
    }
  }
}

}  // namespace
}  // namespace bldosrt
