#ifndef BLDOSRT_MAPGEN_GEOMETRY_H
#define BLDOSRT_MAPGEN_GEOMETRY_H

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace bldosrt {

struct Vector3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  friend bool operator==(const Vector3&, const Vector3&) = default;
};

// Stored as one byte; a code outside the named ones is kept as it is and has no linear part.
enum class TransformKind : std::uint8_t {
  kTranslate = 0,  // no linear part: moves by the node's point
  kRotateZ = 1,    // x' = x cos_a - y sin_a, y' = x sin_a + y cos_a, z' = z
  kMirrorZ = 2,    // z' = -z
  kMirrorY = 3,    // y' = -y
  kMirrorX = 4,    // x' = -x
};

// One step of the placement of a Duplicator copy. The node belongs to whoever links it into a
// chain (the Duplicator writer keeps its nodes on its own stack).
struct TransformNode {
  TransformNode* next = nullptr;
  // kTranslate: the translation; other kinds: the point that stays fixed (pivot of the rotation,
  // a point on the mirror plane).
  Vector3 point;
  double cos_a = 1.0;  // kRotateZ only
  double sin_a = 0.0;  // kRotateZ only
  TransformKind kind = TransformKind::kTranslate;
};

// Ordered singly linked list of nodes, applied from head to tail; empty means no transform.
// It owns nothing and never allocates: callers link their own nodes in and unlink them again.
struct TransformChain {
  TransformNode* head = nullptr;
  TransformNode* tail = nullptr;

  bool IsEmpty() const { return head == nullptr; }
  // Links node in at the tail. The node must not be in a chain already.
  void Append(TransformNode& node);
  // Links node in right after position, or at the head when position is null. A Duplicator
  // remembers the tail it was handed and inserts its mirrors after it, in front of its own
  // rotation and translation.
  void InsertAfter(TransformNode* position, TransformNode& node);
  // Unlinks node; a node that is not in the chain leaves the chain unchanged.
  void Remove(TransformNode& node);
};

Vector3 CrossProduct(const Vector3& a, const Vector3& b);
double DotProduct(const Vector3& a, const Vector3& b);

// Applies the linear part of node's kind to v (no translation).
void ApplyTransform(Vector3& v, const TransformNode& node);
// Moves p through every node from head to tail: a kTranslate node adds its point, the other
// kinds rotate or mirror about their point.
void TransformPoint(const TransformChain& chain, Vector3& p);
// Moves the plane n . p = d in step with TransformPoint: a point of the plane, transformed, lies
// on the transformed plane. The normal is not normalised.
void TransformPlane(const TransformChain& chain, Vector3& n, double& d);

// The three points of a .map face for the plane n . p = d, in the order they are written. With
// Quake's rule, (p0 - p1) x (p2 - p1) points along n; for a unit normal p1 lies more than 256
// units from p0.
std::array<Vector3, 3> PlanePoints(const Vector3& n, double d);

// Reads three blank-separated decimal numbers such as an "origin" value: blanks in front of and
// between the numbers are skipped, and whatever follows the blank after the third is ignored.
// Fails when a number is missing or does not read: sign, digits, optional fraction (".5" and "5."
// read) and exponent; no "inf", "nan", hexadecimal or decimal comma; nothing that overflows
// binary64 or underflows to zero.
std::optional<Vector3> ParseVector(std::string_view text);

// Reads one decimal number by the rules of ParseVector's components; the whole text must be the
// number (no blanks around it). Used for single-number values such as a Duplicator's "angle".
std::optional<double> ParseReal(std::string_view text);

}  // namespace bldosrt

#endif  // BLDOSRT_MAPGEN_GEOMETRY_H
