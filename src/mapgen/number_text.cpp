#include "mapgen/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace bldosrt {
namespace {

constexpr double kWholeTolerance = 0.00001;

struct NumberRule {
  int decimals;
  bool tolerance_inclusive;  // whole when |x - i| <= tolerance rather than < tolerance
  std::size_t min_width;     // fixed-point text right-aligned in this many characters
  std::size_t max_length;    // text cut to this many characters
};

constexpr NumberRule kFaceRule{5, false, 7, 15};
// An origin text is not cut to 15 characters, only held to the 255 of the system's texts, which
// only a number beyond about 1e246 reaches.
constexpr NumberRule kOriginRule{7, true, 0, 255};
// The quick fixed-point text is at most a sign, 11 digits, the point and 5 decimals (or 9 digits
// and 7 decimals); the writers may put it whole before they cut it.
constexpr std::size_t kQuickFixedMax = 18;
static_assert(kFaceNumberRoom >= kQuickFixedMax && kOriginNumberRoom >= kOriginRule.max_length);

// Every binary64 has a finite decimal expansion: at most 309 digits before the point and at most
// 1074 after it (never both), plus a sign, the point and one spare cell for a carry digit.
constexpr int kMaxFractionDigits = 1074;
constexpr std::size_t kExactTextCapacity = 1 + 309 + 1 + kMaxFractionDigits + 1;

using number_text_internal::kDigitPairs;
using number_text_internal::WriteSmall;

// The number of decimal digits of `value`.
int DigitCount(std::uint64_t value) {
  int count = 1;
  while (value >= 10000) {
    value /= 10000;
    count += 4;
  }
  if (value >= 1000) return count + 3;
  if (value >= 100) return count + 2;
  if (value >= 10) return count + 1;
  return count;
}

// `value` in exactly `count` digits, leading zeros included, written from the last digit back.
char* WriteDigits(char* out, std::uint64_t value, int count) {
  char* at = out + count;
  while (at - out >= 2) {
    at -= 2;
    std::memcpy(at, &kDigitPairs[static_cast<std::size_t>(value % 100) * 2], 2);
    value /= 100;
  }
  if (at > out) *out = static_cast<char>('0' + value % 10);
  return out + count;
}

// `value` (below 10^count) in exactly `count` digits, leading zeros included: the decimals of a
// fixed-point text.
template <int count>
char* WriteFixedDigits(char* out, std::uint32_t value) {
  char* at = out + count;
  if constexpr (count % 2 == 1) {
    *--at = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  for (int i = 0; i < count / 2; ++i) {
    at -= 2;
    std::memcpy(at, &kDigitPairs[static_cast<std::size_t>(value % 100) * 2], 2);
    value /= 100;
  }
  return out + count;
}

// `value` in decimal without leading zeros.
char* WriteUnsigned(char* out, std::uint64_t value) {
  if (value < 100000) return WriteSmall(out, static_cast<std::uint32_t>(value));
  return WriteDigits(out, value, DigitCount(value));
}

// The text of the whole number when x lies within the tolerance of the low 16 bits of x rounded
// (halves away from zero), read as signed; null otherwise. A value that does not fit 16 bits
// wraps to a whole number at least 32,767 away from it, so only |x| below 32,768.5 can be near.
// Adding a half and cutting off the fraction rounds every x near a whole number exactly; for
// the others the rounding may differ by one, and they are not near either way.
template <const NumberRule& rule>
char* WriteNearWhole(char* out, double x) {
  if (!(std::fabs(x) < 32768.5)) return nullptr;  // also NaN
  const auto whole = static_cast<int>(x < 0 ? x - 0.5 : x + 0.5);
  if (whole < -32768 || whole > 32767) return nullptr;
  const double distance = std::fabs(x - whole);
  const bool near = rule.tolerance_inclusive ? distance <= kWholeTolerance : distance < kWholeTolerance;
  if (!near) return nullptr;
  if (whole < 0) *out++ = '-';
  return WriteUnsigned(out, static_cast<std::uint64_t>(whole < 0 ? -whole : whole));
}

// The number of decimals that write finite x exactly: the place of its lowest set bit below the
// binary point.
int ExactFractionDigits(double x) {
  if (x == 0.0) return 0;
  int exponent = 0;
  const double mantissa = std::frexp(std::fabs(x), &exponent);
  const auto bits = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
  const int lowest_bit = exponent - 53 + std::countr_zero(bits);
  return lowest_bit < 0 ? -lowest_bit : 0;
}

// Finite x with the given decimals, rounded at the last one with halves away from zero, written
// at `out` and cut to `max_length`. The rounding works on the exact value of x, so 0.015625
// (exactly a half) gives 0.01563, while 1.234565 (stored a little below the half) gives 1.23456.
char* WriteExactFixed(char* out, double x, int decimals, std::size_t max_length) {
  std::array<char, kExactTextCapacity> buffer;
  char* const first = buffer.data() + 1;  // buffer[0] is kept for a carry digit
  const int precision = std::max(decimals + 1, ExactFractionDigits(x));
  const auto written = std::to_chars(first, buffer.data() + buffer.size(), x,
                                     std::chars_format::fixed, precision);
  char* const point = std::find(first, written.ptr, '.');
  char* const last_kept = point + decimals;
  char* begin = first;
  // The exact digits after the last kept one are at least a half exactly when the first is 5+.
  if (point[decimals + 1] >= '5') {
    char* digit = last_kept;
    while (digit >= first && (*digit == '9' || *digit == '.')) {
      if (*digit == '9') *digit = '0';
      --digit;
    }
    if (digit >= first && *digit != '-') {
      ++*digit;
    } else {  // carried past the leading digit: one more digit in front
      begin = buffer.data();
      if (*first == '-') {
        buffer[0] = '-';
        *first = '1';
      } else {
        buffer[0] = '1';
      }
    }
  }
  const auto length = std::min(static_cast<std::size_t>(last_kept + 1 - begin), max_length);
  std::memcpy(out, begin, length);
  return out + length;
}

// NaN and infinities come only from damaged data; they are written as "nan", "inf" and "-inf",
// so the damage shows in the text instead of turning into a made-up number.
char* WriteNonFinite(char* out, double x) {
  const std::string_view text = std::isnan(x) ? "nan" : (x < 0 ? "-inf" : "inf");
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The text of WriteExactFixed the quick way, for the values where binary64 arithmetic decides the
// rounding. |x| times 10^decimals (a power that binary64 holds exactly) is rounded once; rounding
// is monotonic and every half k + 0.5 below 2^52 is a binary64 number, so the computed product
// lies on the same side of each half as the exact product, or on it. Only a product that lands
// on a half leaves the decision to the exact expansion. Writing a face line spends most of its
// time on its numbers, and the exact expansion costs several times more. Writes at most
// kQuickFixedMax characters at `out` and gives their end, or null when the exact expansion decides.
template <int decimals>
char* WriteQuickFixed(char* out, double x) {
  constexpr std::uint64_t kScale = [] {
    std::uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    return scale;
  }();
  const double scaled = std::fabs(x) * static_cast<double>(kScale);
  if (!(scaled < 0x1p52)) return nullptr;  // whole and fraction below stay exact
  // Cutting off the fraction of a positive number below 2^52 is its floor, and the difference is
  // exact: the two lie within a factor of two of each other, or the whole part is 0.
  const auto whole = static_cast<std::uint64_t>(scaled);
  const double fraction = scaled - static_cast<double>(whole);
  if (fraction == 0.5) return nullptr;
  const std::uint64_t units = whole + (fraction > 0.5 ? 1 : 0);
  if (std::signbit(x)) *out++ = '-';
  // The coordinates of a map mostly stay below 2^32 units, where 32-bit division is quicker.
  if (units <= UINT32_MAX) {
    const auto small = static_cast<std::uint32_t>(units);
    out = WriteUnsigned(out, small / kScale);
    *out++ = '.';
    return WriteFixedDigits<decimals>(out, static_cast<std::uint32_t>(small % kScale));
  }
  out = WriteUnsigned(out, units / kScale);
  *out++ = '.';
  return WriteFixedDigits<decimals>(out, static_cast<std::uint32_t>(units % kScale));
}

template <const NumberRule& rule>
char* WriteNumber(char* out, double x) {
  if (char* end = WriteNearWhole<rule>(out, x)) return end;
  if (!std::isfinite(x)) return WriteNonFinite(out, x);
  char* end = WriteQuickFixed<rule.decimals>(out, x);
  if (end == nullptr) return WriteExactFixed(out, x, rule.decimals, rule.max_length);
  auto length = static_cast<std::size_t>(end - out);
  if (length < rule.min_width) {
    std::memmove(out + (rule.min_width - length), out, length);
    std::memset(out, ' ', rule.min_width - length);
    length = rule.min_width;
  }
  return out + std::min(length, rule.max_length);
}

}  // namespace

// The face text of a value below 32,767 in size that is not exactly whole: the coordinates of
// turned planes. The same rules as WriteNumber, with what cannot happen at this size left out:
// the whole number always fits 16 bits, the fixed-point text has 7 to 12 characters, so it is
// neither padded nor cut, and 10^5 times the value fits 32 bits.
char* number_text_internal::WriteSmallFaceNumber(char* out, double x) {
  const double magnitude = std::fabs(x);
  const auto whole = static_cast<std::uint32_t>(magnitude + 0.5);
  if (std::fabs(magnitude - whole) < kWholeTolerance) {
    if (x < 0 && whole != 0) *out++ = '-';
    return WriteSmall(out, whole);
  }
  const double scaled = magnitude * 1e5;
  const auto units_down = static_cast<std::uint32_t>(scaled);
  const double fraction = scaled - units_down;
  if (fraction == 0.5) return WriteExactFixed(out, x, kFaceRule.decimals, kFaceRule.max_length);
  const std::uint32_t units = units_down + (fraction > 0.5 ? 1 : 0);
  if (x < 0) *out++ = '-';
  out = WriteSmall(out, units / 100000);
  *out++ = '.';
  return WriteFixedDigits<5>(out, units % 100000);
}

char* number_text_internal::WriteFaceNumberOfAnyValue(char* out, double x) {
  if (std::fabs(x) < 32767.0) return number_text_internal::WriteSmallFaceNumber(out, x);
  return WriteNumber<kFaceRule>(out, x);
}

char* WriteOriginNumber(char* out, double x) { return WriteNumber<kOriginRule>(out, x); }

std::string FormatFaceNumber(double x) {
  char text[kFaceNumberRoom];
  return std::string(text, WriteFaceNumber(text, x));
}

std::string FormatOriginNumber(double x) {
  char text[kOriginNumberRoom];
  return std::string(text, WriteOriginNumber(text, x));
}

}  // namespace bldosrt
