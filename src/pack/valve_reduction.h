#pragma once

#include <array>

#include "mapgen/geometry.h"

namespace bldosrt {

// A Valve 220 face's texture: s = u_axis . p / x_scale + u_offset, t = v_axis . p / y_scale +
// v_offset. The rotation is what the editor shows; the axes already carry it.
struct ValveTexture {
  Vector3 u_axis;
  double u_offset = 0;
  Vector3 v_axis;
  double v_offset = 0;
  double rotation = 0;
  double x_scale = 1;
  double y_scale = 1;
};

// The five numbers of a standard face: the map compiler projects the texture along its base
// axis pair, turned by the rotation and divided by the scales, then adds the offsets.
struct StandardTexture {
  double x_offset = 0;
  double y_offset = 0;
  double rotation = 0;
  double x_scale = 1;
  double y_scale = 1;
  bool approximated = false;  // the Valve axes were sheared: the nearest rotation and scales
};

// One of the six base planes of Quake's map compilers: the plane's axis, and the texture's s and
// t axes on it.
struct TextureBase {
  Vector3 normal;
  Vector3 s_axis;
  Vector3 t_axis;
};

// Floor, ceiling, west, east, south, north, in the order in which the compilers try them.
inline constexpr std::array<TextureBase, 6> kTextureBases = {{
    {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},
    {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
    {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
    {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
}};

// The base the compilers choose for a face of this normal: the first whose axis has the largest
// dot product with it.
const TextureBase& TextureBaseOf(const Vector3& normal);

// The unit normal that a map compiler computes for the plane n . p = d from the three points the
// run-time writes for it (PlanePoints, each coordinate as its face number text). On a wall at 45
// degrees two bases tie, and only the last bits of this normal decide between them.
Vector3 CompiledFaceNormal(const Vector3& normal, double distance);

// The standard numbers that give a Valve face of the plane n . p = d (n a unit normal) the same
// texture: each axis loses its component along n that takes it out of the base plane (the offset
// takes what that component gave on the plane), and the two axes left in the base plane give the
// rotation and the scales, exactly when they are orthogonal. Of the two equal answers (a half
// turn with both scales negated) the one whose rotation is nearer the Valve face's own is taken.
// A scale of 0 counts as 1, as the compilers read it. Throws std::domain_error when the axes
// give no texture: an axis of no length, along the normal, or both parallel on the base plane.
StandardTexture ReduceValveTexture(const ValveTexture& valve, const Vector3& normal, double distance);

}  // namespace bldosrt
