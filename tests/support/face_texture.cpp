/*
 * Computes planes, texture coordinates and brush corners from .map face data, as reference values
 * for tests. A parsed line yields a plane and its texture numbers; the plane's normal selects the
 * projection, and the texture functions apply that to a point, typically a corner found by
 * intersecting planes. The functions share only the constant axis table and keep no state. Normals
 * have to point out of the brush, since the corner test keeps the points on or behind each plane.
 */
#include "support/face_texture.h"

#include <cmath>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace bldosrt::test {
namespace {

Vector3 Minus(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double& At(Vector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// qbsp's baseaxis table: for each of floor, ceiling, west, east, south, north the plane's axis
// and the texture's s and t axes.
const Vector3 kBaseAxis[18] = {
    {0, 0, 1},  {1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}, {0, -1, 0},
    {1, 0, 0},  {0, 1, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1},
    {0, 1, 0},  {1, 0, 0}, {0, 0, -1}, {0, -1, 0}, {1, 0, 0}, {0, 0, -1},
};

// The rows of a texinfo: s = vecs[0] . p + vecs[0][3], t likewise.
struct Texinfo {
  double vecs[2][4] = {};
};

Texinfo StandardTexinfo(const Vector3& normal, const StandardNumbers& numbers) {
  int best_axis = 0;
  double best = 0;
  for (int i = 0; i < 6; ++i) {
    const double dot = DotProduct(normal, kBaseAxis[i * 3]);
    // The comparison is strict, so a tie goes to the earlier table entry: a normal leaning equally
    // to +z and +x gives equal products for floor and west, and floor stays.
    if (dot > best) {
      best = dot;
      best_axis = i;
    }
  }
  Vector3 vecs[2] = {kBaseAxis[best_axis * 3 + 1], kBaseAxis[best_axis * 3 + 2]};
  double sinv = 0;
  double cosv = 1;
  // Quarter turns use exact values, as sin and cos of a rounded pi would leave tiny remainders in
  // components that should be 0.
  if (numbers.rotation == 90) {
    sinv = 1, cosv = 0;
  } else if (numbers.rotation == 180) {
    sinv = 0, cosv = -1;
  } else if (numbers.rotation == 270) {
    sinv = -1, cosv = 0;
  } else if (numbers.rotation != 0) {
    const double angle = numbers.rotation / 180 * std::numbers::pi;
    sinv = std::sin(angle);
    cosv = std::cos(angle);
  }
  // The coordinates that the two base axes run along, taken before the loop changes the vectors.
  // On a floor they are x and y; a rotation of 90 turns (1, 0, 0) into (0, 1, 0) and (0, -1, 0)
  // into (1, 0, 0), so s follows y and t follows x.
  const int sv = vecs[0].x != 0 ? 0 : vecs[0].y != 0 ? 1 : 2;
  const int tv = vecs[1].x != 0 ? 0 : vecs[1].y != 0 ? 1 : 2;
  for (Vector3& vec : vecs) {
    // Both results are computed before either is stored, because each needs the two old
    // components.
    const double ns = cosv * At(vec, sv) - sinv * At(vec, tv);
    const double nt = sinv * At(vec, sv) + cosv * At(vec, tv);
    At(vec, sv) = ns;
    At(vec, tv) = nt;
  }
  // A scale of 0 counts as 1, which also avoids a division by zero; ValveTexturePoint does the
  // same.
  const double scales[2] = {numbers.x_scale == 0 ? 1 : numbers.x_scale, numbers.y_scale == 0 ? 1 : numbers.y_scale};
  Texinfo texinfo;
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 3; ++j) texinfo.vecs[i][j] = At(vecs[i], j) / scales[i];
  }
  texinfo.vecs[0][3] = numbers.x_offset;
  texinfo.vecs[1][3] = numbers.y_offset;
  return texinfo;
}

// Finds the common point of three planes by Cramer's rule. A determinant near 0 means that they
// have no single common point, as with two parallel planes; p is then left untouched.
bool Solve3(const FacePlane& a, const FacePlane& b, const FacePlane& c, Vector3& p) {
  const Vector3 bc = CrossProduct(b.normal, c.normal);
  const double det = DotProduct(a.normal, bc);
  if (std::fabs(det) < 1e-12) return false;
  const Vector3 ca = CrossProduct(c.normal, a.normal);
  const Vector3 ab = CrossProduct(a.normal, b.normal);
  p = {(a.distance * bc.x + b.distance * ca.x + c.distance * ab.x) / det,
       (a.distance * bc.y + b.distance * ca.y + c.distance * ab.y) / det,
       (a.distance * bc.z + b.distance * ca.z + c.distance * ab.z) / det};
  return true;
}

}  // namespace

FacePlane PlaneOfPoints(const Vector3& p0, const Vector3& p1, const Vector3& p2) {
  // The order of the points decides the side: exchanging p0 and p2 flips the normal. Repeated
  // points give length 0 as well as points on a line, and throw before the division.
  Vector3 normal = CrossProduct(Minus(p0, p1), Minus(p2, p1));
  const double length = std::sqrt(DotProduct(normal, normal));
  if (length == 0) throw std::invalid_argument("three points on a line");
  const double reciprocal = 1.0 / length;
  normal = {normal.x * reciprocal, normal.y * reciprocal, normal.z * reciprocal};
  return {normal, DotProduct(p1, normal)};
}

TexturePoint StandardTexturePoint(const Vector3& normal, const StandardNumbers& numbers, const Vector3& p) {
  const Texinfo texinfo = StandardTexinfo(normal, numbers);
  const auto row = [&](int i) {
    return texinfo.vecs[i][0] * p.x + texinfo.vecs[i][1] * p.y + texinfo.vecs[i][2] * p.z + texinfo.vecs[i][3];
  };
  return {row(0), row(1)};
}

TexturePoint ValveTexturePoint(const Vector3& u_axis, double u_offset, const Vector3& v_axis, double v_offset,
                               double x_scale, double y_scale, const Vector3& p) {
  // The offset is added after the division, so the scale doesn't affect it. There is no rotation
  // to apply: the axes are used as given.
  return {DotProduct(u_axis, p) / (x_scale == 0 ? 1 : x_scale) + u_offset,
          DotProduct(v_axis, p) / (y_scale == 0 ? 1 : y_scale) + v_offset};
}

std::vector<Vector3> FaceCorners(const std::vector<FacePlane>& planes, std::size_t index) {
  std::vector<Vector3> corners;
  for (std::size_t j = 0; j < planes.size(); ++j) {
    // Each pair of other planes is tried once. On a cube face, 4 of the 10 pairs meet the face in
    // a point, which gives its 4 corners. They come in pair order, not around the face, and a
    // corner where more than three planes meet can appear repeatedly.
    for (std::size_t k = j + 1; k < planes.size(); ++k) {
      if (j == index || k == index) continue;
      Vector3 p;
      if (!Solve3(planes[index], planes[j], planes[k], p)) continue;
      bool inside = true;
      // The tolerance is needed because a computed corner can lie slightly outside its own planes
      // through rounding.
      for (const FacePlane& plane : planes) inside = inside && DotProduct(plane.normal, p) <= plane.distance + 1e-6;
      if (inside) corners.push_back(p);
    }
  }
  return corners;
}

ReadFaceLine ParseStandardFaceLine(std::string_view line) {
  // Extraction splits at white space, so each parenthesis must stand apart from the numbers: "( 0
  // 0 0 )" is read, "(0 0 0)" is refused.
  std::istringstream in{std::string(line)};
  Vector3 points[3];
  std::string open, close;
  for (Vector3& point : points) {
    in >> open >> point.x >> point.y >> point.z >> close;
    if (open != "(" || close != ")") throw std::invalid_argument("not a face line: " + std::string(line));
  }
  ReadFaceLine face;
  face.plane = PlaneOfPoints(points[0], points[1], points[2]);
  in >> face.texture >> face.numbers.x_offset >> face.numbers.y_offset >> face.numbers.rotation >>
      face.numbers.x_scale >> face.numbers.y_scale;
  // A failed stream stays failed, so this also catches a bad number among the points. A Valve 220
  // line ends here too, as its "[" is no number.
  if (!in) throw std::invalid_argument("not a standard face line: " + std::string(line));
  return face;
}

}  // namespace bldosrt::test
