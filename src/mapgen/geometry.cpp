#include "mapgen/geometry.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

namespace bldosrt {

void TransformChain::Append(TransformNode& node) {
  InsertAfter(tail, node);
}

void TransformChain::InsertAfter(TransformNode* position, TransformNode& node) {
  if (position == nullptr) {
    node.next = head;
    head = &node;
  } else {
    node.next = position->next;
    position->next = &node;
  }
  if (node.next == nullptr) tail = &node;
}

void TransformChain::Remove(TransformNode& node) {
  TransformNode* previous = nullptr;
  TransformNode* current = head;
  while (current != nullptr && current != &node) {
    previous = current;
    current = current->next;
  }
  if (current == nullptr) return;
  (previous == nullptr ? head : previous->next) = node.next;
  if (tail == &node) tail = previous;
  node.next = nullptr;
}

Vector3 CrossProduct(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double DotProduct(const Vector3& a, const Vector3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

static Vector3 operator+(const Vector3& a, const Vector3& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}

static Vector3 operator-(const Vector3& a, const Vector3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

void ApplyTransform(Vector3& v, const TransformNode& node) {
  switch (node.kind) {
    case TransformKind::kRotateZ: {
      const double x = v.x;
      v.x = x * node.cos_a - v.y * node.sin_a;
      v.y = x * node.sin_a + v.y * node.cos_a;
      break;
    }
    case TransformKind::kMirrorZ:
      v.z = -v.z;
      break;
    case TransformKind::kMirrorY:
      v.y = -v.y;
      break;
    case TransformKind::kMirrorX:
      v.x = -v.x;
      break;
    default:  // kTranslate and codes without a linear part
      break;
  }
}

void TransformPoint(const TransformChain& chain, Vector3& p) {
  for (const TransformNode* node = chain.head; node != nullptr; node = node->next) {
    if (node->kind != TransformKind::kTranslate) {
      p = p - node->point;
      ApplyTransform(p, *node);
    }
    p = p + node->point;
  }
}

void TransformPlane(const TransformChain& chain, Vector3& n, double& d) {
  for (const TransformNode* node = chain.head; node != nullptr; node = node->next) {
    if (node->kind != TransformKind::kTranslate) {
      d = d - DotProduct(n, node->point);
      ApplyTransform(n, *node);
    }
    d = DotProduct(n, node->point) + d;
  }
}

std::array<Vector3, 3> PlanePoints(const Vector3& n, double d) {
  const Vector3 p0{n.x * d, n.y * d, n.z * d};
  // 512 times the x axis (steep normals) or the z axis (the rest) crossed with n: a direction
  // inside the plane that is never short for a unit normal.
  const Vector3 t = std::fabs(n.z) > 0.5 ? Vector3{0.0, -n.z * 512.0, n.y * 512.0}
                                         : Vector3{-n.y * 512.0, n.x * 512.0, 0.0};
  const Vector3 p1 = p0 + t;
  const Vector3 p2 = p0 + CrossProduct(p1, n);
  return {p0, p1, p2};
}

namespace {

constexpr char kBlank = ' ';

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(std::string_view text, std::size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

// Whether the whole of text is [sign] (digits [. [digits]] | . digits) [(e|E) [sign] digits].
// A fraction without digits before the point and a point without digits after it both read;
// "inf", "nan" and hexadecimal forms do not.
bool IsDecimalReal(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t integer_end = SkipDigits(text, at);
  bool has_digits = integer_end > at;
  at = integer_end;
  if (at < text.size() && text[at] == '.') {
    const std::size_t fraction_end = SkipDigits(text, at + 1);
    has_digits = has_digits || fraction_end > at + 1;
    at = fraction_end;
  }
  if (!has_digits) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t exponent_end = SkipDigits(text, at);
    if (exponent_end == at) return false;
    at = exponent_end;
  }
  return at == text.size();
}

// A number whose magnitude overflows binary64, or underflows to zero, does not read: it is no
// binary64 value, and a caller that gets no number keeps its default.
std::optional<double> ReadReal(std::string_view text) {
  if (!IsDecimalReal(text)) return std::nullopt;
  if (text.front() == '+') text.remove_prefix(1);  // from_chars takes no plus sign
  double value = 0.0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Takes the next number off the front of rest, after any blanks. The number ends at the next
// blank, which is consumed; when no blank follows, the number is the whole rest only if
// last_may_end_text, else it fails.
std::optional<double> TakeNumber(std::string_view& rest, bool last_may_end_text) {
  const std::size_t start = rest.find_first_not_of(kBlank);
  rest.remove_prefix(start == std::string_view::npos ? rest.size() : start);
  const std::size_t blank = rest.find(kBlank);
  if (blank == std::string_view::npos && !last_may_end_text) return std::nullopt;
  const std::string_view number = rest.substr(0, blank);
  rest.remove_prefix(blank == std::string_view::npos ? rest.size() : blank + 1);
  return ReadReal(number);
}

}  // namespace

std::optional<Vector3> ParseVector(std::string_view text) {
  std::string_view rest = text;
  const std::optional<double> x = TakeNumber(rest, false);
  if (!x) return std::nullopt;
  const std::optional<double> y = TakeNumber(rest, false);
  if (!y) return std::nullopt;
  const std::optional<double> z = TakeNumber(rest, true);
  if (!z) return std::nullopt;
  return Vector3{*x, *y, *z};
}

std::optional<double> ParseReal(std::string_view text) {
  return ReadReal(text);
}

}  // namespace bldosrt
