#include "mapgen/brush_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "mapgen/geometry.h"
#include "mapgen/number_text.h"

namespace bldosrt {
namespace {

// The face line by its parts, each number through the general face text: the line that
// WriteFaceLine must give, also for the planes of boxes that it writes the quick way.
std::string GeneralFaceLine(const FaceRecord& face, const std::string& texture, const TransformChain& chain) {
  Vector3 normal = face.normal;
  double distance = face.distance;
  TransformPlane(chain, normal, distance);
  std::string line = "  ";
  for (const Vector3& point : PlanePoints(normal, distance)) {
    line += "( " + FormatFaceNumber(point.x) + " " + FormatFaceNumber(point.y) + " " + FormatFaceNumber(point.z) +
            " ) ";
  }
  line += texture;
  for (const double number : {face.x_offset, face.y_offset, face.rotation, face.x_scale, face.y_scale}) {
    line += " " + FormatFaceNumber(number);
  }
  return line + "\r\n";
}

std::string FaceLine(const FaceRecord& face, const std::string& texture, const TransformChain& chain) {
  std::vector<char> text(kFaceLineRoom, '#');
  const char* const end = WriteFaceLine(text.data(), face, texture, chain);
  return std::string(text.data(), static_cast<std::size_t>(end - text.data()));
}

FaceRecord Face(const Vector3& normal, double distance) {
  FaceRecord face;
  face.normal = normal;
  face.distance = distance;
  face.x_offset = 16;
  face.y_offset = -8.5;
  face.rotation = 90;
  face.x_scale = 1;
  face.y_scale = 0.75;
  return face;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Every axis in both directions (with zeros of either sign) at distances that keep all points
// within 16 bits, that take one point just past them, and that are not whole; and normals that
// are nearly, but not exactly, an axis.
TEST(WriteFaceLineTest, PlanesOfBoxesGiveTheLinesOfTheGeneralWay) {
  const std::vector<Vector3> normals = {
      {1, 0, 0},  {-1, 0, 0},  {0, 1, 0},     {0, -1, 0}, {0, 0, 1},     {0, 0, -1},  {-0.0, 0, 1},
      {1, -0.0, -0.0}, {0, -1, -0.0}, {0, 0, 2}, {0, 1, 1}, {0.9999999999999999, 0, 0},
      {5e-324, 0, 1},  {0, 0, kNaN},  {1, 0, kNaN}};
  const std::vector<double> distances = {0,     -0.0,   1,      -1,     16,     -4096,   31743,  31744,  32255,
                                         32256, 32767,  -32768, -32256, -32257, 32768,   40000,  0.5,    -0.00001,
                                         1e10,  -1e300, kNaN,   std::numeric_limits<double>::infinity()};
  const TransformChain none;
  for (const Vector3& normal : normals) {
    for (const double distance : distances) {
      SCOPED_TRACE(testing::Message() << "normal " << normal.x << " " << normal.y << " " << normal.z << ", distance "
                                      << distance);
      const FaceRecord face = Face(normal, distance);
      EXPECT_EQ(FaceLine(face, "wall14_5", none), GeneralFaceLine(face, "wall14_5", none));
    }
  }
}

// The planes of copies: moved by whole and by fractional steps, mirrored (which turns zeros
// negative) and turned, a quarter turn included, whose sine and cosine are not exactly 1 and 0.
TEST(WriteFaceLineTest, PlanesMovedByAChainGiveTheLinesOfTheGeneralWay) {
  std::mt19937_64 random(2812);
  std::uniform_int_distribution<int> axis(0, 5);
  std::uniform_int_distribution<int> whole(-36000, 36000);
  std::uniform_int_distribution<int> kind(0, 4);
  const double quarter = std::acos(-1.0) / 2;
  for (int n = 0; n < 20000; ++n) {
    const int a = axis(random);
    Vector3 normal;
    (a % 3 == 0 ? normal.x : a % 3 == 1 ? normal.y : normal.z) = a < 3 ? 1 : -1;
    const FaceRecord face = Face(normal, whole(random));
    TransformNode node;
    node.kind = static_cast<TransformKind>(kind(random));
    node.point = {static_cast<double>(whole(random) / 8), static_cast<double>(whole(random) / 8),
                  n % 5 == 0 ? whole(random) / 7.0 : whole(random) / 8};
    node.cos_a = std::cos(quarter * (n % 3));
    node.sin_a = std::sin(quarter * (n % 3));
    TransformChain chain;
    chain.Append(node);
    SCOPED_TRACE(testing::Message() << "face " << n);
    ASSERT_EQ(FaceLine(face, "+0slime", chain), GeneralFaceLine(face, "+0slime", chain));
  }
}

}  // namespace
}  // namespace bldosrt
