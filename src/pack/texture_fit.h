#pragma once

#include <vector>

#include "mapgen/geometry.h"
#include "pack/map_source.h"

namespace bldosrt {

// Where a map compiler puts a point on a standard face of this normal: the base axis pair it
// picks for the normal, turned by the rotation (90, 180 and 270 exactly), divided by the scales
// (0 counts as 1), plus the offsets.
struct TexturePosition {
  double s = 0;
  double t = 0;
};
TexturePosition StandardTexturePosition(const Vector3& normal, const SourceFace& numbers, const Vector3& p);

// The corners of face `index` of a convex brush: the points where it meets two other planes
// inside all the others.
std::vector<Vector3> BrushFaceCorners(const SourceBrush& brush, std::size_t index);

// The run-time writes each texture number with at most 5 decimals, so a Valve face's exact
// rotation and scales (such as a scale of 0.7071067...) reach the compiler rounded, and the
// texture drifts across a large face. For each face read from Valve axes, the offsets take that
// drift back: they move by the mean difference, over the face's corners, between the texture of
// the exact numbers and that of the numbers as written. Faces of the standard form keep their
// numbers as they stand.
void FitValveOffsetsToWrittenNumbers(SourceBrush& brush);

}  // namespace bldosrt
