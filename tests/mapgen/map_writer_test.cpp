/*
 * Checks the .map text and the fatal errors that map entry data lead to. Valid records or raw
 * bytes are packed as a real entry by the fixture, and in many tests the whole written file is
 * compared with a golden text passed through CrLf, so block order, blanks and line ends all count.
 * Malformed data go through FatalMessage, which expects the run to end and returns the logged
 * message. used_ gathers texture names over all maps written within one test. Two tests call
 * ReadMapName and ReadFaceRecord directly.
 */
#include "mapgen/map_writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "map_writer_fixture.h"
#include "mapgen/map_format.h"
#include "mapgen/map_walk.h"
#include "platform/byte_cursor.h"
#include "support/map_builder.h"

namespace bldosrt {
namespace {

using test::BoxBrush;
using test::Brush;
using test::BrushEntity;
using test::Bytes;
using test::Face;
using test::Group;
using test::Keys;
using test::MapRecord;
using test::PointEntity;

// ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 )
Face Floor(std::string texture) { return Face{{0, 0, 1}, 64, std::move(texture)}; }
// ( x 0 0 ) ( x 512 0 ) ( x 0 -512 )
Face Wall(double x, std::string texture) { return Face{{1, 0, 0}, x, std::move(texture)}; }

TEST_F(MapWriterTest, AWorldWithoutKeysGetsTheWadLineBeforeItsBrushes) {
  EXPECT_EQ(WriteWorld(BrushEntity("")), CrLf(R"({
 "wad" "gfx/Brimlock.wad"
}
)"));
  EXPECT_EQ(WriteWorld(BrushEntity("", {Brush({Floor("floor")})})), CrLf(R"({
 "wad" "gfx/Brimlock.wad"
 {
  ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 ) floor 0 0 0 1 1
 }
}
)"));
}

TEST_F(MapWriterTest, TheWorldsWadKeyIsReplacedInPlaceOrAdded) {
  struct Case {
    std::string keys;
    std::string map;
  };
  // The line takes the place of the first key spelled exactly "wad", whatever its value, so
  // "message" still follows it in the first case. Without such a key it comes after the last one;
  // "wad " with its blank counts as another key.
  const Case cases[] = {
      {Keys({"classname=worldspawn", "wad=gfx/base.wad", "message=Hall"}), R"({
 "classname" "worldspawn"
 "wad" "gfx/Brimlock.wad"
 "message" "Hall"
}
)"},
      // Only the key in lower case is replaced; any other spelling stays beside the added line.
      {Keys({"classname=worldspawn", "WAD=gfx/base.wad", "message=Hall"}), R"({
 "classname" "worldspawn"
 "WAD" "gfx/base.wad"
 "message" "Hall"
 "wad" "gfx/Brimlock.wad"
}
)"},
      {Keys({"wad =gfx/base.wad"}), R"({
 "wad " "gfx/base.wad"
 "wad" "gfx/Brimlock.wad"
}
)"},
      // One "wad" line per file: a second key is written as it stands.
      {Keys({"wad=", "wad=second.wad"}), R"({
 "wad" "gfx/Brimlock.wad"
 "wad" "second.wad"
}
)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(WriteWorld(BrushEntity(c.keys)), CrLf(c.map));
  }
}

TEST_F(MapWriterTest, KeyLinesNeedAnEqualsSignAndEndAtAnyLineEnd) {
  // A line splits at its first "=", so a=b=c gives the key a and the value b=c. CR, LF and CR LF
  // each end a line, and blanks around the "=" stay in the key and the value. Lines without an "="
  // write nothing, and neither does "trailing text", which the block's end closes.
  const std::string keys =
      "classname=worldspawn\r\nno equals sign\r\n\r\nempty=\r\na=b=c\nlf=1\rcr=2\r\n=no key\r\n"
      "spaced key = spaced value \r\ntrailing text";
  EXPECT_EQ(WriteWorld(BrushEntity(keys)), CrLf(R"({
 "classname" "worldspawn"
 "empty" ""
 "a" "b=c"
 "lf" "1"
 "cr" "2"
 "" "no key"
 "spaced key " " spaced value "
 "wad" "gfx/Brimlock.wad"
}
)"));
}

TEST_F(MapWriterTest, PointEntitiesFollowTheWorldAndKeepTheirValues) {
  // Point entities stand between the brushes, so the writer has to hold them back until the
  // world's block is closed with both brushes in it. A point entity's "wad" key is left alone, and
  // the doubled blank in the origin shows that values are copied as text, not parsed and formatted
  // again.
  const MapRecord world = BrushEntity(Keys({"classname=worldspawn"}), {
      PointEntity(Keys({"classname=light", "origin=0  0 48.0", "light=200"})),
      Brush({Floor("floor")}),
      PointEntity(Keys({"classname=info_player_start", "origin=0 0 24", "angle=90", "wad=own.wad"})),
      Brush({Wall(32, "wall")}),
  });
  EXPECT_EQ(WriteWorld(world), CrLf(R"({
 "classname" "worldspawn"
 "wad" "gfx/Brimlock.wad"
 {
  ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 ) floor 0 0 0 1 1
 }
 {
  ( 32 0 0 ) ( 32 512 0 ) ( 32 0 -512 ) wall 0 0 0 1 1
 }
}
{
 "classname" "light"
 "origin" "0  0 48.0"
 "light" "200"
}
{
 "classname" "info_player_start"
 "origin" "0 0 24"
 "angle" "90"
 "wad" "own.wad"
}
)"));
}

TEST_F(MapWriterTest, ABoxBrushBecomesSixThreePointFaces) {
  // Each face becomes three points of its plane: the normal times the distance, then that point
  // moved by 512 along each of the other two axes. The normal (1, 0, 0) at 16 gives ( 16 0 0 ), (
  // 16 512 0 ) and ( 16 0 -512 ). The opposite face moves to y = -512 instead, which turns the
  // order of the points around and so keeps the outer side known.
  const MapRecord world = BrushEntity(Keys({"classname=worldspawn"}), {
      BoxBrush({-16, -16, 0}, {16, 16, 32}, "crate"),
  });
  EXPECT_EQ(WriteWorld(world), CrLf(R"({
 "classname" "worldspawn"
 "wad" "gfx/Brimlock.wad"
 {
  ( 16 0 0 ) ( 16 512 0 ) ( 16 0 -512 ) crate 0 0 0 1 1
  ( -16 0 0 ) ( -16 -512 0 ) ( -16 0 -512 ) crate 0 0 0 1 1
  ( 0 16 0 ) ( -512 16 0 ) ( 0 16 -512 ) crate 0 0 0 1 1
  ( 0 -16 0 ) ( 512 -16 0 ) ( 0 -16 -512 ) crate 0 0 0 1 1
  ( 0 0 32 ) ( 0 -512 32 ) ( -512 0 32 ) crate 0 0 0 1 1
  ( 0 0 0 ) ( 0 512 0 ) ( -512 0 0 ) crate 0 0 0 1 1
 }
}
)"));
}

TEST_F(MapWriterTest, NestedBrushEntitiesComeAfterTheWorldInPreOrder) {
  // An entity's own brushes come before anything nested in it: b and d share the func_door block
  // although func_wall stands between them, and e still belongs to the world. The nested entities
  // follow, parent first and in list order: func_door, func_wall, light, info_null.
  const MapRecord world = BrushEntity(Keys({"classname=worldspawn"}), {
      Brush({Floor("a")}),
      BrushEntity(Keys({"classname=func_door"}), {
          Brush({Floor("b")}),
          BrushEntity(Keys({"classname=func_wall"}), {Brush({Floor("c")})}),
          Brush({Floor("d")}),
          PointEntity(Keys({"classname=light"})),
      }),
      Brush({Floor("e")}),
      PointEntity(Keys({"classname=info_null"})),
  });
  EXPECT_EQ(WriteWorld(world), CrLf(R"({
 "classname" "worldspawn"
 "wad" "gfx/Brimlock.wad"
 {
  ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 ) a 0 0 0 1 1
 }
 {
  ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 ) e 0 0 0 1 1
 }
}
{
 "classname" "func_door"
 {
  ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 ) b 0 0 0 1 1
 }
 {
  ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 ) d 0 0 0 1 1
 }
}
{
 "classname" "func_wall"
 {
  ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 ) c 0 0 0 1 1
 }
}
{
 "classname" "light"
}
{
 "classname" "info_null"
}
)"));
}

TEST_F(MapWriterTest, GroupsHandTheirBrushesToTheEnclosingEntity) {
  // A group opens no block, and its keys are dropped, even "classname=group". Its brushes go to
  // the nearest entity around it, so b, two groups deep, lands in the world and c in func_door.
  // Entities inside a group keep their place in the order, so the light precedes func_door.
  const MapRecord world = BrushEntity(Keys({"classname=worldspawn"}), {
      Group({
                Brush({Floor("a")}),
                PointEntity(Keys({"classname=light"})),
                Group({Brush({Floor("b")})}, Keys({"name=inner"})),
            },
            Keys({"name=outer"})),
      BrushEntity(Keys({"classname=func_door"}), {
          Group({Brush({Floor("c")}), PointEntity(Keys({"classname=info_null"}))}, Keys({"classname=group"})),
          Brush({Floor("d")}),
      }),
  });
  EXPECT_EQ(WriteWorld(world), CrLf(R"({
 "classname" "worldspawn"
 "wad" "gfx/Brimlock.wad"
 {
  ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 ) a 0 0 0 1 1
 }
 {
  ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 ) b 0 0 0 1 1
 }
}
{
 "classname" "light"
}
{
 "classname" "func_door"
 {
  ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 ) c 0 0 0 1 1
 }
 {
  ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 ) d 0 0 0 1 1
 }
}
{
 "classname" "info_null"
}
)"));
}

// Names are recorded for the WAD in lower case; the .map writes them so too, except an animated
// texture's, which id's qbsp only animates when the .map names it in upper case.
TEST_F(MapWriterTest, TextureNamesAreRecordedInLowerCaseOnceAndAnimatedOnesWrittenInUpperCase) {
  used_ = {"sky1"};  // from a map written before
  // Whole numbers are written bare, while 0.5 and 1.25 get five decimals. The empty name leaves
  // two blanks in a row in its face line, and a brush without faces still writes its pair of
  // braces.
  const MapRecord world = BrushEntity("", {
      Brush({Face{{0, 0, 1}, 64, "WALL_Stone", 16, -8, 45, 0.5, 1.25}, Wall(32, "+0slime")}),
      Brush({Floor("wall_stone"), Wall(32, "*Water0"), Wall(32, "")}),
      Brush({}),
  });
  EXPECT_EQ(WriteWorld(world), CrLf(R"({
 "wad" "gfx/Brimlock.wad"
 {
  ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 ) wall_stone 16 -8 45 0.50000 1.25000
  ( 32 0 0 ) ( 32 512 0 ) ( 32 0 -512 ) +0SLIME 0 0 0 1 1
 }
 {
  ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 ) wall_stone 0 0 0 1 1
  ( 32 0 0 ) ( 32 512 0 ) ( 32 0 -512 ) *water0 0 0 0 1 1
  ( 32 0 0 ) ( 32 512 0 ) ( 32 0 -512 )  0 0 0 1 1
 }
 {
 }
}
)"));
  // An empty name names no texture for the WAD.
  EXPECT_EQ(used_, (UsedTextures{"*water0", "+0slime", "sky1", "wall_stone"}));
}

// The spellings an animated texture comes in, each written as id's qbsp animates it; names that
// merely hold a "+" keep the lower case.
TEST_F(MapWriterTest, AnAnimatedTextureIsWrittenInUpperCaseWhateverItsSpelling) {
  // The "+" counts in first place only: sky+1 and *+0lava hold it later and stay in lower case.
  // The byte 0x82 is no ASCII letter and passes through both changes of case as it is.
  const struct {
    const char* name;
    const char* written;
    const char* recorded;
  } cases[] = {
      {"+0flame", "+0FLAME", "+0flame"},   {"+aFlame", "+AFLAME", "+aflame"},
      {"+0FLAME", "+0FLAME", "+0flame"},   {"+1caf\x82", "+1CAF\x82", "+1caf\x82"},
      {"+", "+", "+"},                     {"sky+1", "sky+1", "sky+1"},
      {"*+0lava", "*+0lava", "*+0lava"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One fixture serves all the cases, so names left from earlier ones would make the check of
    // the recorded set fail.
    used_.clear();
    // The name twice in one brush and once in the next: every face line has it, though the name
    // is recorded once.
    const std::string map = WriteWorld(BrushEntity("", {Brush({Floor(c.name), Wall(32, c.name)}), Brush({Floor(c.name)})}));
    // The blank before the name and the numbers behind it pin the whole name. CR LF is spelled out
    // because the search runs on the raw text of the file.
    const std::string line_end = std::string(" ") + c.written + " 0 0 0 1 1\r\n";
    std::size_t lines = 0;
    for (std::size_t at = map.find(line_end); at != std::string::npos; at = map.find(line_end, at + 1)) ++lines;
    EXPECT_EQ(lines, 3u) << map;
    EXPECT_EQ(used_, (UsedTextures{c.recorded}));
  }
}

TEST_F(MapWriterTest, EveryMapFileGetsItsOwnWadLineAndTheTexturesAddUp) {
  const MapRecord first = BrushEntity(Keys({"wad=a.wad"}), {Brush({Floor("Floor")})});
  const MapRecord second = BrushEntity(Keys({"classname=worldspawn"}), {Brush({Floor("Sky")})});
  // Both maps go to the same path. The comparison of the second covers the whole file, so nothing
  // of the first may remain in it.
  EXPECT_NE(WriteWorld(first).find(" \"wad\" \"gfx/Brimlock.wad\"\r\n"), std::string::npos);
  EXPECT_EQ(WriteWorld(second), CrLf(R"({
 "classname" "worldspawn"
 "wad" "gfx/Brimlock.wad"
 {
  ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 ) sky 0 0 0 1 1
 }
}
)"));
  EXPECT_EQ(used_, (UsedTextures{"floor", "sky"}));
}

TEST_F(MapWriterTest, LongKeyAndFaceLinesAreWrittenWhole) {
  // The key line comes to 313 characters and the face line to 291, both past the 255 that a
  // one-byte length can count. The length of a texture name is itself stored in one byte, so a
  // name of 240 still fits its record.
  const std::string message(300, 'm');
  const std::string texture(240, 'T');
  const MapRecord world = BrushEntity(Keys({"message=" + message, "classname=worldspawn"}), {
      Brush({Floor(texture)}),
  });
  EXPECT_EQ(WriteWorld(world), CrLf("{\n \"message\" \"" + message + "\"\n \"classname\" \"worldspawn\"\n"
                                    " \"wad\" \"gfx/Brimlock.wad\"\n {\n  ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 ) " +
                                    std::string(240, 't') + " 0 0 0 1 1\n }\n}\n"));
  EXPECT_EQ(used_, UsedTextures{std::string(240, 't')});
}

TEST_F(MapWriterTest, ReadMapNameGivesTheNameAndTheSkipFlag) {
  struct Case {
    Bytes data;
    std::string name;
    std::uint8_t skip_flag;
  };
  Bytes short_header = test::MapHead("castle", 1, 8);
  short_header.resize(8);  // H = 8: four characters of the name and no SkipFlag
  // The length is stored low byte first, so the sign bit is in the fourth byte. Taking 4 from this
  // value would overflow 32 bits, yet the fallback name must come back. Writing a map with such a
  // length stops the run instead.
  Bytes most_negative = test::MapHead("castle", 1);
  most_negative[0] = 0x00;
  most_negative[3] = 0x80;  // H = -2147483648
  const Case cases[] = {
      {test::MapHead("castle", 0), "castle", 0},
      {test::MapHead("eightchr", 2), "eightchr", 2},
      {test::MapHead("", 0), "NoName", 0},
      {short_header, "cast", 0},
      {most_negative, "NoName", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PackageEntry entry = test::WriteMapPackage(dir_ / "map.blx", c.data);
    ReadStream package;
    ASSERT_TRUE(package.Open(dir_ / "map.blx"));
    MapNameHeader header;
    // The fill makes sure that a SkipFlag of 0 comes from ReadMapName. The last two heads are
    // built with a flag of 1 that their lengths do not reach, so they must give 0 as well.
    header.fill(0xff);
    EXPECT_EQ(ReadMapName(package, entry, &header), c.name);
    EXPECT_EQ(header[kSkipFlagIndex], c.skip_flag);
  }
}

TEST_F(MapWriterTest, AMapNameOfFourCharactersFillsAHeaderOfEightBytes) {
  // The 8 is the header length: four bytes for the length itself and four for the name. The key
  // block starts right behind, so the body has to be found through the length, not at a fixed
  // offset.
  const Bytes data = test::MapEntryData("hall", BrushEntity(Keys({"classname=worldspawn"})), 8);
  EXPECT_EQ(WriteMap(data), CrLf(R"({
 "classname" "worldspawn"
 "wad" "gfx/Brimlock.wad"
}
)"));
}

// The entry data of a map: the head, then the given bytes as its body.
Bytes EntryWithBody(const Bytes& body) {
  Bytes data = test::MapHead("test");
  data.insert(data.end(), body.begin(), body.end());
  return data;
}

Bytes KeyBlockBytes(std::string_view text) {
  ByteWriter writer;
  test::PutKeyBlock(writer, text);
  return writer.Take();
}

// A head whose HeaderLength points past the end of the entry.
Bytes BodyBeyondTheEntry() {
  Bytes data = test::MapHead("test");
  data[0] = 0x90;  // 400
  data[1] = 0x01;
  return data;
}

// Data that stop where a length or count should begin, or halfway through it, read as an empty
// block or list: the braces still close and the "wad" line is still added. A length or count that
// is there but promises more than the entry holds is fatal instead, as the test after this one
// shows.
TEST_F(MapWriterTest, AnEntryThatEndsEarlyEndsItsOpenBlocksAndListsThere) {
  struct Case {
    const char* what;
    Bytes data;
    std::string map;
  };
  const std::string empty_world = "{\n \"wad\" \"gfx/Brimlock.wad\"\n}\n";
  const std::string keys_only = "{\n \"classname\" \"worldspawn\"\n \"wad\" \"gfx/Brimlock.wad\"\n}\n";
  Bytes keys_and_half_a_count = KeyBlockBytes("classname=worldspawn");
  keys_and_half_a_count.push_back(0);
  const Case cases[] = {
      {"the head only", test::MapHead("test"), empty_world},
      {"a body beyond the entry", BodyBeyondTheEntry(), empty_world},
      {"one byte of the key block length", EntryWithBody({0}), empty_world},
      {"the world's keys only", EntryWithBody(KeyBlockBytes("classname=worldspawn")), keys_only},
      {"half a list count", EntryWithBody(keys_and_half_a_count), keys_only},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The package holds map records right behind the entry; they are never read as its own.
    EXPECT_EQ(WriteMap(c.data), CrLf(c.map));
  }
}

// A body: the world's keys, then a list holding one record of the given kind and layout.
Bytes OneRecordBody(MapRecordKind kind, const Bytes& layout) {
  ByteWriter writer;
  test::PutKeyBlock(writer, "classname=worldspawn");
  writer.PutU16(1);
  writer.PutU8(static_cast<std::uint8_t>(kind));
  writer.PutBytes(layout);
  return writer.Take();
}

TEST_F(MapWriterTest, CountsAndLengthsBeyondTheEntryStopTheRun) {
  struct Case {
    const char* what;
    Bytes body;
  };
  ByteWriter long_key_block;
  long_key_block.PutU16(100);
  long_key_block.PutText("classname=");
  ByteWriter long_list;
  test::PutKeyBlock(long_list, "");
  // Five records are announced and two kind bytes follow. A record takes at least its kind byte,
  // so the list cannot fit.
  long_list.PutU16(5);
  long_list.PutU8(0);
  long_list.PutU8(0);
  // A brush starts with a 16-bit face count and one name length byte per face; face records and
  // names come behind them. Three faces need three length bytes, so this brush ends among its
  // lengths.
  ByteWriter three_faces;  // two name lengths
  three_faces.PutU16(3);
  three_faces.PutU8(4);
  three_faces.PutU8(4);
  ByteWriter short_face;  // 40 of its 72 bytes
  short_face.PutU16(1);
  short_face.PutU8(0);
  for (int i = 0; i < 5; ++i) short_face.PutF64(0);
  ByteWriter short_name;  // a name of 10 characters, 3 there
  short_name.PutU16(1);
  short_name.PutU8(10);
  test::PutFaceRecord(short_name, Floor(""));
  short_name.PutText("abc");
  // Fifty bytes are announced and five are there. Three cases share this writer, so they use
  // Bytes(), where the others use Take().
  ByteWriter long_group_keys;
  long_group_keys.PutU16(50);
  long_group_keys.PutText("name=");
  const Case cases[] = {
      {"the world's key block", long_key_block.Take()},
      {"a record count", long_list.Take()},
      {"a face count", OneRecordBody(MapRecordKind::kBrush, three_faces.Take())},
      {"a face record", OneRecordBody(MapRecordKind::kBrush, short_face.Take())},
      {"a texture name", OneRecordBody(MapRecordKind::kBrush, short_name.Take())},
      {"a group's key block", OneRecordBody(MapRecordKind::kGroup, long_group_keys.Bytes())},
      {"a point entity's key block", OneRecordBody(MapRecordKind::kPointEntity, long_group_keys.Bytes())},
      {"a duplicator's key block", OneRecordBody(MapRecordKind::kDuplicator, long_group_keys.Bytes())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FatalMessage(EntryWithBody(c.body)), kMapCutShort);
  }
}

TEST_F(MapWriterTest, AKindAboveFourIsInvalidWhereverItIsMet) {
  struct Case {
    const char* what;
    MapRecord world;
  };
  // 5 is the first invalid kind and 255 the largest that a byte holds. In the last case the
  // duplicator has to be read to its exact end, or the 9 behind it would not be met as a kind.
  const Case cases[] = {
      {"in the world's list", BrushEntity("", {Brush({Floor("a")}), test::InvalidRecord(5)})},
      {"in a group", BrushEntity("", {Group({test::InvalidRecord(255)})})},
      {"below an entity", BrushEntity("", {BrushEntity("", {Group({test::InvalidRecord(5)})})})},
      {"after a duplicator", BrushEntity("", {test::Duplicator("count=2"), test::InvalidRecord(9)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FatalMessage(test::MapEntryData("test", c.world)), kInvalidDatas);
  }
}

TEST_F(MapWriterTest, AHeaderLengthBelowFourIsInvalidAndWritesNoFile) {
  for (const std::int32_t header_length : {3, 0, -1, INT_MIN}) {
    SCOPED_TRACE(header_length);
    ByteWriter data;
    data.PutI32(header_length);
    // A valid body follows, so the header length alone is what stops the run.
    data.PutBytes(test::MapBody(BrushEntity("")));
    EXPECT_EQ(FatalMessage(data.Take()), kInvalidDatas);
    // The length has to be checked before the output file is created.
    EXPECT_FALSE(test::PathExists(MapPath()));
  }
}

// A world whose list holds a chain of `depth` groups, the innermost holding `innermost`.
Bytes NestedGroups(int depth, const MapRecord& innermost) {
  // The bytes are written in a loop, so a depth of 1000000 needs no recursion here. Each level
  // adds a count of 1, the kind byte and an empty key block; as each of these lists holds one
  // record, nothing has to follow the innermost list.
  ByteWriter writer;
  writer.PutBytes(test::MapHead("test"));
  test::PutKeyBlock(writer, "");
  for (int level = 0; level < depth; ++level) {
    writer.PutU16(1);
    writer.PutU8(static_cast<std::uint8_t>(MapRecordKind::kGroup));
    test::PutKeyBlock(writer, "");
  }
  test::PutRecordList(writer, {innermost});
  return writer.Take();
}

TEST_F(MapWriterTest, RecordsNestedDeeperThanAnyMapStopTheRun) {
  // The world's list and kMaxRecordNesting - 1 groups: as deep as a map may go.
  EXPECT_EQ(WriteMap(NestedGroups(kMaxRecordNesting - 1, Brush({Floor("deep")}))), CrLf(R"({
 "wad" "gfx/Brimlock.wad"
 {
  ( 0 0 64 ) ( 0 -512 64 ) ( -512 0 64 ) deep 0 0 0 1 1
 }
}
)"));
  EXPECT_EQ(FatalMessage(NestedGroups(kMaxRecordNesting, Brush({Floor("deep")}))), kNestedTooDeeply);
  // The limit has to act on the way down: a reader that recursed to the innermost list first could
  // run out of stack at this depth.
  EXPECT_EQ(FatalMessage(NestedGroups(1000000, Brush({Floor("deep")}))), kNestedTooDeeply);
}

TEST(FaceRecordTest, ReadsTheFieldsThatTheBuilderWrites) {
  // The values 1 to 5 all differ, so two swapped fields would show. The name is empty because the
  // record does not hold it: 72 bytes are nine binary64 numbers, three for the normal, one for the
  // distance and five for the texture.
  const Face face{{0.6, -0.8, 0}, 12.5, "", 1, 2, 3, 4, 5};
  ByteWriter writer;
  test::PutFaceRecord(writer, face);
  ASSERT_EQ(writer.Size(), kFaceRecordSize);
  ByteReader reader(writer.Bytes());
  EXPECT_EQ(ReadFaceRecord(reader), (FaceRecord{{0.6, -0.8, 0}, 12.5, 1, 2, 3, 4, 5}));
  EXPECT_FALSE(reader.Failed());
}

}  // namespace
}  // namespace bldosrt
