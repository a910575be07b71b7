/*
 * Checks vector products, the chain of transforms that moves points and planes, the three points
 * that stand for a plane, and the parsing of three numbers from text. The chain tests build nodes
 * with Node, link them into a TransformChain and send a point and a plane through it, so that each
 * result can be held against the other. Comparisons are exact except where rounding can enter, as
 * after a turn by 30 degrees.
 */
#include "mapgen/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <ostream>
#include <vector>

namespace bldosrt {

// GoogleTest finds PrintTo by argument-dependent lookup, which does not see into an unnamed
// namespace, so it stands outside the one below. The PrintToString calls in the traces then show
// (x, y, z).
static void PrintTo(const Vector3& v, std::ostream* out) {
  *out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

namespace {

TransformNode Node(TransformKind kind, Vector3 point, double cos_a = 1.0, double sin_a = 0.0) {
  TransformNode node;
  node.kind = kind;
  node.point = point;
  node.cos_a = cos_a;
  node.sin_a = sin_a;
  return node;
}

// The kinds of the chain's nodes from head to tail.
std::vector<TransformKind> Kinds(const TransformChain& chain) {
  std::vector<TransformKind> kinds;
  for (const TransformNode* node = chain.head; node != nullptr; node = node->next) {
    kinds.push_back(node->kind);
  }
  return kinds;
}

void ExpectNear(const Vector3& actual, const Vector3& expected, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(VectorTest, CrossAndDotProducts) {
  struct Case {
    Vector3 a, b, cross;
    double dot;
  };
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, 0},
      {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}, 32},
      {{2, -1, 0.5}, {2, -1, 0.5}, {0, 0, 0}, 5.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.a) + " with " + testing::PrintToString(c.b));
    EXPECT_EQ(CrossProduct(c.a, c.b), c.cross);
    EXPECT_EQ(DotProduct(c.a, c.b), c.dot);
  }
}

// With cosine 0 and sine 1, (1, 2, 3) turns to x = 1*0 - 2*1 = -2 and y = 1*1 + 2*0 = 1; a y
// computed from the overwritten x would be -2. The cast values 5 and 255 must leave the vector
// alone.
TEST(ApplyTransformTest, AppliesOnlyTheLinearPartOfEachKind) {
  struct Case {
    TransformNode node;
    Vector3 result;
  };
  const Vector3 far_point{100, 200, 300};  // the point plays no part in the linear part
  const Case cases[] = {
      {Node(TransformKind::kTranslate, far_point), {1, 2, 3}},
      {Node(TransformKind::kRotateZ, far_point, 0, 1), {-2, 1, 3}},  // new y from the old x
      {Node(TransformKind::kRotateZ, far_point, -1, 0), {-1, -2, 3}},
      {Node(TransformKind::kMirrorZ, far_point), {1, 2, -3}},
      {Node(TransformKind::kMirrorY, far_point), {1, -2, 3}},
      {Node(TransformKind::kMirrorX, far_point), {-1, 2, 3}},
      {Node(static_cast<TransformKind>(5), far_point, 0, 1), {1, 2, 3}},
      {Node(static_cast<TransformKind>(255), far_point, 0, 1), {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.node.kind));
    Vector3 v{1, 2, 3};
    ApplyTransform(v, c.node);
    EXPECT_EQ(v, c.result);
  }
}

TEST(TransformTest, EmptyChainChangesNothing) {
  const TransformChain chain;
  EXPECT_TRUE(chain.IsEmpty());
  Vector3 p{1.5, -2, 3};
  TransformPoint(chain, p);
  EXPECT_EQ(p, (Vector3{1.5, -2, 3}));
  Vector3 n{0, 0.6, 0.8};
  double d = 7;
  TransformPlane(chain, n, d);
  EXPECT_EQ(n, (Vector3{0, 0.6, 0.8}));
  EXPECT_EQ(d, 7);
}

// A plane holds the points p with dot(normal, p) = distance. Mirroring about x = 10 takes x = 12
// to 10 - (12 - 10) = 8; the plane x = 12 lands at x = 8 with its normal turned to (-1, 0, 0), so
// its distance becomes -1 * 8 = -8.
TEST(TransformTest, OneNodeMovesPointsAndPlanes) {
  struct Case {
    const char* name;
    TransformNode node;
    Vector3 point, moved_point;
    Vector3 normal;
    double distance;
    Vector3 moved_normal;
    double moved_distance;
  };
  const Case cases[] = {
      {"rotate a quarter turn about the origin", Node(TransformKind::kRotateZ, {0, 0, 0}, 0, 1),
       {1, 0, 5}, {0, 1, 5}, {1, 0, 0}, 32, {0, 1, 0}, 32},
      {"mirror x about x = 10", Node(TransformKind::kMirrorX, {10, 0, 0}),
       {12, 3, 4}, {8, 3, 4}, {1, 0, 0}, 12, {-1, 0, 0}, -8},
      {"translate up 100", Node(TransformKind::kTranslate, {0, 0, 100}),
       {1, 2, 3}, {1, 2, 103}, {0, 0, 1}, 64, {0, 0, 1}, 164},
      {"rotate a half turn about (10, 0, 0)", Node(TransformKind::kRotateZ, {10, 0, 0}, -1, 0),
       {12, 3, 4}, {8, -3, 4}, {1, 0, 0}, 12, {-1, 0, 0}, -8},
      {"mirror y about y = -2", Node(TransformKind::kMirrorY, {7, -2, 9}),
       {0, 1, 0}, {0, -5, 0}, {0, 1, 0}, 1, {0, -1, 0}, 5},
      {"mirror z about z = 3", Node(TransformKind::kMirrorZ, {0, 0, 3}),
       {0, 0, 5}, {0, 0, 1}, {0, 0, 1}, 5, {0, 0, -1}, -1},
      {"unknown kind about (1, 1, 1)", Node(static_cast<TransformKind>(9), {1, 1, 1}),
       {2, 3, 4}, {2, 3, 4}, {0, 1, 0}, 3, {0, 1, 0}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The chain links the very node it is given, so the const row is copied; the copy is declared
    // before the chain and outlives it.
    TransformNode node = c.node;
    TransformChain chain;
    chain.Append(node);
    Vector3 p = c.point;
    TransformPoint(chain, p);
    EXPECT_EQ(p, c.moved_point);
    Vector3 n = c.normal;
    double d = c.distance;
    TransformPlane(chain, n, d);
    EXPECT_EQ(n, c.moved_normal);
    EXPECT_EQ(d, c.moved_distance);
  }
}

// Mirror first: 1 goes to -1 and then to 9, so the distance is -1 * 9 = -9. Translate first: 1
// goes to 11 and then to -11, so it is 11. Running from the tail would swap the two results.
TEST(TransformTest, NodesApplyFromHeadToTail) {
  TransformNode mirror = Node(TransformKind::kMirrorX, {0, 0, 0});
  TransformNode translate = Node(TransformKind::kTranslate, {10, 0, 0});
  struct Case {
    const char* name;
    TransformNode* first;
    TransformNode* second;
    double x, distance;
  };
  // The plane x = 1 holds the point (1, 0, 0); after the chain its normal is (-1, 0, 0) either
  // way, so the plane is x = -distance.
  const Case cases[] = {
      {"mirror, then translate", &mirror, &translate, 9, -9},
      {"translate, then mirror", &translate, &mirror, -11, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TransformChain chain;
    chain.Append(*c.first);
    chain.Append(*c.second);
    Vector3 p{1, 0, 0};
    TransformPoint(chain, p);
    EXPECT_EQ(p, (Vector3{c.x, 0, 0}));
    Vector3 n{1, 0, 0};
    double d = 1;
    TransformPlane(chain, n, d);
    EXPECT_EQ(n, (Vector3{-1, 0, 0}));
    EXPECT_EQ(d, c.distance);
    // Both rounds link the same two nodes in opposite orders. Taking out the tail first clears the
    // other node's link, so no stale pointer enters the next chain.
    chain.Remove(*c.second);
    chain.Remove(*c.first);
  }
}

// A point on a plane must still satisfy dot(n, p) = d once both have gone through the same five
// nodes, and the normal must keep its length of 1, since turns and mirrors preserve lengths.
TEST(TransformTest, PointsOfAPlaneStayOnTheTransformedPlane) {
  const double angle = 30 * std::numbers::pi / 180;
  TransformNode nodes[] = {
      Node(TransformKind::kMirrorY, {0, 7, 0}),
      Node(TransformKind::kRotateZ, {5, -3, 2}, std::cos(angle), std::sin(angle)),
      Node(TransformKind::kTranslate, {16, -32, 48}),
      Node(TransformKind::kMirrorZ, {0, 0, -4}),
      Node(TransformKind::kMirrorX, {-20, 0, 0}),
  };
  TransformChain chain;
  for (TransformNode& node : nodes) chain.Append(node);
  const Vector3 normals[] = {{0, 0, 1}, {0.6, 0, 0.8}, {0.48, -0.6, 0.64}, {-1, 0, 0}};
  for (const Vector3& normal : normals) {
    SCOPED_TRACE(testing::PrintToString(normal));
    // The loop takes p by value because TransformPoint changes it in place; n and d start afresh
    // for each point for the same reason.
    for (Vector3 p : PlanePoints(normal, 40)) {
      Vector3 n = normal;
      double d = 40;
      TransformPlane(chain, n, d);
      TransformPoint(chain, p);
      EXPECT_NEAR(DotProduct(n, p), d, 1e-9);
      EXPECT_NEAR(DotProduct(n, n), 1, 1e-12);
    }
  }
}

TEST(TransformChainTest, DuplicatorStyleInsertionsAndRemovals) {
  TransformNode outer = Node(TransformKind::kMirrorZ, {});
  TransformNode translate = Node(TransformKind::kTranslate, {});
  TransformNode rotate = Node(TransformKind::kRotateZ, {});
  TransformNode mirror_y = Node(TransformKind::kMirrorY, {});
  TransformNode mirror_x = Node(TransformKind::kMirrorX, {});
  using K = TransformKind;

  TransformChain chain;
  chain.Append(outer);
  // Taken before the translation is appended, so it stays on outer while chain.tail moves on. Each
  // insertion after it runs ahead of the earlier ones.
  TransformNode* const outer_tail = chain.tail;
  chain.Append(translate);
  chain.InsertAfter(outer_tail, rotate);  // in front of the translation
  chain.InsertAfter(outer_tail, mirror_y);
  chain.InsertAfter(outer_tail, mirror_x);  // each new mirror in front of the earlier ones
  EXPECT_EQ(Kinds(chain),
            (std::vector<K>{K::kMirrorZ, K::kMirrorX, K::kMirrorY, K::kRotateZ, K::kTranslate}));
  EXPECT_EQ(chain.tail, &translate);

  chain.Remove(mirror_x);
  chain.Remove(mirror_y);
  EXPECT_EQ(Kinds(chain), (std::vector<K>{K::kMirrorZ, K::kRotateZ, K::kTranslate}));
  // Removing the last node must move chain.tail back to the one before it, or a later Append would
  // link behind a node that has left the chain.
  chain.Remove(translate);
  EXPECT_EQ(chain.tail, &rotate);
  chain.Remove(rotate);
  EXPECT_EQ(Kinds(chain), (std::vector<K>{K::kMirrorZ}));
  EXPECT_EQ(chain.tail, &outer);
  EXPECT_EQ(outer.next, nullptr);

  chain.Remove(rotate);  // not in the chain
  EXPECT_EQ(Kinds(chain), (std::vector<K>{K::kMirrorZ}));
  chain.Remove(outer);
  EXPECT_TRUE(chain.IsEmpty());
  EXPECT_EQ(chain.tail, nullptr);
}

// A null predecessor stands for the place before the first node. In an empty chain the new node
// also becomes the tail; otherwise the tail stays where it was.
TEST(TransformChainTest, InsertAtTheHead) {
  TransformNode first = Node(TransformKind::kMirrorX, {});
  TransformNode second = Node(TransformKind::kMirrorY, {});
  TransformChain chain;
  chain.InsertAfter(nullptr, second);
  EXPECT_EQ(chain.tail, &second);
  chain.InsertAfter(nullptr, first);
  EXPECT_EQ(Kinds(chain), (std::vector<TransformKind>{TransformKind::kMirrorX,
                                                      TransformKind::kMirrorY}));
  EXPECT_EQ(chain.tail, &second);
  chain.Remove(first);
  EXPECT_EQ(chain.head, &second);
  EXPECT_EQ(chain.tail, &second);
}

// The expected points are p0 = n * d, p1 = p0 + t and p2 = p0 + t x n, with t = 512 * (axis x n).
// For n = (0.5, 0.5, 0.5) and d = 2, p0 is (1, 1, 1); the z axis gives t = (-256, 256, 0) and t x
// n = (128, 128, -256), hence (-255, 257, 1) and (129, 129, -255).
TEST(PlanePointsTest, WorkedExamples) {
  struct Case {
    Vector3 n;
    double d;
    std::array<Vector3, 3> points;
  };
  const Case cases[] = {
      {{0, 0, 1}, 64, {{{0, 0, 64}, {0, -512, 64}, {-512, 0, 64}}}},
      {{1, 0, 0}, 32, {{{32, 0, 0}, {32, 512, 0}, {32, 0, -512}}}},
      // |n.z| exactly 0.5 takes the z axis: p1 keeps the z of p0.
      {{0.5, 0.5, 0.5}, 2, {{{1, 1, 1}, {-255, 257, 1}, {129, 129, -255}}}},
      {{0.5, 0.5, -0.5}, 2, {{{1, 1, -1}, {-255, 257, -1}, {-127, -127, -257}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.n));
    EXPECT_EQ(PlanePoints(c.n, c.d), c.points);
  }
}

// nextafter gives the smallest double above 0.5, so the calls sit on either side of the split. The
// z axis would move the first call's x by 512 * -0.5 = -256; the x axis would move the second
// call's z by 256.
TEST(PlanePointsTest, CaseSplitsJustAboveHalf) {
  const double above_half = std::nextafter(0.5, 1.0);
  const auto steep = PlanePoints({0, 0.5, above_half}, 8);
  EXPECT_EQ(steep[1].x, steep[0].x);  // the x axis case leaves x alone
  const auto half = PlanePoints({0, 0.5, 0.5}, 8);
  EXPECT_EQ(half[1].z, half[0].z);  // the z axis case leaves z alone
}

TEST(PlanePointsTest, PointsLieOnThePlaneAndGiveBackTheNormal) {
  const Vector3 normals[] = {{0, 0, 1},   {0, 0, -1},      {1, 0, 0},   {0, -1, 0},
                             {0.6, 0, 0.8}, {0, 0.8, -0.6}, {0.48, -0.6, 0.64}, {-0.36, 0.48, 0.8}};
  for (const Vector3& n : normals) {
    SCOPED_TRACE(testing::PrintToString(n));
    const auto [p0, p1, p2] = PlanePoints(n, -96);
    for (const Vector3& p : {p0, p1, p2}) EXPECT_NEAR(DotProduct(n, p), -96, 1e-9);
    const Vector3 a{p0.x - p1.x, p0.y - p1.y, p0.z - p1.z};
    const Vector3 b{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
    // As t is perpendicular to n, (p0 - p1) x (p2 - p1) = (t x n) x t = n * |t|^2. The order of
    // the points thus fixes the side that the plane faces.
    const Vector3 face_normal = CrossProduct(a, b);
    const double length_squared = DotProduct(a, a);  // |t|^2, t = p1 - p0
    // For a unit normal the part perpendicular to the chosen axis is longer than 0.5 in both
    // cases, so p1 lies more than 512 * 0.5 = 256 from p0.
    EXPECT_GT(length_squared, 256.0 * 256.0);
    ExpectNear(face_normal, {n.x * length_squared, n.y * length_squared, n.z * length_squared},
               1e-6);
  }
}

// A space or the end of the text must follow the third number, and words after that space are
// ignored. 1e-310 is below the normal doubles but still representable, so it is read.
TEST(ParseVectorTest, ReadsThreeNumbers) {
  struct Case {
    const char* text;
    Vector3 value;
  };
  const Case cases[] = {
      {"1 2 3", {1, 2, 3}},
      {"   1    2  3", {1, 2, 3}},
      {"1 2 3 ", {1, 2, 3}},
      {"1 2 3 and further words", {1, 2, 3}},
      {"1 2 3 4", {1, 2, 3}},
      {"-1.5 +2e2 3E-1", {-1.5, 200, 0.3}},
      {"0 -0 +0", {0, -0.0, 0}},
      {".5 5. -.25", {0.5, 5, -0.25}},
      {"1e+2 1.5e-3 -7E1", {100, 0.0015, -70}},
      {"1e-310 0 0", {1e-310, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<Vector3> value = ParseVector(c.text);
    // ASSERT leaves the test here, because the next line would dereference an empty optional.
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, c.value);
  }
}

// A tab or a comma does not separate numbers, not even after the third. Forms that strtod takes,
// such as inf, nan and 0x10, are refused. 1e400 and 1e-400 are outside the range of a double and
// fail instead of becoming infinity or zero.
TEST(ParseVectorTest, FailsOnTextThatIsNotThreeNumbers) {
  const char* const cases[] = {
      "",          "   ",         "1",            "1 2",          "1 2 ",
      "1 2     ",  "1,5 2 3",     "1 2,5 3",      "1 2 3,5",      "1 2 3x",
      "a 2 3",     "1 2 b",       "1e 2 3",       "1e+ 2 3",      ". 2 3",
      "+ 2 3",     "--1 2 3",     "1.2.3 4 5",    "inf 2 3",      "1 nan 3",
      "0x10 2 3",  "1e400 2 3",   "1 -1e400 3",   "1 2 1e-400",   "1\t2 3",
      "1 2 3\t4",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseVector(text).has_value());
  }
}

}  // namespace
}  // namespace bldosrt
