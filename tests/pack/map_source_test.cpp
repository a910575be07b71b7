/*
 * Checks ReadMapSource, which turns .map text into entities, keys, brushes and face planes, on
 * small texts built here and on fixture maps. The built texts have known line numbers, so the
 * lines kept in the result and those carried by PackInputError are compared exactly. The Valve
 * test reads each face line a second time through ValveLines, finds it again by SourceFace::line,
 * and compares texture coordinates at the brush corners once the face has gone through
 * WriteFaceLine.
 */
#include "pack/map_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "mapgen/brush_writer.h"
#include "mapgen/map_format.h"
#include "pack/pack_error.h"
#include "support/face_texture.h"
#include "support/package_builder.h"

namespace bldosrt {
namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;

std::string Fixture(const std::string& name) { return test::ReadText(std::string(BLDOSRT_FIXTURES) + "/" + name); }

// A box brush of standard faces from lo to hi, one face a line.
std::string BoxText(const std::string& lo, const std::string& hi, const std::string& texture = "wall64") {
  // Each corner is one text of three numbers: "64 64 16" as hi gives x1 = 64, y1 = 64 and z1 = 16.
  std::istringstream l(lo), h(hi);
  double x0, y0, z0, x1, y1, z1;
  l >> x0 >> y0 >> z0;
  h >> x1 >> y1 >> z1;
  // The trailing space parts a point from the next one, and the third point from the texture name
  // in tail.
  const auto p = [](double x, double y, double z) {
    std::ostringstream out;
    out << "( " << x << " " << y << " " << z << " ) ";
    return out.str();
  };
  const std::string tail = texture + " 0 0 0 1 1\n";
  // The order of the points decides which way a face looks: its normal lies along (p2 - p0) x (p1
  // - p0). The -x face steps along +y, then +z, and z x y is -x; the +x face steps along +z, then
  // +y, which turns the normal round. Swapping two points would make a face look into the box. The
  // brush takes eight lines, one for each brace and each face, and the line numbers expected below
  // count on that.
  return "{\n" + p(x0, y0, z0) + p(x0, y0 + 1, z0) + p(x0, y0, z0 + 1) + tail +  // -x
         p(x1, y1, z1) + p(x1, y1, z1 + 1) + p(x1, y1 + 1, z1) + tail +         // +x
         p(x0, y0, z0) + p(x0, y0, z0 + 1) + p(x0 + 1, y0, z0) + tail +         // -y
         p(x1, y1, z1) + p(x1 + 1, y1, z1) + p(x1, y1, z1 + 1) + tail +         // +y
         p(x0, y0, z0) + p(x0 + 1, y0, z0) + p(x0, y0 + 1, z0) + tail +         // -z
         p(x1, y1, z1) + p(x1, y1 + 1, z1) + p(x1 + 1, y1, z1) + tail + "}\n";  // +z
}

TEST(MapSourceTest, EntitiesKeepTheirKeysInFileOrderWithoutTheEditorsKeys) {
  const std::string text =
      "// Game: Quake\n"
      "// Format: Standard\n"
      "{\n"
      "\"classname\" \"worldspawn\"\n"
      "\"mapversion\" \"220\"\n"
      "\"wad\" \"../wads/castle.wad;base.wad\"\n"
      "\"_tb_mod\" \"lq1\"\n"
      "\"message\" \"The \\\"Keep\\\" // not a comment\"\n"
      "\"wad\" \"second.wad\"\n"
      "// brush 0\n" +
      BoxText("0 0 0", "64 64 16") +
      "}\n"
      "{\n"
      "\"classname\" \"light\" \"origin\" \"16 16 48\"\n"
      "\"wad\" \"kept.wad\"\n"
      "}\n"
      "{\n"
      "\"classname\" \"func_group\"\n"
      "\"_tb_type\" \"_tb_layer\"\n"
      "\"_tb_name\" \"Detail\"\n"
      "\"_phong\" \"1\"\n" +
      BoxText("0 0 16", "16 16 32") + BoxText("16 0 16", "32 16 32") + "}\n";
  const SourceMap map = ReadMapSource(text, "castle.map");
  // The world's first "wad" moves out of its keys into map.wad; the second one is dropped from the
  // keys and does not replace it.
  EXPECT_EQ(map.wad, "../wads/castle.wad;base.wad");
  // Stops the test here on a wrong count, since the lines below index up to entities[2].
  ASSERT_EQ(map.entities.size(), 3u);
  // The backslashes before the inner quotes stay in the value, and a // inside quotes starts no
  // comment.
  EXPECT_EQ(map.entities[0].keys, (Keys{{"classname", "worldspawn"}, {"message", "The \\\"Keep\\\" // not a comment"}}));
  // Two pairs on one line are read like pairs on two lines, and outside the world "wad" is a key
  // like the others.
  EXPECT_EQ(map.entities[1].keys, (Keys{{"classname", "light"}, {"origin", "16 16 48"}, {"wad", "kept.wad"}}));
  // The "_tb_" keys go, but "_phong" stays although it also begins with an underscore. The group
  // remains an entity of its own, with its two brushes.
  EXPECT_EQ(map.entities[2].keys, (Keys{{"classname", "func_group"}, {"_phong", "1"}}));
  EXPECT_EQ(map.entities[0].brushes.size(), 1u);
  EXPECT_TRUE(map.entities[1].brushes.empty());
  EXPECT_EQ(map.entities[2].brushes.size(), 2u);
  // Lines count from 1 and include comments: two header lines put the world's brace on 3, seven
  // more lines follow, and the brush opens on 11 with its first face on 12.
  EXPECT_EQ(map.entities[0].line, 3);
  EXPECT_EQ(map.entities[0].brushes[0].line, 11);
  EXPECT_EQ(map.entities[0].brushes[0].faces[0].line, 12);
  EXPECT_EQ(map.entities[1].line, 20);
  EXPECT_EQ(map.approximated_faces, 0);
}

struct FaceCase {
  const char* what;
  const char* line;
  Vector3 normal;
  // The dot product of the normal with a point of the face: for the floor, (0, 0, -1) . (0, 0, 64)
  // = -64.
  double distance;
  const char* texture;
  // In the order of the face line: x offset, y offset, rotation, x scale, y scale.
  double numbers[5];
};

// One face's plane from its three points, and its standard numbers as they stand.
TEST(MapSourceTest, StandardFacesGiveThePlaneOfTheirPointsAndKeepTheirNumbers) {
  // The slanted face runs through (64, 0, 0) and (0, 64, 0), so its unit normal has two equal
  // parts, (-h, -h, 0), and its distance is 64 * -h.
  const double h = std::sqrt(0.5);
  // The ceiling lists the floor's points from last to first, which flips the sign of both normal
  // and distance. Scales of 0 are kept as 0, and a name of 15 characters still passes where 16 are
  // refused below.
  const FaceCase cases[] = {
      {"floor", "( 0 0 64 ) ( 1 0 64 ) ( 0 1 64 ) floor32 0 0 0 1 1", {0, 0, -1}, -64, "floor32", {0, 0, 0, 1, 1}},
      {"ceiling the other way round", "( 0 1 64 ) ( 1 0 64 ) ( 0 0 64 ) sky1 0 0 0 1 1", {0, 0, 1}, 64, "sky1", {0, 0, 0, 1, 1}},
      {"numbers of every form", "( 32 0 0 ) ( 32 1 0 ) ( 32 0 1 ) +0slime 16.5 -8 1e1 .5 -2.", {-1, 0, 0}, -32, "+0slime",
       {16.5, -8, 10, 0.5, -2}},
      {"exponents in the points", "( 3.2e1 0 0 ) ( 32 1e0 0 ) ( 32 0 1E+0 ) a 0 0 0 1 1", {-1, 0, 0}, -32, "a", {0, 0, 0, 1, 1}},
      {"slanted", "( 64 0 0 ) ( 0 64 0 ) ( 0 64 1 ) *water0 0 0 0 1 1", {-h, -h, 0}, -64 * h, "*water0", {0, 0, 0, 1, 1}},
      {"quoted texture", "( 0 0 64 ) ( 1 0 64 ) ( 0 1 64 ) \"{fence\" 4 4 45 1 1", {0, 0, -1}, -64, "{fence", {4, 4, 45, 1, 1}},
      {"texture name of 15 characters", "( 0 0 64 ) ( 1 0 64 ) ( 0 1 64 ) abcdefghijklmno 0 0 0 0 0", {0, 0, -1}, -64,
       "abcdefghijklmno", {0, 0, 0, 0, 0}},
  };
  for (const FaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string brush = "{\n\"classname\" \"worldspawn\"\n{\n";
    // A brush needs at least four faces, so the same line is repeated. The copies enclose no
    // solid, and the reader accepts them all the same.
    for (int i = 0; i < 4; ++i) brush += std::string(c.line) + "\n";
    brush += "}\n}\n";
    // The face is copied out because the map it sits in is a temporary that ends with this
    // statement; a reference into it would dangle.
    const SourceFace face = ReadMapSource(brush, "faces.map").entities.at(0).brushes.at(0).faces.at(0);
    // The plane is computed, with a square root for the unit length, so it gets a tolerance; the
    // five numbers are only parsed and must match exactly.
    EXPECT_NEAR(face.normal.x, c.normal.x, 1e-15);
    EXPECT_NEAR(face.normal.y, c.normal.y, 1e-15);
    EXPECT_NEAR(face.normal.z, c.normal.z, 1e-15);
    EXPECT_NEAR(face.distance, c.distance, 1e-12);
    EXPECT_EQ(face.texture, c.texture);
    const double numbers[5] = {face.x_offset, face.y_offset, face.rotation, face.x_scale, face.y_scale};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(numbers[i], c.numbers[i]) << "number " << i;
    EXPECT_FALSE(face.approximated);
    EXPECT_EQ(face.line, 4);
  }
}

struct ErrorCase {
  const char* what;
  std::string text;
  // 0 where there is no line to point at, as in a file without an entity.
  int line;
  std::string message;
};

std::string World(const std::string& inside) { return "{\n\"classname\" \"worldspawn\"\n" + inside + "}\n"; }

// A valid face with its line end: n copies take n lines and add no error of their own.
const std::string kFace = "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) floor32 0 0 0 1 1\n";

TEST(MapSourceTest, WhatDoesNotReadIsRefusedWithItsLine) {
  const ErrorCase cases[] = {
      {"an empty file", "// nothing\n", 0, "holds no entity: a map begins with its worldspawn"},
      {"no worldspawn first", "{\n\"classname\" \"light\"\n}\n" + World(""), 1, "the first entity is not the worldspawn"},
      {"a world without classname", "\n{\n\"message\" \"x\"\n}\n", 2, "the first entity is not the worldspawn"},
      {"a bare word for an entity", "worldspawn\n", 1, "expected \"{\" of an entity, found \"worldspawn\""},
      {"an unclosed entity", "{\n\"classname\" \"worldspawn\"\n", 1, "the entity has no closing \"}\""},
      {"a key without a value", World("\"message\"\n}\n"), 4, "expected the quoted value of the key \"message\", found \"}\""},
      {"an unquoted value", World("\"message\" hello\n"), 3, "expected the quoted value of the key \"message\", found \"hello\""},
      {"an unclosed quote", World("\"message\" \"hello\n\"x\" \"y\"\n"), 3, "a quoted text without its closing quote on its line"},
      {"a key with =", World("\"a=b\" \"c\"\n"), 3, "a key holds \"=\""},
      {"a stray word", World("light\n"), 3, "expected a quoted key, a brush or the \"}\" of the entity, found \"light\""},
      {"a brush of three faces", World("\n{\n" + kFace + kFace + kFace + "}\n"), 4, "a brush of 3 faces: a solid takes at least 4"},
      {"a brush of one face", World("{\n" + kFace + "}\n"), 3, "a brush of 1 face: a solid takes at least 4"},
      {"an empty brush", World("{\n}\n"), 3, "a brush of 0 faces: a solid takes at least 4"},
      {"a point that is not a number", World("{\n( 0 0 x ) ( 1 0 0 ) ( 0 1 0 ) a 0 0 0 1 1\n}\n"), 4, "expected a number, found \"x\""},
      {"a number of a decimal comma", World("{\n( 0 0 0,5 ) ( 1 0 0 ) ( 0 1 0 ) a 0 0 0 1 1\n}\n"), 4,
       "expected a number, found \"0,5\""},
      {"nan", World("{\n( 0 0 nan ) ( 1 0 0 ) ( 0 1 0 ) a 0 0 0 1 1\n}\n"), 4, "expected a number, found \"nan\""},
      {"a point of two numbers", World("{\n( 0 0 ) ( 1 0 0 ) ( 0 1 0 ) a 0 0 0 1 1\n}\n"), 4, "expected a number, found \")\""},
      {"a point without its bracket", World("{\n( 0 0 0 ( 1 0 0 ) ( 0 1 0 ) a 0 0 0 1 1\n}\n"), 4,
       "expected \")\" after a face's point, found \"(\""},
      {"a texture name of 16 characters", World("{\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) abcdefghijklmnop 0 0 0 1 1\n}\n"), 4,
       "the texture name \"abcdefghijklmnop\" is longer than 15 characters"},
      {"no texture name", World("{\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) [ 1 0 0 0 ] [ 0 1 0 0 ] 0 1 1\n}\n"), 4,
       "expected the face's texture name, found \"[\""},
      {"an empty texture name", World("{\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) \"\" 0 0 0 1 1\n}\n"), 4,
       "expected the face's texture name, found \"\""},
      {"a degenerate face", World("{\n" + kFace + kFace + "\n( 0 0 0 ) ( 1 1 1 ) ( 2 2 2 ) a 0 0 0 1 1\n" + kFace + "}\n"), 7,
       "the face's three points lie on a line"},
      {"a face of two equal points", World("{\n( 0 0 0 ) ( 0 0 0 ) ( 0 1 0 ) a 0 0 0 1 1\n" + kFace + kFace + kFace + "}\n"), 4,
       "the face's three points lie on a line"},
      {"a standard face of four numbers", World("{\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) a 0 0 0 1\n}\n"), 5, "expected a number, found \"}\""},
      {"a Valve axis of three numbers", World("{\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) a [ 1 0 0 ] [ 0 1 0 0 ] 0 1 1\n}\n"), 4,
       "expected a number, found \"]\""},
      {"a Valve face of parallel axes", World("{\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) a [ 1 0 0 0 ] [ 1 0 0 0 ] 0 1 1\n}\n"), 4,
       "the two texture axes are parallel on the face"},
      {"a face cut off by the end", "{\n\"classname\" \"worldspawn\"\n{\n( 0 0 0 ) ( 1 0 0 )", 4, "expected \"(\" of a face's point, found the end of the file"},
      {"a brush of the wrong bracket", World("{\n" + kFace + kFace + kFace + kFace + "]\n}\n"), 8,
       "expected a face or the \"}\" of the brush, found \"]\""},
      {"a long token is shown cut", World(std::string(40, 'w') + "\n"), 3,
       "expected a quoted key, a brush or the \"}\" of the entity, found \"" + std::string(32, 'w') + "...\""},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ReadMapSource(c.text, "broken.map");
      ADD_FAILURE() << "no error";
    } catch (const PackInputError& error) {
      EXPECT_EQ(error.file, "broken.map");
      EXPECT_EQ(error.line, c.line);
      // The text of what() is the bare message; file and line travel in their own fields and are
      // not repeated in it.
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

// The Valve axes of a TrenchBroom face line, read here on their own.
struct ValveLine {
  test::FacePlane plane;
  // The directions from the two groups "[ x y z offset ]"; the fourth number of each is kept apart
  // as u_offset or v_offset.
  Vector3 u, v;
  double u_offset = 0, v_offset = 0, rotation = 0, x_scale = 1, y_scale = 1;
};

// Keyed by the line number, counted from 1 as SourceFace::line is, so that a face from
// ReadMapSource can look up its own axes.
std::map<int, ValveLine> ValveLines(const std::string& text) {
  std::map<int, ValveLine> lines;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Expects a whole face on one line with "(" in the first column. An indented face would be
    // left out here, and lines.at would then throw for it.
    if (!line.starts_with("(")) continue;
    std::istringstream words(line);
    std::string mark, texture;
    Vector3 p[3];
    ValveLine valve;
    // The word read into mark swallows each bracket, which works because brackets stand between
    // spaces.
    for (Vector3& point : p) words >> mark >> point.x >> point.y >> point.z >> mark;
    // The two marks in a row after u_offset are the "]" of the first group and the "[" of the
    // second.
    words >> texture >> mark >> valve.u.x >> valve.u.y >> valve.u.z >> valve.u_offset >> mark >> mark >> valve.v.x >>
        valve.v.y >> valve.v.z >> valve.v_offset >> mark >> valve.rotation >> valve.x_scale >> valve.y_scale;
    // Reaching the end of the line after y_scale does not fail the stream; a missing or malformed
    // value does.
    EXPECT_TRUE(words) << line;
    valve.plane = test::PlaneOfPoints(p[0], p[1], p[2]);
    lines[number] = valve;
  }
  return lines;
}

struct ValveFixtureCase {
  const char* file;
  std::size_t entities;
  std::size_t brushes;
  std::size_t textures;
  int approximated;  // the faces whose axes are not orthogonal on their base plane
};

// Valve 220 maps as TrenchBroom writes them: every face of every brush, reduced and written by the
// run-time, gives on its corners the texture coordinates of its Valve axes, but the approximated
// ones, which are counted. slope.map's sheared faces are the sides of its ramps, whose axes
// TrenchBroom left as they were when the ramps were slanted; rooms_valve.map has one on purpose.
TEST(MapSourceTest, ValveMapsGiveTheirTextureOnEveryExactFace) {
  const ValveFixtureCase cases[] = {
      {"librequake/slope.map", 4, 103, 19, 12},
      {"rooms_valve.map", 5, 10, 5, 1},
  };
  for (const ValveFixtureCase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = Fixture(c.file);
    const SourceMap map = ReadMapSource(text, c.file);
    const std::map<int, ValveLine> lines = ValveLines(text);
    std::size_t brushes = 0;
    std::size_t faces = 0;
    int approximated = 0;
    std::set<std::string> textures;
    double worst_exact = 0;
    std::size_t corner_count = 0;
    for (const SourceEntity& entity : map.entities) {
      for (const SourceBrush& brush : entity.brushes) {
        ++brushes;
        std::vector<test::FacePlane> planes;
        // The planes of the whole brush are gathered first, because FaceCorners needs the
        // neighbouring planes to find the corners of face i.
        for (const SourceFace& face : brush.faces) planes.push_back({face.normal, face.distance});
        for (std::size_t i = 0; i < brush.faces.size(); ++i) {
          const SourceFace& face = brush.faces[i];
          ++faces;
          textures.insert(face.texture);
          const ValveLine& valve = lines.at(face.line);
          EXPECT_NEAR(face.normal.x, valve.plane.normal.x, 1e-12);
          EXPECT_NEAR(face.normal.y, valve.plane.normal.y, 1e-12);
          EXPECT_NEAR(face.normal.z, valve.plane.normal.z, 1e-12);
          EXPECT_NEAR(face.distance, valve.plane.distance, 1e-9);
          // Its plane has been checked by now. Only the texture comparison is skipped, since
          // offsets, one rotation and two scales cannot reproduce sheared axes.
          if (face.approximated) {
            ++approximated;
            continue;
          }
          const FaceRecord record{face.normal, face.distance, face.x_offset, face.y_offset, face.rotation, face.x_scale,
                                  face.y_scale};
          char written[kFaceLineRoom];
          const char* end = WriteFaceLine(written, record, face.texture, TransformChain{});
          // The length comes from the end pointer that WriteFaceLine returns, not from a
          // terminating zero.
          const test::ReadFaceLine compiled = test::ParseStandardFaceLine(std::string_view(written, end - written));
          const test::StandardNumbers numbers{face.x_offset, face.y_offset, face.rotation, face.x_scale, face.y_scale};
          const std::vector<Vector3> corners = test::FaceCorners(planes, i);
          // Without corners the loop below would compare nothing and the face would pass unseen.
          EXPECT_GE(corners.size(), 3u) << "line " << face.line;
          corner_count += corners.size();
          for (const Vector3& corner : corners) {
            // Uses the normal of the written line rather than the source's. The standard format
            // picks its projection axes by the largest part of the normal, and on a 45 degree
            // slope two parts tie, so the rounding of the written points can decide between them.
            const test::TexturePoint standard = test::StandardTexturePoint(compiled.plane.normal, numbers, corner);
            const test::TexturePoint expected = test::ValveTexturePoint(
                valve.u, valve.u_offset, valve.v, valve.v_offset, valve.x_scale, valve.y_scale, corner);
            // Keeps the largest error over all corners, in s or t, so a single bad face is enough
            // to fail the limit of 1e-3 below.
            worst_exact = std::max({worst_exact, std::fabs(standard.s - expected.s), std::fabs(standard.t - expected.t)});
          }
        }
      }
    }
    EXPECT_EQ(map.entities.size(), c.entities);
    EXPECT_EQ(brushes, c.brushes);
    // Each face line of the text must have become a face, so none is lost in reading.
    EXPECT_EQ(faces, lines.size());
    EXPECT_EQ(textures.size(), c.textures);
    EXPECT_EQ(approximated, c.approximated);
    // The reader's own total has to agree with the flags on the single faces.
    EXPECT_EQ(map.approximated_faces, approximated);
    EXPECT_LT(worst_exact, 1e-3);
    std::cout << c.file << ": " << faces << " faces, " << approximated << " approximated, worst exact corner "
              << worst_exact << " over " << corner_count << " corners\n";
    // The editor's keys must be gone from real files as well as from the built text above.
    for (const auto& [key, value] : map.entities[0].keys) {
      EXPECT_NE(key, "mapversion");
      EXPECT_FALSE(key.starts_with("_tb_")) << key;
    }
  }
}

TEST(MapSourceTest, LibreQuakeSlopeKeepsTheWorldsKeys) {
  const SourceMap map = ReadMapSource(Fixture("librequake/slope.map"), "slope.map");
  EXPECT_EQ(map.wad, "../../../../texture-wads/lq_dev.wad;../../../../texture-wads/lq_palette.wad");
  // Keys keep the file's order, and those with a leading underscore, such as "_sunlight", stay as
  // long as they do not begin with "_tb_".
  EXPECT_EQ(map.entities[0].keys,
            (Keys{{"classname", "worldspawn"}, {"sounds", "0"}, {"worldtype", "2"}, {"_sunlight", "100"},
                  {"light", "50"}, {"_sunlight2", "190"}, {"_sunlight2_color", "0.5 0.56 1.00"},
                  {"_sunlight_color", "0.83 0.91 1.00"}, {"_sun_mangle", "60 -45 0"}, {"_sunlight_penumbra", "4"},
                  {"credits_", "akai and misslav"}}));
}

// b_explob.map in the standard format: the numbers as they stand, negative scales and a half
// turn included, and the entities' keys in their own order.
TEST(MapSourceTest, LibreQuakeExplodingBoxKeepsItsStandardNumbers) {
  const SourceMap map = ReadMapSource(Fixture("librequake/b_explob.map"), "b_explob.map");
  ASSERT_EQ(map.entities.size(), 6u);
  ASSERT_EQ(map.entities[0].brushes.size(), 1u);
  const std::vector<SourceFace>& faces = map.entities[0].brushes[0].faces;
  ASSERT_EQ(faces.size(), 10u);
  EXPECT_EQ(faces[0].texture, "+0explob2_s1");
  EXPECT_EQ(faces[0].x_scale, -1);
  EXPECT_EQ(faces[0].normal, (Vector3{-1, 0, 0}));
  EXPECT_EQ(faces[0].distance, 0);
  EXPECT_EQ(faces[4].texture, "ammo_fl2");
  // The half turn and the negative y scale are kept as two numbers and not folded into an
  // equivalent pair.
  EXPECT_EQ(faces[4].rotation, 180);
  EXPECT_EQ(faces[4].y_scale, -1);
  EXPECT_EQ(faces[4].normal, (Vector3{0, 0, -1}));
  EXPECT_EQ(map.approximated_faces, 0);
  EXPECT_EQ(map.wad, "../../../../texture-wads/lq_health_ammo.wad;../../../../texture-wads/lq_dev.wad");
  EXPECT_EQ(map.entities[0].keys, (Keys{{"classname", "worldspawn"}, {"_credits", "Mr.M and Nolcoz"}, {"light", "100"}}));
  // The classname comes last here, as in the file: it is not moved to the front.
  EXPECT_EQ(map.entities[2].keys, (Keys{{"light", "200"}, {"origin", "-40 72 8"}, {"classname", "light"}}));
  EXPECT_EQ(map.entities[4].keys, (Keys{{"origin", "64 -32 8"}, {"classname", "light"}}));
}

// The room of the BSP fixtures: its planes are those of its points.
TEST(MapSourceTest, BoxRoomReadsWithItsPlanes) {
  const SourceMap map = ReadMapSource(Fixture("box.map"), "box.map");
  EXPECT_EQ(map.wad, "gfx/box.wad");
  // Both checks stop the test before the first face is reached through indexes that are not
  // checked.
  ASSERT_FALSE(map.entities.empty());
  ASSERT_FALSE(map.entities[0].brushes.empty());
  const SourceFace& first = map.entities[0].brushes[0].faces[0];
  // ( 272 336 -256 ) ( 272 272 -256 ) ( 272 272 -192 ): (0, 64, 0) x (0, 0, 64) is along +x.
  EXPECT_EQ(first.normal, (Vector3{1, 0, 0}));
  // The normal is +x, so the distance is the x that all three points share.
  EXPECT_EQ(first.distance, 272);
}

}  // namespace
}  // namespace bldosrt
