/*
 * Computes where textures land on brush faces and shifts the offsets of Valve faces to make up for
 * rounded rotation and scales. For each such face the corners are found by intersecting planes,
 * each corner is projected with the exact and with the written numbers, and the mean difference
 * goes into the offsets. Plane normals point out of the brush, so a point is inside when its dot
 * product with the normal does not exceed the distance.
 */
#include "pack/texture_fit.h"

#include <cmath>
#include <numbers>
#include <string>

#include "mapgen/number_text.h"
#include "pack/valve_reduction.h"

namespace bldosrt {
namespace {

double& Component(Vector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
// Gives the first nonzero component, which suits base axes that lie along one coordinate axis.
int AxisIndex(const Vector3& v) { return v.x != 0 ? 0 : v.y != 0 ? 1 : 2; }

// The number as the run-time's face line gives it to the compiler.
double AsWritten(double x) { return std::stod(FormatFaceNumber(x)); }

// Cramer's rule for three planes: normals along x, y and z with distances 1, 2 and 3 give a
// determinant of 1 and the point (1, 2, 3). A determinant near zero means no single common point,
// as with parallel planes, and p is left as it was.
bool Solve(const SourceFace& a, const SourceFace& b, const SourceFace& c, Vector3& p) {
  const Vector3 bc = CrossProduct(b.normal, c.normal);
  const double det = DotProduct(a.normal, bc);
  if (std::abs(det) < 1e-12) return false;
  const Vector3 ca = CrossProduct(c.normal, a.normal);
  const Vector3 ab = CrossProduct(a.normal, b.normal);
  p = {(a.distance * bc.x + b.distance * ca.x + c.distance * ab.x) / det,
       (a.distance * bc.y + b.distance * ca.y + c.distance * ab.y) / det,
       (a.distance * bc.z + b.distance * ca.z + c.distance * ab.z) / det};
  return true;
}

}  // namespace

TexturePosition StandardTexturePosition(const Vector3& normal, const SourceFace& numbers, const Vector3& p) {
  const TextureBase& base = TextureBaseOf(normal);
  Vector3 axes[2] = {base.s_axis, base.t_axis};
  double sine = 0;
  double cosine = 1;
  // Quarter turns use whole numbers because sin and cos of a rounded pi would leave tiny
  // remainders.
  if (numbers.rotation == 90) {
    sine = 1, cosine = 0;
  } else if (numbers.rotation == 180) {
    sine = 0, cosine = -1;
  } else if (numbers.rotation == 270) {
    sine = -1, cosine = 0;
  } else if (numbers.rotation != 0) {
    const double angle = numbers.rotation / 180 * std::numbers::pi;
    sine = std::sin(angle);
    cosine = std::cos(angle);
  }
  const int sv = AxisIndex(base.s_axis);
  const int tv = AxisIndex(base.t_axis);
  for (Vector3& axis : axes) {
    // Both results are computed before either is stored, since each needs the old pair. At 90
    // degrees, axes (1, 0, 0) and (0, -1, 0) become (0, 1, 0) and (1, 0, 0).
    const double ns = cosine * Component(axis, sv) - sine * Component(axis, tv);
    const double nt = sine * Component(axis, sv) + cosine * Component(axis, tv);
    Component(axis, sv) = ns;
    Component(axis, tv) = nt;
  }
  const double x_scale = numbers.x_scale == 0 ? 1 : numbers.x_scale;
  const double y_scale = numbers.y_scale == 0 ? 1 : numbers.y_scale;
  return {DotProduct(axes[0], p) / x_scale + numbers.x_offset, DotProduct(axes[1], p) / y_scale + numbers.y_offset};
}

// The corners come in order of plane pairs, not around the face, and a point where more than three
// planes meet can appear more than once.
std::vector<Vector3> BrushFaceCorners(const SourceBrush& brush, std::size_t index) {
  std::vector<Vector3> corners;
  const std::vector<SourceFace>& faces = brush.faces;
  for (std::size_t j = 0; j < faces.size(); ++j) {
    for (std::size_t k = j + 1; k < faces.size(); ++k) {
      if (j == index || k == index) continue;
      Vector3 p;
      if (!Solve(faces[index], faces[j], faces[k], p)) continue;
      bool inside = true;
      // The small tolerance keeps rounding from rejecting a corner against the very planes that
      // define it.
      for (const SourceFace& face : faces) inside = inside && DotProduct(face.normal, p) <= face.distance + 1e-6;
      if (inside) corners.push_back(p);
    }
  }
  return corners;
}

// Call this once per brush: the exact rotation and scales stay in the face, so a second call would
// add the same shift again.
void FitValveOffsetsToWrittenNumbers(SourceBrush& brush) {
  for (std::size_t i = 0; i < brush.faces.size(); ++i) {
    SourceFace& face = brush.faces[i];
    if (!face.valve) continue;
    const std::vector<Vector3> corners = BrushFaceCorners(brush, i);
    // Without corners there is no mean, and the division below would be by zero.
    if (corners.empty()) continue;
    // The copy keeps the face's offsets, so they cancel in the differences and only the drift from
    // rotation and scales remains.
    SourceFace written = face;
    written.rotation = AsWritten(face.rotation);
    written.x_scale = AsWritten(face.x_scale);
    written.y_scale = AsWritten(face.y_scale);
    const Vector3 normal = CompiledFaceNormal(face.normal, face.distance);
    double ds = 0;
    double dt = 0;
    for (const Vector3& corner : corners) {
      const TexturePosition exact = StandardTexturePosition(normal, face, corner);
      const TexturePosition rounded = StandardTexturePosition(normal, written, corner);
      ds += exact.s - rounded.s;
      dt += exact.t - rounded.t;
    }
    // Differences of 0, 0, 0.5 and 0.5 move the offset by 0.25, leaving an error of at most 0.25
    // at each corner instead of 0.5 at two.
    face.x_offset += ds / static_cast<double>(corners.size());
    face.y_offset += dt / static_cast<double>(corners.size());
  }
}

}  // namespace bldosrt
