#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "mapgen/geometry.h"

namespace bldosrt::test {

// What a Quake map compiler makes of .map faces, written here after id's qbsp and independent
// of the code under test: the plane of three points, the texture coordinates of the two face
// forms, and the corners of a brush.

struct FacePlane {
  Vector3 normal;  // outward: the brush lies where normal . p <= distance
  double distance = 0;
};

// The texture numbers of a standard face.
struct StandardNumbers {
  double x_offset = 0;
  double y_offset = 0;
  double rotation = 0;
  double x_scale = 1;
  double y_scale = 1;
};

struct TexturePoint {
  double s = 0;
  double t = 0;
};

// The plane through three points, the normal along (p0 - p1) x (p2 - p1) normalised as qbsp
// does it (times the reciprocal of the length).
FacePlane PlaneOfPoints(const Vector3& p0, const Vector3& p1, const Vector3& p2);

// The texture coordinate of p on a standard face whose plane has `normal`: the base axis pair
// that qbsp picks for the normal, turned by the rotation, divided by the scales, plus the offsets.
TexturePoint StandardTexturePoint(const Vector3& normal, const StandardNumbers& numbers, const Vector3& p);

// The texture coordinate of p on a Valve 220 face.
TexturePoint ValveTexturePoint(const Vector3& u_axis, double u_offset, const Vector3& v_axis, double v_offset,
                               double x_scale, double y_scale, const Vector3& p);

// The corners of face `index` of the brush made of `planes`.
std::vector<Vector3> FaceCorners(const std::vector<FacePlane>& planes, std::size_t index);

// A face line as a compiler reads it: the plane of its three points and its five numbers.
struct ReadFaceLine {
  FacePlane plane;
  std::string texture;
  StandardNumbers numbers;
};
ReadFaceLine ParseStandardFaceLine(std::string_view line);

}  // namespace bldosrt::test
