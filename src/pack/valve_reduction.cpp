#include "pack/valve_reduction.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>

#include "mapgen/number_text.h"

namespace bldosrt {
namespace {

// Axes whose cosine on the base plane stays below this are orthogonal: an editor writes its
// axes rounded (TrenchBroom to 16 digits, others to 6), so axes that were orthogonal come back a
// little off. Taken as exact, such a pair moves the texture of a point 1,000 units from the
// origin by at most a thousandth of a texel at scale 1.
constexpr double kShearCosine = 1e-6;

Vector3 Scaled(const Vector3& v, double factor) { return {v.x * factor, v.y * factor, v.z * factor}; }
Vector3 Minus(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Length(const Vector3& v) { return std::sqrt(DotProduct(v, v)); }

double Component(const Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The coordinate axis a base vector lies on.
int AxisOf(const Vector3& unit) { return unit.x != 0 ? 0 : unit.y != 0 ? 1 : 2; }

// A coordinate as the compiler reads it back from the run-time's face line.
double AsWritten(double x) { return ParseReal(FormatFaceNumber(x)).value_or(x); }

Vector3 PointAsWritten(const Vector3& p) { return {AsWritten(p.x), AsWritten(p.y), AsWritten(p.z)}; }

// A texture axis as the gradient of its coordinate; the compilers read a scale of 0 as 1.
Vector3 Gradient(const Vector3& axis, double scale) { return Scaled(axis, 1.0 / (scale == 0 ? 1.0 : scale)); }

// A vector of the base plane in its (s, t) coordinates: the components on the axes of the base's
// s and t vectors.
struct Plane2 {
  double s = 0;
  double t = 0;
};

double Dot2(const Plane2& a, const Plane2& b) { return a.s * b.s + a.t * b.t; }
double Length2(const Plane2& a) { return std::sqrt(Dot2(a, a)); }

// The gradient moved along the normal into the base plane, and what that took off the plane's
// points: gradient . p = moved . p + shift for every p with normal . p = distance.
struct MovedGradient {
  Vector3 moved;
  double shift = 0;
};

MovedGradient MoveIntoBase(const Vector3& gradient, const Vector3& normal, double distance, int normal_axis) {
  const double along = Component(gradient, normal_axis) / Component(normal, normal_axis);
  return {Minus(gradient, Scaled(normal, along)), along * distance};
}

// A rotation (degrees) and the two scales that give the standard face the gradients a and b.
struct Turn {
  double degrees = 0;
  double x_scale = 1;
  double y_scale = 1;
};

// The standard face's s gradient on the base plane is (cos r, sin r) / x_scale and its t
// gradient (-sin r, cos r) / y_scale, both seen along the signs of the base's own axes. The
// rotation that fits a and b best in least squares doubles their angles and averages them,
// weighted by their squared lengths; for orthogonal gradients it is exact.
Turn FitTurn(const Plane2& a, const Plane2& b) {
  const Plane2 b_turned{b.t, -b.s};  // b a quarter turn back, so it points where a should
  const double re = a.s * a.s - a.t * a.t + b_turned.s * b_turned.s - b_turned.t * b_turned.t;
  const double im = 2 * (a.s * a.t + b_turned.s * b_turned.t);
  const double angle = (re == 0 && im == 0) ? std::atan2(a.t, a.s) : 0.5 * std::atan2(im, re);
  const Plane2 s_direction{std::cos(angle), std::sin(angle)};
  const Plane2 t_direction{-s_direction.t, s_direction.s};
  return {angle * 180.0 / std::numbers::pi, 1.0 / Dot2(a, s_direction), 1.0 / Dot2(b, t_direction)};
}

// Of the turn and the same turn by a half turn more with both scales negated, the one whose
// rotation lies nearer `near`, written as near plus the difference.
Turn NearestTo(const Turn& turn, double near) {
  const double straight = std::remainder(turn.degrees - near, 360.0);
  const double flipped = std::remainder(turn.degrees + 180.0 - near, 360.0);
  const bool keep = std::fabs(straight) < std::fabs(flipped) ||
                    (std::fabs(straight) == std::fabs(flipped) && turn.x_scale > 0);
  if (keep) return {near + straight, turn.x_scale, turn.y_scale};
  return {near + flipped, -turn.x_scale, -turn.y_scale};
}

}  // namespace

const TextureBase& TextureBaseOf(const Vector3& normal) {
  std::size_t best_index = 0;
  double best = 0;
  for (std::size_t i = 0; i < kTextureBases.size(); ++i) {
    const double dot = DotProduct(normal, kTextureBases[i].normal);
    if (dot > best) {
      best = dot;
      best_index = i;
    }
  }
  return kTextureBases[best_index];
}

Vector3 CompiledFaceNormal(const Vector3& normal, double distance) {
  const std::array<Vector3, 3> points = PlanePoints(normal, distance);
  const Vector3 p0 = PointAsWritten(points[0]);
  const Vector3 p1 = PointAsWritten(points[1]);
  const Vector3 p2 = PointAsWritten(points[2]);
  const Vector3 cross = CrossProduct(Minus(p0, p1), Minus(p2, p1));
  // id's qbsp normalises by multiplying with the reciprocal of the length, and so do we: the
  // last bit of each component can decide a tie.
  const double length = Length(cross);
  return length == 0 ? cross : Scaled(cross, 1.0 / length);
}

StandardTexture ReduceValveTexture(const ValveTexture& valve, const Vector3& normal, double distance) {
  const TextureBase& base = TextureBaseOf(CompiledFaceNormal(normal, distance));
  const int normal_axis = AxisOf(base.normal);
  if (Component(normal, normal_axis) == 0) throw std::domain_error("the face's plane has no normal");
  const Vector3 u = Gradient(valve.u_axis, valve.x_scale);
  const Vector3 v = Gradient(valve.v_axis, valve.y_scale);
  if (Length(u) == 0 || Length(v) == 0) throw std::domain_error("a texture axis of no length");
  const MovedGradient moved_u = MoveIntoBase(u, normal, distance, normal_axis);
  const MovedGradient moved_v = MoveIntoBase(v, normal, distance, normal_axis);

  const int s_axis = AxisOf(base.s_axis);
  const int t_axis = AxisOf(base.t_axis);
  const double s_sign = Component(base.s_axis, s_axis);
  const double t_sign = Component(base.t_axis, t_axis);
  const Plane2 a{Component(moved_u.moved, s_axis) * s_sign, Component(moved_u.moved, t_axis) * s_sign};
  const Plane2 b{Component(moved_v.moved, s_axis) * t_sign, Component(moved_v.moved, t_axis) * t_sign};
  const double length_a = Length2(a);
  const double length_b = Length2(b);
  if (length_a == 0 || length_b == 0) throw std::domain_error("a texture axis along the face's normal");
  if (std::fabs(a.s * b.t - a.t * b.s) <= 1e-9 * length_a * length_b) {
    throw std::domain_error("the two texture axes are parallel on the face");
  }

  const Turn turn = NearestTo(FitTurn(a, b), valve.rotation);
  StandardTexture standard;
  standard.x_offset = valve.u_offset + moved_u.shift;
  standard.y_offset = valve.v_offset + moved_v.shift;
  standard.rotation = turn.degrees;
  standard.x_scale = turn.x_scale;
  standard.y_scale = turn.y_scale;
  standard.approximated = std::fabs(Dot2(a, b)) > kShearCosine * length_a * length_b;
  return standard;
}

}  // namespace bldosrt
