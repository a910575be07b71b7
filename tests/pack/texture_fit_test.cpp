#include "pack/texture_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mapgen/number_text.h"
#include "pack/valve_reduction.h"

namespace bldosrt {
namespace {

SourceFace Face(Vector3 normal, double distance) {
  SourceFace face;
  face.normal = normal;
  face.distance = distance;
  return face;
}

// A box from 1000 to 1512 on x and y: its floor face's texture drifts most from the origin.
SourceBrush FarBox() {
  return SourceBrush{{Face({0, 0, 1}, 64), Face({0, 0, -1}, 0), Face({1, 0, 0}, 1512), Face({-1, 0, 0}, -1000),
                      Face({0, 1, 0}, 1512), Face({0, -1, 0}, -1000)},
                     0};
}

SourceFace AsWritten(SourceFace face) {
  for (double* number : {&face.x_offset, &face.y_offset, &face.rotation, &face.x_scale, &face.y_scale}) {
    *number = std::stod(FormatFaceNumber(*number));
  }
  return face;
}

// How far the texture of the numbers as the run-time writes them lies from that of the exact
// numbers on the floor's corners: the largest distance, and the mean of the differences.
struct Drift {
  double largest = 0;
  double mean_s = 0;
  double mean_t = 0;
};
Drift DriftOf(const SourceFace& exact, const SourceFace& written, const SourceBrush& brush) {
  Drift drift;
  const Vector3 normal = CompiledFaceNormal(exact.normal, exact.distance);
  const std::vector<Vector3> corners = BrushFaceCorners(brush, 0);
  for (const Vector3& corner : corners) {
    const TexturePosition a = StandardTexturePosition(normal, exact, corner);
    const TexturePosition b = StandardTexturePosition(normal, written, corner);
    drift.largest = std::max({drift.largest, std::abs(a.s - b.s), std::abs(a.t - b.t)});
    drift.mean_s += (b.s - a.s) / static_cast<double>(corners.size());
    drift.mean_t += (b.t - a.t) / static_cast<double>(corners.size());
  }
  return drift;
}

TEST(TextureFit, TheOffsetsOfAValveFaceTakeBackWhatRoundingItsNumbersMoves) {
  struct Case {
    const char* what;
    double rotation, x_scale, y_scale;
  } cases[] = {
      {"a scale of one over the root of 2", 0, 1 / std::sqrt(2.0), 1},
      {"a rotation and scales of many decimals, one negative", 33.333333, -0.3333333, 1.4142136},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SourceBrush brush = FarBox();
    SourceFace& floor = brush.faces[0];
    floor.valve = true;
    floor.x_offset = 12;
    floor.y_offset = -7;
    floor.rotation = c.rotation;
    floor.x_scale = c.x_scale;
    floor.y_scale = c.y_scale;
    const SourceFace exact = floor;
    EXPECT_EQ(BrushFaceCorners(brush, 0).size(), 4u);
    const Drift rounded = DriftOf(exact, AsWritten(exact), brush);
    EXPECT_GT(std::max(std::abs(rounded.mean_s), std::abs(rounded.mean_t)), 1e-3) << "the rounding moves the texture";
    FitValveOffsetsToWrittenNumbers(brush);
    // What is left is the rounding's spread over the face, half of it on either side, and the
    // offsets' own rounding.
    const Drift fitted = DriftOf(exact, AsWritten(brush.faces[0]), brush);
    EXPECT_LT(std::abs(fitted.mean_s), 1e-5);
    EXPECT_LT(std::abs(fitted.mean_t), 1e-5);
    EXPECT_LT(fitted.largest, rounded.largest);
  }
}

TEST(TextureFit, FacesOfTheStandardFormKeepTheirNumbers) {
  SourceBrush brush = FarBox();
  brush.faces[0].x_scale = 1 / std::sqrt(2.0);
  brush.faces[0].x_offset = 3;
  FitValveOffsetsToWrittenNumbers(brush);
  EXPECT_EQ(brush.faces[0].x_offset, 3);
  EXPECT_EQ(brush.faces[0].y_offset, 0);
}

}  // namespace
}  // namespace bldosrt
