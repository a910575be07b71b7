#include "pack/valve_reduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "mapgen/brush_writer.h"
#include "mapgen/map_format.h"
#include "pack/map_source.h"
#include "support/face_texture.h"

namespace bldosrt {
namespace {

using test::FacePlane;
using test::StandardNumbers;

// A Valve face's texture as the test writes it into the .map.
struct ValveAxes {
  Vector3 u;
  double u_offset = 0;
  Vector3 v;
  double v_offset = 0;
  double rotation = 0;
  double x_scale = 1;
  double y_scale = 1;
};

// A face through q whose normal points along e1 x e2: its points are q + e1, q, q + e2.
struct BrushFace {
  Vector3 q, e1, e2;
  ValveAxes axes;
};

Vector3 Plus(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 Times(const Vector3& a, double f) { return {a.x * f, a.y * f, a.z * f}; }
Vector3 Unit(const Vector3& a) { return Times(a, 1 / std::sqrt(DotProduct(a, a))); }

std::string Text(double x) {
  std::ostringstream out;
  out.precision(17);
  out << x;
  return out.str();
}
std::string Text(const Vector3& p) { return Text(p.x) + " " + Text(p.y) + " " + Text(p.z); }

std::string ValveFaceLine(const BrushFace& face) {
  const ValveAxes& a = face.axes;
  return "( " + Text(Plus(face.q, face.e1)) + " ) ( " + Text(face.q) + " ) ( " + Text(Plus(face.q, face.e2)) +
         " ) metal1_1 [ " + Text(a.u) + " " + Text(a.u_offset) + " ] [ " + Text(a.v) + " " + Text(a.v_offset) + " ] " +
         Text(a.rotation) + " " + Text(a.x_scale) + " " + Text(a.y_scale) + "\n";
}

// The world of one brush, read by the .map reader.
SourceBrush ReadBrush(const std::vector<BrushFace>& faces) {
  std::string text = "{\n\"mapversion\" \"220\"\n\"classname\" \"worldspawn\"\n{\n";
  for (const BrushFace& face : faces) text += ValveFaceLine(face);
  text += "}\n}\n";
  const SourceMap map = ReadMapSource(text, "test.map");
  EXPECT_EQ(map.entities.size(), 1u);
  const SourceBrush& brush = map.entities.at(0).brushes.at(0);
  EXPECT_EQ(map.approximated_faces, std::count_if(brush.faces.begin(), brush.faces.end(),
                                                  [](const SourceFace& face) { return face.approximated; }));
  return brush;
}

std::vector<FacePlane> Planes(const SourceBrush& brush) {
  std::vector<FacePlane> planes;
  for (const SourceFace& face : brush.faces) planes.push_back({face.normal, face.distance});
  return planes;
}

// The largest difference, over the face's corners, between the texture coordinates that a map
// compiler gives the face line the run-time writes for the reduced face (its base chosen from the
// written points) and those of the Valve axes.
double WorstCornerError(const SourceBrush& brush, std::size_t index, const ValveAxes& axes) {
  const SourceFace& face = brush.faces[index];
  const FaceRecord record{face.normal, face.distance, face.x_offset, face.y_offset, face.rotation, face.x_scale,
                          face.y_scale};
  char line[kFaceLineRoom];
  const char* end = WriteFaceLine(line, record, face.texture, TransformChain{});
  const test::ReadFaceLine written = test::ParseStandardFaceLine(std::string_view(line, end - line));
  const StandardNumbers numbers{face.x_offset, face.y_offset, face.rotation, face.x_scale, face.y_scale};
  const std::vector<Vector3> corners = test::FaceCorners(Planes(brush), index);
  EXPECT_GE(corners.size(), 3u) << "face " << index;
  double worst = 0;
  for (const Vector3& corner : corners) {
    const test::TexturePoint standard = test::StandardTexturePoint(written.plane.normal, numbers, corner);
    const test::TexturePoint valve = test::ValveTexturePoint(axes.u, axes.u_offset, axes.v, axes.v_offset,
                                                             axes.x_scale, axes.y_scale, corner);
    worst = std::max({worst, std::fabs(standard.s - valve.s), std::fabs(standard.t - valve.t)});
  }
  return worst;
}

// The six faces of the box from lo to hi, each with the axes that `axes_of` gives its normal.
template <typename AxesOf>
std::vector<BrushFace> Box(const Vector3& lo, const Vector3& hi, AxesOf axes_of) {
  std::vector<BrushFace> faces = {
      {hi, {0, 1, 0}, {0, 0, 1}, {}}, {lo, {0, 0, 1}, {0, 1, 0}, {}}, {hi, {0, 0, 1}, {1, 0, 0}, {}},
      {lo, {1, 0, 0}, {0, 0, 1}, {}}, {hi, {1, 0, 0}, {0, 1, 0}, {}}, {lo, {0, 1, 0}, {1, 0, 0}, {}},
  };
  for (BrushFace& face : faces) face.axes = axes_of(Unit(CrossProduct(face.e1, face.e2)));
  return faces;
}

// The Valve axes that say the same as a standard face of these numbers on a plane of `normal`:
// the compiler's own texture rows, unscaled.
ValveAxes AxesOfStandard(const Vector3& normal, const StandardNumbers& numbers) {
  const test::TexturePoint origin = test::StandardTexturePoint(normal, numbers, {0, 0, 0});
  const test::TexturePoint x = test::StandardTexturePoint(normal, numbers, {1, 0, 0});
  const test::TexturePoint y = test::StandardTexturePoint(normal, numbers, {0, 1, 0});
  const test::TexturePoint z = test::StandardTexturePoint(normal, numbers, {0, 0, 1});
  ValveAxes axes;
  axes.u = Times({x.s - origin.s, y.s - origin.s, z.s - origin.s}, numbers.x_scale);
  axes.v = Times({x.t - origin.t, y.t - origin.t, z.t - origin.t}, numbers.y_scale);
  axes.u_offset = numbers.x_offset;
  axes.v_offset = numbers.y_offset;
  axes.rotation = numbers.rotation;
  axes.x_scale = numbers.x_scale;
  axes.y_scale = numbers.y_scale;
  return axes;
}

struct StandardCase {
  const char* what;
  StandardNumbers numbers;
};

// A Valve face that says what a standard face says gives back that face's numbers, on every face
// of a box away from the origin.
TEST(ValveReductionTest, AxesOfAStandardFaceGiveBackItsNumbers) {
  const StandardCase cases[] = {
      {"axis-aligned", {0, 0, 0, 1, 1}},
      {"offsets", {16, -40, 0, 1, 1}},
      {"rotated", {3, 5, 30, 1, 1}},
      {"rotated a quarter turn", {0, 0, 90, 1, 1}},
      {"rotated backwards", {0, 0, -135, 1, 1}},
      {"scaled", {7, 0, 0, 0.5, 2}},
      {"mirrored", {0, 0, 0, -1, 1}},
      {"mirrored both ways and rotated", {8, 8, 15, -0.25, -4}},
  };
  for (const StandardCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<BrushFace> faces =
        Box({32, -96, 8}, {160, 48, 200}, [&](const Vector3& n) { return AxesOfStandard(n, c.numbers); });
    const SourceBrush brush = ReadBrush(faces);
    for (std::size_t i = 0; i < brush.faces.size(); ++i) {
      const SourceFace& face = brush.faces[i];
      SCOPED_TRACE("face " + std::to_string(i));
      EXPECT_FALSE(face.approximated);
      EXPECT_NEAR(face.x_offset, c.numbers.x_offset, 1e-9);
      EXPECT_NEAR(face.y_offset, c.numbers.y_offset, 1e-9);
      EXPECT_NEAR(face.rotation, c.numbers.rotation, 1e-9);
      EXPECT_NEAR(face.x_scale, c.numbers.x_scale, 1e-9);
      EXPECT_NEAR(face.y_scale, c.numbers.y_scale, 1e-9);
      EXPECT_LT(WorstCornerError(brush, i, faces[i].axes), 1e-6);
    }
  }
}

// The axes TrenchBroom gives a slanted face when the texture lies on the face: one along the
// slope, one across it, each turned by `degrees` inside the face.
ValveAxes AxesOnFace(const Vector3& normal, double degrees, double scale) {
  const Vector3 across = Unit(CrossProduct(normal, {0, 0, 1}));
  const Vector3 along = CrossProduct(across, normal);
  const double r = degrees * std::numbers::pi / 180;
  ValveAxes axes;
  axes.u = Plus(Times(across, std::cos(r)), Times(along, std::sin(r)));
  axes.v = Plus(Times(across, std::sin(r)), Times(along, -std::cos(r)));
  axes.u_offset = 12;
  axes.v_offset = -20;
  axes.rotation = degrees;
  axes.x_scale = scale;
  axes.y_scale = scale;
  return axes;
}

// The axes TrenchBroom gives a face by default: the base pair of its plane.
ValveAxes ParaxialAxes(const Vector3& normal) { return AxesOfStandard(normal, {0, 0, 0, 1, 1}); }

struct SlopeCase {
  const char* what;
  Vector3 e1, e2;  // the slanted top's directions, its normal along e1 x e2
  double degrees;  // the texture's turn inside the face
  bool approximated;
  bool six_decimals = false;  // the axes as editors that round them to 6 decimals write them
};

double SixDecimals(double x) { return std::round(x * 1e6) / 1e6; }
Vector3 SixDecimals(const Vector3& v) { return {SixDecimals(v.x), SixDecimals(v.y), SixDecimals(v.z)}; }

// A box with a slanted top whose texture lies on the face: the axes leave the base plane, so each
// loses its component along the normal and the offset moves by what that component gave. The
// axes stay orthogonal on the base plane when they lie along and across the slope; turned inside
// the face they are sheared there and the face is approximated.
TEST(ValveReductionTest, TextureOnASlopeIsExactAlongTheSlopeAndApproximatedTurned) {
  const SlopeCase cases[] = {
      {"rising along x", {2, 0, 1}, {0, 1, 0}, 0, false},
      {"rising along both", {2, 0, 1}, {0, 2, 1}, 0, false},
      {"steep", {1, 0, 3}, {0, 1, 0}, 90, false},
      {"rising along both, axes of 6 decimals", {2, 0, 1}, {0, 2, 1}, 0, false, true},
      {"steep, axes of 6 decimals", {1, 0, 3}, {0, 1, 0}, 90, false, true},
      {"rising along x, turned", {2, 0, 1}, {0, 1, 0}, 30, true},
      {"rising along both, turned", {2, 0, 1}, {0, 2, 1}, 20, true},
  };
  for (const SlopeCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BrushFace> faces = Box({-64, -64, 0}, {64, 64, 64}, ParaxialAxes);
    faces[4].q = {-64, -64, 96};
    faces[4].e1 = c.e1;
    faces[4].e2 = c.e2;
    faces[4].axes = AxesOnFace(Unit(CrossProduct(c.e1, c.e2)), c.degrees, 0.5);
    if (c.six_decimals) {
      faces[4].axes.u = SixDecimals(faces[4].axes.u);
      faces[4].axes.v = SixDecimals(faces[4].axes.v);
    }
    const SourceBrush brush = ReadBrush(faces);
    const SourceFace& top = brush.faces[4];
    EXPECT_EQ(top.approximated, c.approximated);
    const double worst = WorstCornerError(brush, 4, faces[4].axes);
    if (c.approximated) {
      EXPECT_GT(worst, 1e-3) << "an approximated face cannot match the sheared axes";
    } else {
      EXPECT_LT(worst, c.six_decimals ? 1e-3 : 1e-6);
    }
    for (std::size_t i = 0; i < brush.faces.size(); ++i) {
      if (i == 4) continue;
      EXPECT_LT(WorstCornerError(brush, i, faces[i].axes), 1e-9) << "face " << i;
    }
  }
}

// Axes that are not orthogonal on the base plane of a level face: the rotation and scales that
// fit best, flagged, and no farther from the Valve coordinates than half the shear allows.
TEST(ValveReductionTest, ShearedAxesOnALevelFaceAreApproximated) {
  const double shears[] = {0.001, 0.1, 0.5};
  for (const double shear : shears) {
    SCOPED_TRACE("shear " + std::to_string(shear));
    std::vector<BrushFace> faces = Box({0, 0, 0}, {128, 128, 32}, ParaxialAxes);
    faces[4].axes.v = Unit({shear, -1, 0});
    const SourceBrush brush = ReadBrush(faces);
    EXPECT_TRUE(brush.faces[4].approximated);
    // Each axis is off by half the shear's angle, over coordinates of up to 128 * sqrt(2).
    const double half_angle = std::atan(shear) / 2;
    const double worst = WorstCornerError(brush, 4, faces[4].axes);
    EXPECT_GT(worst, 0);
    EXPECT_LT(worst, 2 * 128 * std::sqrt(2.0) * std::sin(half_angle) + 1e-9);
  }
}

struct BadAxesCase {
  const char* what;
  Vector3 u, v;
  const char* message;
};

TEST(ValveReductionTest, AxesThatGiveNoTextureAreRefused) {
  const BadAxesCase cases[] = {
      {"an axis of no length", {0, 0, 0}, {0, -1, 0}, "a texture axis of no length"},
      {"an axis along the normal", {0, 0, 1}, {0, -1, 0}, "a texture axis along the face's normal"},
      {"parallel axes", {1, 0, 0}, {-2, 0, 0}, "the two texture axes are parallel on the face"},
  };
  for (const BadAxesCase& c : cases) {
    SCOPED_TRACE(c.what);
    ValveTexture valve;
    valve.u_axis = c.u;
    valve.v_axis = c.v;
    try {
      ReduceValveTexture(valve, {0, 0, 1}, 64);
      ADD_FAILURE() << "no error";
    } catch (const std::domain_error& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

// A wall at exactly 45 degrees: its points in the .map tie the west and the south base, and the
// texture numbers must be those of the base that the compiler picks from the points the run-time
// writes, whose last bits break the tie one way or the other depending on the distance.
TEST(ValveReductionTest, FortyFiveDegreeWallTakesTheBaseOfTheWrittenPoints) {
  int west = 0;
  int south = 0;
  for (int k = 0; k < 200; ++k) {
    // Distances of many decimals, so that the written points round unevenly.
    const double c = 64 + k * 0.123;
    SCOPED_TRACE("wall at x + y = " + Text(c));
    std::vector<BrushFace> faces = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {}},
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {}},
        {{c, 0, 0}, {-1, 1, 0}, {0, 0, 1}, {}},
        {{0, 0, 64}, {1, 0, 0}, {0, 1, 0}, {}},
        {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {}},
    };
    for (BrushFace& face : faces) face.axes = ParaxialAxes(Unit(CrossProduct(face.e1, face.e2)));
    faces[2].axes.u = Unit({-1, 1, 0});
    faces[2].axes.v = {0, 0, -1};
    faces[2].axes.u_offset = 5;
    const SourceBrush brush = ReadBrush(faces);
    EXPECT_EQ(brush.faces[2].normal.x, brush.faces[2].normal.y) << "the source's points tie exactly";
    EXPECT_FALSE(brush.faces[2].approximated);
    EXPECT_LT(WorstCornerError(brush, 2, faces[2].axes), 1e-6);
    const Vector3 written = CompiledFaceNormal(brush.faces[2].normal, brush.faces[2].distance);
    (written.x >= written.y ? west : south) += 1;
  }
  EXPECT_GT(west, 0);
  EXPECT_GT(south, 0) << "no distance broke the tie towards the south base: the test shows nothing";
}

TEST(ValveReductionTest, BaseIsTheFirstOfTheLargestDotProduct) {
  struct BaseCase {
    Vector3 normal;
    Vector3 expected_axis;
  };
  const double h = std::sqrt(0.5);
  const BaseCase cases[] = {
      {{0, 0, 1}, {0, 0, 1}},   {{0, 0, -1}, {0, 0, -1}}, {{1, 0, 0}, {1, 0, 0}},
      {{-1, 0, 0}, {-1, 0, 0}}, {{0, 1, 0}, {0, 1, 0}},   {{0, -1, 0}, {0, -1, 0}},
      {{h, h, 0}, {1, 0, 0}},   {{0, h, h}, {0, 0, 1}},   {{-h, -h, 0}, {-1, 0, 0}},
      {{0.6, 0.8, 0}, {0, 1, 0}},
  };
  for (const BaseCase& c : cases) {
    EXPECT_EQ(TextureBaseOf(c.normal).normal, c.expected_axis)
        << c.normal.x << " " << c.normal.y << " " << c.normal.z;
  }
}

}  // namespace
}  // namespace bldosrt
