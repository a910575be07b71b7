/*
 * Builds SourceMap values by hand and checks the map data made from them. MapEntryDataOf encodes
 * the entities, the fixture's WriteMap turns that data into text, and the text is compared whole,
 * with CRLF line ends. Maps that cannot be encoded must raise PackInputError with the source
 * file's name.
 */
#include "pack/map_packing.h"

#include <gtest/gtest.h>

#include "mapgen/map_writer_fixture.h"
#include "pack/pack_error.h"

namespace bldosrt {
namespace {

SourceFace Face(Vector3 normal, double distance, std::string texture) {
  SourceFace face;
  face.normal = normal;
  face.distance = distance;
  face.texture = std::move(texture);
  return face;
}

// The faces bound z from 0 to top and x from 0 to 64 but leave y open: the tests compare written
// planes and need no closed solid.
SourceBrush Slab(double top, std::string texture) {
  return SourceBrush{{Face({0, 0, 1}, top, texture), Face({0, 0, -1}, 0, texture), Face({1, 0, 0}, 64, texture),
                      Face({-1, 0, 0}, 0, texture)},
                     0};
}

class MapPackingTest : public MapWriterTest {};

TEST_F(MapPackingTest, TheWorldHoldsItsBrushesThenEveryOtherEntityInFileOrder) {
  SourceMap map;
  map.entities = {
      SourceEntity{{{"classname", "worldspawn"}, {"message", "a=b"}}, {Slab(16, "Floor")}, 1},
      SourceEntity{{{"classname", "light"}, {"origin", "0 0 48"}}, {}, 10},
      SourceEntity{{{"classname", "func_door"}}, {Slab(8, "door")}, 20},
  };
  // Fractions are written with five decimals, -0.50000 and 22.50000, while whole numbers stay
  // bare.
  map.entities[0].brushes[0].faces[0].x_scale = -0.5;
  map.entities[0].brushes[0].faces[0].rotation = 22.5;
  EXPECT_EQ(WriteMap(MapEntryDataOf("test", map, "test.map")), CrLf(R"({
 "classname" "worldspawn"
 "message" "a=b"
 "wad" "gfx/Brimlock.wad"
 {
  ( 0 0 16 ) ( 0 -512 16 ) ( -512 0 16 ) floor 0 0 22.50000 -0.50000 1
  ( 0 0 0 ) ( 0 512 0 ) ( -512 0 0 ) floor 0 0 0 1 1
  ( 64 0 0 ) ( 64 512 0 ) ( 64 0 -512 ) floor 0 0 0 1 1
  ( 0 0 0 ) ( 0 -512 0 ) ( 0 0 -512 ) floor 0 0 0 1 1
 }
}
{
 "classname" "light"
 "origin" "0 0 48"
}
{
 "classname" "func_door"
 {
  ( 0 0 8 ) ( 0 -512 8 ) ( -512 0 8 ) door 0 0 0 1 1
  ( 0 0 0 ) ( 0 512 0 ) ( -512 0 0 ) door 0 0 0 1 1
  ( 64 0 0 ) ( 64 512 0 ) ( 64 0 -512 ) door 0 0 0 1 1
  ( 0 0 0 ) ( 0 -512 0 ) ( 0 0 -512 ) door 0 0 0 1 1
 }
}
)"));
  // Names come in lower case, once each, in order of first use: four "Floor" faces give one
  // "floor", ahead of "door".
  EXPECT_EQ(MapTextureNames(map), (std::vector<std::string>{"floor", "door"}));
}

TEST(MapPacking, KeysThatAKeyBlockCannotHoldAreRefusedAtTheirEntity) {
  // An "=" is refused in a key but passes in a value, as "a=b" does above; line breaks are refused
  // in both.
  const std::pair<std::string, std::string> keys[] = {{"a=b", "c"}, {"line\nend", "c"}, {"key", "two\r\nlines"}};
  for (const auto& key : keys) {
    SourceMap map;
    map.entities = {SourceEntity{{{"classname", "worldspawn"}}, {}, 1}, SourceEntity{{key}, {}, 7}};
    try {
      MapEntryDataOf("test", map, "rooms.map");
      ADD_FAILURE() << key.first;
    } catch (const PackInputError& error) {
      EXPECT_EQ(error.file, "rooms.map");
      // The line of the second entity, not the world's 1.
      EXPECT_EQ(error.line, 7);
    }
  }
}

TEST(MapPacking, AMapTheBinaryFormCannotHoldIsRefusedNamingTheFile) {
  SourceMap map;
  // The key is well formed; its value alone makes the block too long.
  map.entities = {SourceEntity{{{"classname", "worldspawn"}, {"message", std::string(70000, 'm')}}, {}, 1}};
  try {
    MapEntryDataOf("test", map, "long.map");
    ADD_FAILURE();
  } catch (const PackInputError& error) {
    EXPECT_EQ(error.file, "long.map");
    EXPECT_NE(std::string(error.what()).find("key block"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace bldosrt
