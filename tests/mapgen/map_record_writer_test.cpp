/*
 * Builds record trees in memory, has WriteMapEntryData turn them into the binary map entry, and
 * checks the result by reading it with the code that the run itself uses. One test compares the
 * .map text made from the entry, one reads the name back from a package, and the last tries sizes
 * just past the limits of the format.
 */
#include "mapgen/map_record_writer.h"

#include <gtest/gtest.h>

#include "mapgen/map_writer_fixture.h"

namespace bldosrt {
namespace {

MapRecordNode Node(MapRecordKind kind, std::string keys, std::vector<MapRecordNode> children = {}) {
  MapRecordNode node;
  node.kind = kind;
  node.keys = std::move(keys);
  node.children = std::move(children);
  return node;
}

MapRecordNode BrushOf(std::vector<BrushFace> faces) {
  MapRecordNode node;
  node.kind = MapRecordKind::kBrush;
  node.faces = std::move(faces);
  return node;
}

// The numbers after the texture stand in the order of a .map face line, and their defaults print
// as "0 0 0 1 1".
BrushFace FaceOf(Vector3 normal, double distance, std::string texture, double x_offset = 0, double y_offset = 0,
                 double rotation = 0, double x_scale = 1, double y_scale = 1) {
  return BrushFace{FaceRecord{normal, distance, x_offset, y_offset, rotation, x_scale, y_scale}, std::move(texture)};
}

class MapRecordWriterTest : public MapWriterTest {
 protected:
  // Goes through both the binary writer and the reader, so a field put in the wrong place by
  // either shows up in the text.
  std::string Written(const MapRecordNode& world) { return WriteMap(WriteMapEntryData("written", world)); }
};

// The tree and the text differ on purpose in places: "Floor" comes out in lower case, the "wad"
// key is added, and the group disappears, its keys dropped and its brush joined to those of the
// world, ahead of all entities.
TEST_F(MapRecordWriterTest, TheRunWritesTheTreeBackAsTheMapItDescribes) {
  const MapRecordNode world = Node(MapRecordKind::kBrushEntity, "classname=worldspawn\r\nmessage=Hall", {
      BrushOf({FaceOf({0, 0, 1}, 64, "Floor", 8, -4, 90, 0.5, -2), FaceOf({1, 0, 0}, 32, "wall")}),
      Node(MapRecordKind::kPointEntity, "classname=light\r\norigin=0 0 48"),
      Node(MapRecordKind::kBrushEntity, "classname=func_door", {BrushOf({FaceOf({0, 1, 0}, 16, "door")})}),
      Node(MapRecordKind::kGroup, "name=ignored", {BrushOf({FaceOf({0, 0, -1}, 0, "grouped")})}),
  });
  EXPECT_EQ(Written(world), CrLf(R"({
 "classname" "worldspawn"
 "message" "Hall"
 "wad" "gfx/Brimlock.wad"
 {
  ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 ) floor 8 -4 90 0.50000 -2
  ( 32 0 0 ) ( 32 512 0 ) ( 32 0 -512 ) wall 0 0 0 1 1
 }
 {
  ( 0 0 0 ) ( 0 512 0 ) ( -512 0 0 ) grouped 0 0 0 1 1
 }
}
{
 "classname" "light"
 "origin" "0 0 48"
}
{
 "classname" "func_door"
 {
  ( 0 16 0 ) ( -512 16 0 ) ( 0 16 -512 ) door 0 0 0 1 1
 }
}
)"));
  // The four faces carry four different textures.
  EXPECT_EQ(used_.size(), 4u);
}

TEST_F(MapRecordWriterTest, TheHeadNamesTheMapForTheRun) {
  const std::vector<std::uint8_t> data = WriteMapEntryData("castle", Node(MapRecordKind::kBrushEntity, ""));
  const PackageEntry entry = test::WriteMapPackage(dir_ / "named.blx", data);
  ReadStream package;
  ASSERT_TRUE(package.Open(dir_ / "named.blx"));
  MapNameHeader header{};
  EXPECT_EQ(ReadMapName(package, entry, &header), "castle");
  EXPECT_EQ(header[kSkipFlagIndex], 0);
}

// Each case is one past the largest size: 65,535 for key bytes, faces and records, 255 for the
// characters of a texture name. The oversized brushes are children of the world, so the check must
// reach below the top record.
TEST(MapRecordWriter, RefusesWhatTheBinaryFormCannotHold) {
  struct Case {
    const char* what;
    MapRecordNode world;
  };
  MapRecordNode many_faces = BrushOf(std::vector<BrushFace>(65536, FaceOf({0, 0, 1}, 0, "x")));
  MapRecordNode long_name = BrushOf({FaceOf({0, 0, 1}, 0, std::string(256, 'x'))});
  const Case cases[] = {
      {"a key block of 65,536 bytes", Node(MapRecordKind::kBrushEntity, std::string(65536, 'k'))},
      {"a brush of 65,536 faces", Node(MapRecordKind::kBrushEntity, "", {many_faces})},
      {"a texture name of 256 characters", Node(MapRecordKind::kBrushEntity, "", {long_name})},
      {"a list of 65,536 records",
       Node(MapRecordKind::kBrushEntity, "", std::vector<MapRecordNode>(65536, Node(MapRecordKind::kPointEntity, "")))},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(WriteMapEntryData("big", c.world), MapRecordLimitError) << c.what;
  }
  // The largest key block that still fits, so the limit is not set one too low.
  EXPECT_NO_THROW(WriteMapEntryData("big", Node(MapRecordKind::kBrushEntity, std::string(65535, 'k'))));
}

}  // namespace
}  // namespace bldosrt
