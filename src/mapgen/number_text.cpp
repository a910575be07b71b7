#include "mapgen/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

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

// Every binary64 has a finite decimal expansion: at most 309 digits before the point and at most
// 1074 after it (never both), plus a sign, the point and one spare cell for a carry digit.
constexpr int kMaxFractionDigits = 1074;
constexpr std::size_t kExactTextCapacity = 1 + 309 + 1 + kMaxFractionDigits + 1;

// The low 16 bits of x rounded, read as signed, when x lies within the tolerance of them. A value
// of 2^62 or more, or NaN, is never near a 16-bit number, so it is not rounded at all.
std::optional<std::int16_t> NearWholeNumber(double x, const NumberRule& rule) {
  if (!(std::fabs(x) < 0x1p62)) return std::nullopt;
  const auto low_bits = static_cast<std::uint16_t>(std::llround(x));
  const auto whole = static_cast<std::int16_t>(low_bits);
  const double distance = std::fabs(x - whole);
  const bool near = rule.tolerance_inclusive ? distance <= kWholeTolerance
                                             : distance < kWholeTolerance;
  if (!near) return std::nullopt;
  return whole;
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

// Finite x with the given decimals, rounded at the last one with halves away from zero. The
// rounding works on the exact value of x, so 0.015625 (exactly a half) gives 0.01563, while
// 1.234565 (stored a little below the half) gives 1.23456.
std::string ExactFixedText(double x, int decimals) {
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
  return std::string(begin, last_kept + 1);
}

// NaN and infinities come only from damaged data; they are written as "nan", "inf" and "-inf",
// so the damage shows in the text instead of turning into a made-up number.
std::string NonFiniteText(double x) {
  if (std::isnan(x)) return "nan";
  return x < 0 ? "-inf" : "inf";
}

constexpr std::array<double, 8> kPowersOfTen = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};

constexpr std::size_t kQuickTextCapacity = 32;  // sign, 16 digits below 2^52, point, 7 decimals

// The text of ExactFixedText the quick way, for the values where binary64 arithmetic decides the
// rounding. |x| times 10^decimals (a power that binary64 holds exactly) is rounded once; rounding
// is monotonic and every half k + 0.5 below 2^52 is a binary64 number, so the computed product
// lies on the same side of each half as the exact product, or on it. Only a product that lands
// on a half leaves the decision to the exact expansion. Writing a face line spends most of its
// time on its numbers, and the exact expansion costs several times more. Writes the text into
// `buffer` and gives its end, or nullptr when the exact expansion decides.
char* QuickFixedText(double x, int decimals, char* buffer) {
  if (decimals < 0 || decimals >= static_cast<int>(kPowersOfTen.size())) return nullptr;
  const double scaled = std::fabs(x) * kPowersOfTen[static_cast<std::size_t>(decimals)];
  if (!(scaled < 0x1p52)) return nullptr;  // whole and fraction below stay exact
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  if (fraction == 0.5) return nullptr;
  const auto units = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  const auto divisor = static_cast<std::uint64_t>(kPowersOfTen[static_cast<std::size_t>(decimals)]);
  char* end = buffer;
  if (std::signbit(x)) *end++ = '-';
  end = std::to_chars(end, buffer + kQuickTextCapacity, units / divisor).ptr;
  if (decimals > 0) {
    *end++ = '.';
    std::uint64_t rest = units % divisor;
    for (int i = decimals - 1; i >= 0; --i) {
      end[i] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
    end += decimals;
  }
  return end;
}

std::string FixedText(double x, int decimals) {
  std::array<char, kQuickTextCapacity> buffer;
  if (const char* end = QuickFixedText(x, decimals, buffer.data())) {
    return std::string(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  }
  return ExactFixedText(x, decimals);
}

std::string FormatNumber(double x, const NumberRule& rule) {
  if (const std::optional<std::int16_t> whole = NearWholeNumber(x, rule)) {
    return std::to_string(*whole);
  }
  if (!std::isfinite(x)) return NonFiniteText(x);
  std::string text = FixedText(x, rule.decimals);
  if (text.size() < rule.min_width) text.insert(0, rule.min_width - text.size(), ' ');
  if (text.size() > rule.max_length) text.resize(rule.max_length);
  return text;
}

}  // namespace

std::string FormatFaceNumber(double x) {
  return FormatNumber(x, kFaceRule);
}

std::string FormatOriginNumber(double x) {
  return FormatNumber(x, kOriginRule);
}

}  // namespace bldosrt
