/*
 * Checks duplicators from two sides: how their key text is parsed into parameters, and what .map
 * text comes out when a record tree holding them is written. Most writer tests build a small tree,
 * send it through the MapWriterTest fixture and compare the whole text, which pins the order of
 * the copies, the number format and the keys left alone. World brushes come out before entities,
 * as the writer walks the tree once for each. The last tests run into the copy budget, whose
 * record count stays in the fixture and adds up over the maps that one test writes.
 */
#include "mapgen/duplicator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "map_writer_fixture.h"
#include "support/map_builder.h"

namespace bldosrt {
namespace {

using test::Brush;
using test::BrushEntity;
using test::Duplicator;
using test::Face;
using test::Group;
using test::Keys;
using test::MapRecord;
using test::PointEntity;

// ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 )
Face Floor(std::string texture) { return Face{{0, 0, 1}, 64, std::move(texture)}; }
// ( x 0 0 ) ( x 512 0 ) ( x 0 -512 )
Face Wall(double x, std::string texture) { return Face{{1, 0, 0}, x, std::move(texture)}; }

// Fallback works key by key. In "count=5\r\ncount=x" the later pair wins and, being unreadable,
// puts count back to its default instead of leaving 5. A lone LF does not end a pair, so
// "count=3\nsym=X" has the single value "3\nsym=X", which is no number. Only the first "=" splits
// a pair, so "angle=90=5" leaves "90=5". The count must fit 16 signed bits and takes no blanks,
// while the vectors accept extra ones.
TEST(DuplicatorParametersTest, ReadsTheFiveKeysAndKeepsDefaultsForWhatDoesNotRead) {
  struct Case {
    std::string text;
    DuplicatorParameters parameters;
  };
  // The default count is 1 and the default sym is empty, so a duplicator without keys still makes
  // one copy.
  const DuplicatorParameters defaults;
  const Case cases[] = {
      {"", defaults},
      {"angle=22.5\r\norigin=1 2 3\r\noffset=-4 5.5 6\r\ncount=7\r\nsym=xYz", {22.5, {1, 2, 3}, {-4, 5.5, 6}, 7, "xYz"}},
      {"ANGLE=90\r\nOrigin= 1  2 3\r\nOFFSET=0 0 8\r\nCount=2\r\nSYM=X\r\nother=5", {90, {1, 2, 3}, {0, 0, 8}, 2, "X"}},
      // A pair ends at CR; one LF after it is skipped, a further one belongs to the next key.
      {"count=3\rsym=X", {0, {}, {}, 3, "X"}},
      {"count=3\r\n\nsym=X", {0, {}, {}, 3, ""}},
      {"count=3\nsym=X", defaults},
      // A line without "=" swallows the key of the next line; parsing stops where no "=" follows.
      {"junk\r\ncount=3", defaults},
      {"count=3\r\njunk", {0, {}, {}, 3, ""}},
      {"count=3\r\n", {0, {}, {}, 3, ""}},
      {"sym=XYZXYZXY", {0, {}, {}, 1, "XYZXYZX"}},
      {"count=32767", {0, {}, {}, 32767, ""}},
      {"count=-32768", {0, {}, {}, -32768, ""}},
      {"count=+5", {0, {}, {}, 5, ""}},
      {"count=32768", defaults},
      {"count= 5", defaults},
      {"count=5 ", defaults},
      {"count=2.0", defaults},
      {"count=5\r\ncount=x", defaults},
      {"angle=abc\r\norigin=1 2\r\noffset=1,5 2 3", defaults},
      {"angle=90=5", defaults},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    const DuplicatorParameters parsed = ParseDuplicatorParameters(c.text);
    EXPECT_EQ(parsed.angle, c.parameters.angle);
    EXPECT_EQ(parsed.origin, c.parameters.origin);
    EXPECT_EQ(parsed.offset, c.parameters.offset);
    EXPECT_EQ(parsed.count, c.parameters.count);
    EXPECT_EQ(parsed.sym, c.parameters.sym);
  }
}

// The "origin" values of the entities of a .map text, in file order.
std::vector<std::string> OriginValues(const std::string& map) {
  std::vector<std::string> origins;
  std::istringstream lines(map);
  std::string line;
  const std::string key = " \"origin\" \"";
  while (std::getline(lines, line)) {
    // getline removes the LF only, so the 2 drops the closing quote and the CR. For "16 8 4" the
    // line has 19 characters and the key 11, which leaves the 6 of the value. The match is
    // case-sensitive and must start the line.
    if (line.rfind(key, 0) == 0) origins.push_back(line.substr(key.size(), line.size() - key.size() - 2));
  }
  return origins;
}

// Every transform starts from the original, not from the previous copy: copy n is turned by n
// times the angle and moved by n times the offset. Mirrors and turns go around the duplicator's
// origin, so with "origin=10 0 0" an X mirror takes 16 to 2 * 10 - 16 = 4.
TEST_F(MapWriterTest, EachCopyTransformsTheOriginOfTheCopiedEntity) {
  struct Case {
    std::string duplicator;
    std::vector<std::string> origins;  // the entity, then its copies
  };
  // The bits of the copy number choose the letters of sym: copy 1 uses the first, copy 2 the
  // second, copy 3 both. An unknown letter keeps its place, so with "QX" copy 1 is unmirrored and
  // copies 2 and 3 are mirrored in X. The last case traces the order of steps: 16 8 becomes -16 8
  // by the mirror, -8 -16 by the turn and 92 -16 by the offset.
  const Case cases[] = {
      {"count=0", {"16 8 4"}},
      {"count=-3", {"16 8 4"}},
      // Without angle, offset or sym the copies are exact: no transform, the value as it stands.
      {"", {"16 8 4", "16 8 4"}},
      {"count=2\r\nangle=x\r\noffset=1 2\r\nsym=", {"16 8 4", "16 8 4", "16 8 4"}},
      {"count=3\r\nsym=XY", {"16 8 4", "-16 8 4", "16 -8 4", "-16 -8 4"}},
      {"count=3\r\nsym=xy\r\norigin=10 0 0", {"16 8 4", "4 8 4", "16 -8 4", "4 -8 4"}},
      {"count=3\r\nsym=QX", {"16 8 4", "16 8 4", "-16 8 4", "-16 8 4"}},
      {"count=4\r\nangle=90", {"16 8 4", "-8 16 4", "-16 -8 4", "8 -16 4", "16 8 4"}},
      {"angle=90\r\norigin=16 0 0", {"16 8 4", "8 0 4"}},
      {"angle=45", {"16 8 4", "5.6568542 16.9705627 4"}},
      {"count=2\r\noffset=100 0 -4", {"16 8 4", "116 8 0", "216 8 -4"}},
      {"COUNT=2\r\nOffset=0 0 10", {"16 8 4", "16 8 14", "16 8 24"}},
      // Mirrors first, then the rotation, then the translation.
      {"sym=X\r\nangle=90\r\noffset=100 0 0", {"16 8 4", "92 -16 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.duplicator));
    const MapRecord world = BrushEntity("", {
        PointEntity(Keys({"classname=info_null", "origin=16 8 4"})),
        Duplicator(c.duplicator),
    });
    EXPECT_EQ(OriginValues(WriteWorld(world)), c.origins);
  }
}

// The offset and sym are set to show that they have no effect without a copy. The records before
// and after the duplicator must still be written once each.
TEST_F(MapWriterTest, ACountOfZeroOrBelowWritesNoCopies) {
  for (const char* count : {"count=0", "count=-1", "count=-32768"}) {
    SCOPED_TRACE(count);
    const MapRecord world = BrushEntity(Keys({"classname=worldspawn"}), {
        Brush({Floor("floor")}),
        Duplicator(Keys({count, "offset=0 0 32", "sym=X"})),
        PointEntity(Keys({"classname=light", "origin=0 0 48"})),
    });
    EXPECT_EQ(WriteWorld(world), CrLf(R"({
 "classname" "worldspawn"
 "wad" "gfx/Brimlock.wad"
 {
  ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 ) floor 0 0 0 1 1
 }
}
{
 "classname" "light"
 "origin" "0 0 48"
}
)"));
  }
}

// A duplicator copies its whole list, also the records that follow it. Each copy is a full pass
// over that list, so the brushes come as before, then twice before and after, then the original
// after. The origin "48.0" shows that exact copies keep the text as it stands; a value read and
// formatted again would lose its ".0".
TEST_F(MapWriterTest, CopiesStandWhereTheDuplicatorStandsAndExactCopiesKeepTheirKeys) {
  const MapRecord world = BrushEntity(Keys({"classname=worldspawn"}), {
      Brush({Floor("before")}),
      PointEntity(Keys({"classname=light", "origin=0 0 48.0"})),
      Duplicator(Keys({"count=2"})),
      Brush({Floor("after")}),
  });
  EXPECT_EQ(WriteWorld(world), CrLf(R"({
 "classname" "worldspawn"
 "wad" "gfx/Brimlock.wad"
 {
  ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 ) before 0 0 0 1 1
 }
 {
  ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 ) before 0 0 0 1 1
 }
 {
  ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 ) after 0 0 0 1 1
 }
 {
  ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 ) before 0 0 0 1 1
 }
 {
  ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 ) after 0 0 0 1 1
 }
 {
  ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 ) after 0 0 0 1 1
 }
}
{
 "classname" "light"
 "origin" "0 0 48.0"
}
{
 "classname" "light"
 "origin" "0 0 48.0"
}
{
 "classname" "light"
 "origin" "0 0 48.0"
}
)"));
}

// The copies come before the originals here, as the duplicator is first in the list. The fourth
// copy has turned 360 degrees and must give the same plane text as the original, with no rounding
// left from the sines and cosines. A transformed origin is written under the key "origin" whatever
// its case was, while the original keeps "ORIGIN". The "angle" of the entity is not turned with
// it.
TEST_F(MapWriterTest, FourCopiesAtNinetyDegreesFromADuplicatorStandingFirst) {
  const MapRecord world = BrushEntity(Keys({"classname=worldspawn"}), {
      Duplicator(Keys({"count=4", "angle=90"})),
      Brush({Wall(32, "wall")}),
      PointEntity(Keys({"classname=info_player_deathmatch", "ORIGIN=32 0 8", "angle=45"})),
  });
  EXPECT_EQ(WriteWorld(world), CrLf(R"({
 "classname" "worldspawn"
 "wad" "gfx/Brimlock.wad"
 {
  ( 0 32 0 ) ( -512 32 0 ) ( 0 32 -512 ) wall 0 0 0 1 1
 }
 {
  ( -32 0 0 ) ( -32 -512 0 ) ( -32 0 -512 ) wall 0 0 0 1 1
 }
 {
  ( 0 -32 0 ) ( 512 -32 0 ) ( 0 -32 -512 ) wall 0 0 0 1 1
 }
 {
  ( 32 0 0 ) ( 32 512 0 ) ( 32 0 -512 ) wall 0 0 0 1 1
 }
 {
  ( 32 0 0 ) ( 32 512 0 ) ( 32 0 -512 ) wall 0 0 0 1 1
 }
}
{
 "classname" "info_player_deathmatch"
 "origin" "0 32 8"
 "angle" "45"
}
{
 "classname" "info_player_deathmatch"
 "origin" "-32 0 8"
 "angle" "45"
}
{
 "classname" "info_player_deathmatch"
 "origin" "0 -32 8"
 "angle" "45"
}
{
 "classname" "info_player_deathmatch"
 "origin" "32 0 8"
 "angle" "45"
}
{
 "classname" "info_player_deathmatch"
 "ORIGIN" "32 0 8"
 "angle" "45"
}
)"));
}

// A mirrored plane also has its second point on the other side (512 becomes -512), which keeps the
// three points in the order that makes the face look outward. The texture numbers stay as they
// were.
TEST_F(MapWriterTest, ThreeCopiesWithSymXYAreMirroredInXThenYThenBoth) {
  const MapRecord world = BrushEntity("", {
      Brush({Wall(32, "x"), Face{{0, 1, 0}, 16, "y"}}),
      Duplicator(Keys({"count=3", "sym=XY", "origin=0 0 0"})),
  });
  EXPECT_EQ(WriteWorld(world), CrLf(R"({
 "wad" "gfx/Brimlock.wad"
 {
  ( 32 0 0 ) ( 32 512 0 ) ( 32 0 -512 ) x 0 0 0 1 1
  ( 0 16 0 ) ( -512 16 0 ) ( 0 16 -512 ) y 0 0 0 1 1
 }
 {
  ( -32 0 0 ) ( -32 -512 0 ) ( -32 0 -512 ) x 0 0 0 1 1
  ( 0 16 0 ) ( -512 16 0 ) ( 0 16 -512 ) y 0 0 0 1 1
 }
 {
  ( 32 0 0 ) ( 32 512 0 ) ( 32 0 -512 ) x 0 0 0 1 1
  ( 0 -16 0 ) ( 512 -16 0 ) ( 0 -16 -512 ) y 0 0 0 1 1
 }
 {
  ( -32 0 0 ) ( -32 -512 0 ) ( -32 0 -512 ) x 0 0 0 1 1
  ( 0 -16 0 ) ( 512 -16 0 ) ( 0 -16 -512 ) y 0 0 0 1 1
 }
}
)"));
}

// If the second duplicator also took in the copies of the first, there would be six floors instead
// of four. A copied brush entity moves its origin and its own brushes together: the second copy at
// 128 0 -50 puts both at twice that, the origin at 256 0 -100 and the wall at 32 + 256 = 288.
TEST_F(MapWriterTest, TwoDuplicatorsInOneListEachCopyTheOtherRecordsOnce) {
  const MapRecord world = BrushEntity(Keys({"classname=worldspawn"}), {
      Brush({Floor("floor")}),
      BrushEntity(Keys({"classname=func_plat", "origin=0 0 0"}), {Brush({Wall(32, "plat")})}),
      Duplicator(Keys({"offset=16 0 100"})),
      Duplicator(Keys({"count=2", "offset=128 0 -50"})),
  });
  EXPECT_EQ(WriteWorld(world), CrLf(R"({
 "classname" "worldspawn"
 "wad" "gfx/Brimlock.wad"
 {
  ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 ) floor 0 0 0 1 1
 }
 {
  ( 0 0 164 ) ( 0 -512 164 ) ( -512 0 164 ) floor 0 0 0 1 1
 }
 {
  ( 0 0 14 ) ( 0 -512 14 ) ( -512 0 14 ) floor 0 0 0 1 1
 }
 {
  ( 0 0 -36 ) ( 0 -512 -36 ) ( -512 0 -36 ) floor 0 0 0 1 1
 }
}
{
 "classname" "func_plat"
 "origin" "0 0 0"
 {
  ( 32 0 0 ) ( 32 512 0 ) ( 32 0 -512 ) plat 0 0 0 1 1
 }
}
{
 "classname" "func_plat"
 "origin" "16 0 100"
 {
  ( 48 0 0 ) ( 48 512 0 ) ( 48 0 -512 ) plat 0 0 0 1 1
 }
}
{
 "classname" "func_plat"
 "origin" "128 0 -50"
 {
  ( 160 0 0 ) ( 160 512 0 ) ( 160 0 -512 ) plat 0 0 0 1 1
 }
}
{
 "classname" "func_plat"
 "origin" "256 0 -100"
 {
  ( 288 0 0 ) ( 288 512 0 ) ( 288 0 -512 ) plat 0 0 0 1 1
 }
}
)"));
}

// The order shows in the last copy: 40 0 0 is first moved to 140 0 0 by the outer duplicator, then
// turned to 0 140 0 by the inner one. The other order would give 100 40 0. The centre of the inner
// turn stays at 0 0 0 and does not move with the group.
TEST_F(MapWriterTest, ADuplicatorInsideACopiedGroupAppliesAfterTheOuterOne) {
  const MapRecord world = BrushEntity("", {
      Group({
          Brush({Wall(32, "wall")}),
          PointEntity(Keys({"classname=info_null", "origin=40 0 0"})),
          Duplicator(Keys({"angle=90"})),
      }),
      Duplicator(Keys({"offset=100 0 0"})),
  });
  EXPECT_EQ(WriteWorld(world), CrLf(R"({
 "wad" "gfx/Brimlock.wad"
 {
  ( 32 0 0 ) ( 32 512 0 ) ( 32 0 -512 ) wall 0 0 0 1 1
 }
 {
  ( 0 32 0 ) ( -512 32 0 ) ( 0 32 -512 ) wall 0 0 0 1 1
 }
 {
  ( 132 0 0 ) ( 132 512 0 ) ( 132 0 -512 ) wall 0 0 0 1 1
 }
 {
  ( 0 132 0 ) ( -512 132 0 ) ( 0 132 -512 ) wall 0 0 0 1 1
 }
}
{
 "classname" "info_null"
 "origin" "40 0 0"
}
{
 "classname" "info_null"
 "origin" "0 40 0"
}
{
 "classname" "info_null"
 "origin" "140 0 0"
}
{
 "classname" "info_null"
 "origin" "0 140 0"
}
)"));
}

// One value has too few numbers and the other a decimal comma. Both must keep their text and their
// key's case even though the copy has an offset.
TEST_F(MapWriterTest, AnOriginThatDoesNotReadIsCopiedUnchanged) {
  const MapRecord world = BrushEntity("", {
      PointEntity(Keys({"classname=info_null", "origin=1 2", "Origin=1,5 2 3"})),
      Duplicator(Keys({"offset=0 0 8"})),
  });
  EXPECT_EQ(WriteWorld(world), CrLf(R"({
 "wad" "gfx/Brimlock.wad"
}
{
 "classname" "info_null"
 "origin" "1 2"
 "Origin" "1,5 2 3"
}
{
 "classname" "info_null"
 "origin" "1 2"
 "Origin" "1,5 2 3"
}
)"));
}

TEST_F(MapWriterTest, DuplicatorsNeverCopyDuplicators) {
  // Two duplicators that would copy each other without end if duplicators were copied.
  const MapRecord world = BrushEntity("", {
      Duplicator(Keys({"count=300", "offset=0 0 1"})),
      Brush({Floor("a")}),
      Duplicator(Keys({"count=300", "offset=0 0 -1"})),
  });
  const std::string map = WriteWorld(world);
  std::size_t brushes = 0;
  // A brush opens with a blank before its brace, an entity with the brace at the start of the
  // line, so entities are not counted.
  for (std::size_t at = map.find(" {\r\n"); at != std::string::npos; at = map.find(" {\r\n", at + 1)) ++brushes;
  EXPECT_EQ(brushes, 1u + 300 + 300);
}

// The brush records of a .map text.
std::size_t BrushCount(const std::string& map) {
  std::size_t brushes = 0;
  for (std::size_t at = map.find(" {\r\n"); at != std::string::npos; at = map.find(" {\r\n", at + 1)) ++brushes;
  return brushes;
}

// Each count leaves out the original: 63 copies and the original make 64 steps, 31 copies and the
// original make 32 stairs, 2,048 brushes in all.
TEST_F(MapWriterTest, AStairOf64StepsInARowOf32IsWrittenWhole) {
  const MapRecord row = Group({
      Group({Brush({Floor("step"), Wall(32, "step")}), Duplicator(Keys({"count=63", "offset=0 8 8"}))}),
      Duplicator(Keys({"count=31", "offset=64 0 0"})),
  });
  EXPECT_EQ(BrushCount(WriteWorld(BrushEntity("", {row}))), 64u * 32);
  // Real levels stay far below the budget.
  EXPECT_LT(copies_.records, kMaxCopiedRecords / 32);
  EXPECT_LT(copies_.bytes, kMaxCopiedBytes / 32);
}

// Each level multiplies by 32,768 (the original and 32,767 copies), which over three levels gives
// the number below.
TEST_F(MapWriterTest, NestedDuplicatorsThatAskForBillionsOfBrushesStopAtTheCopyBudget) {
  // A package of a few hundred bytes that would write 3.5 x 10^13 brushes.
  const MapRecord world = BrushEntity("", {
      Group({Group({Brush({Floor("a")}), Duplicator("count=32767")}), Duplicator("count=32767")}),
      Duplicator("count=32767"),
  });
  EXPECT_EQ(FatalMessage(test::MapEntryData("test", world)), "Invalid datas : too many duplicator copies");
  // The record that goes over the limit is counted before the error is raised, hence the one
  // extra.
  EXPECT_EQ(copies_.records, kMaxCopiedRecords + 1);
  EXPECT_LE(console_.output_budget.Written(), kMaxCopiedBytes);
  EXPECT_FALSE(test::PathExists(MapPath())) << "a map cut off by the error is of no use to the map tools";
}

TEST_F(MapWriterTest, CopiesOfALargeBrushStopAtTheTextBudget) {
  // Few records, each with 400 faces: the text that the copies write is what runs out.
  const std::vector<Face> faces(400, Face{{0.6, 0.8, 0}, 1.5, "a_long_texture_name"});
  const MapRecord world = BrushEntity("", {Brush(faces), Duplicator("count=32767")});
  EXPECT_EQ(FatalMessage(test::MapEntryData("test", world)), "Invalid datas : too many duplicator copies");
  // Shows that the record limit was not what stopped this map.
  EXPECT_LT(copies_.records, kMaxCopiedRecords / 64);
  const std::int64_t written = console_.output_budget.Written();
  // The lower bound guards against stopping much too early.
  EXPECT_GT(written, kMaxCopiedBytes * 9 / 10);
  EXPECT_LE(written, kMaxCopiedBytes + 64 * 1024) << "the copies' text, and the original";
  EXPECT_FALSE(test::PathExists(MapPath())) << "a map cut off by the error is of no use to the map tools";
}

TEST_F(MapWriterTest, TheCopyBudgetCountsOverAllMapsOfTheRun) {
  // Each map walks 131,068 copied records: two duplicators copy the entity 32,767 times each, once
  // in the pass for brushes and once in the pass for entities.
  const test::Bytes map = test::MapEntryData("test", BrushEntity("", {
      PointEntity(Keys({"classname=info_null"})),
      Duplicator("count=32767"),
      Duplicator("count=32767"),
  }));
  const std::string first = WriteMap(map);
  // The world has no brushes here, so each closing brace ends an entity.
  EXPECT_EQ(std::count(first.begin(), first.end(), '}'), 1 + 1 + 2 * 32767) << "the world, the entity, its copies";
  WriteMap(map);
  EXPECT_EQ(copies_.records, 2 * 131068);
  // A third map would bring the count to 393,204. The same bytes passed twice before, so only the
  // total carried over can refuse them.
  EXPECT_EQ(FatalMessage(map), "Invalid datas : too many duplicator copies");
}

}  // namespace
}  // namespace bldosrt
