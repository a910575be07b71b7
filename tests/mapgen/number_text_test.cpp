#include "mapgen/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace bldosrt {
namespace {

struct NumberCase {
  double value;
  const char* text;
};

TEST(FormatFaceNumberTest, WritesTheTextOfEachValue) {
  const NumberCase cases[] = {
      {64, "64"},
      {-512, "-512"},
      {0.000004, "0"},
      {-0.000004, "0"},
      {-0.0, "0"},
      {5e-324, "0"},
      {0.5, "0.50000"},
      {-362.038672, "-362.03867"},
      {0.015625, "0.01563"},  // exactly a half at the sixth decimal: away from zero
      {-0.015625, "-0.01563"},
      {3.141595, "3.14160"},  // stored a little above the half
      {1.234565, "1.23456"},  // stored a little below the half
      {0.099996, "0.10000"},  // carry through the decimals
      {-0.099996, "-0.10000"},
      {40000, "40000.00000"},           // low 16 bits are -25536, far from 40000
      {65536, "65536.00000"},           // low 16 bits are 0
      {32767.9999999, "32768.00000"},   // rounds to 32768, which does not fit 16 bits
      {32767.000001, "32767"},
      {-32768.000001, "-32768"},
      {0.00001, "0.00001"},  // the whole form needs strictly less than 0.00001
      {-0.00001, "-0.00001"},
      {12.5, "12.50000"},
      {1234567890.123456, "1234567890.1234"},  // cut to 15 characters
      {-1234567890.123456, "-1234567890.123"},
      {1e300, "100000000000000"},
      {-1e300, "-10000000000000"},
      {std::numeric_limits<double>::max(), "179769313486231"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << std::hexfloat << c.value);
    EXPECT_EQ(FormatFaceNumber(c.value), c.text);
  }
}

TEST(FormatOriginNumberTest, WritesTheTextOfEachValue) {
  const NumberCase cases[] = {
      {12.5, "12.5000000"},
      {-8.0000001, "-8"},
      {0.00001, "0"},  // the whole form takes a distance of exactly 0.00001 as well
      {-0.00001, "0"},
      {-0.0, "0"},
      {0.000015, "0.0000150"},
      {0.00390625, "0.0039063"},  // exactly a half at the eighth decimal: away from zero
      {-0.00390625, "-0.0039063"},
      {58336705365.64453125, "58336705365.6445313"},
      {-362.038672, "-362.0386720"},
      {40000, "40000.0000000"},
      {1234567890.123456, "1234567890.1234560"},  // no 15-character cut
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << std::hexfloat << c.value);
    EXPECT_EQ(FormatOriginNumber(c.value), c.text);
  }
}

// glibc's printf writes the exact value of a double, so its text of a whole number is exact.
std::string PrintfText(const char* format, double value) {
  std::vector<char> buffer(2048);
  const int length = std::snprintf(buffer.data(), buffer.size(), format, value);
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

TEST(FormatOriginNumberTest, HugeValueIsCutTo255Characters) {
  const std::string full = PrintfText("%.7f", 1e300);
  ASSERT_GT(full.size(), 255u);
  EXPECT_EQ(FormatOriginNumber(1e300), full.substr(0, 255));
}

// Whether the exact decimal text of a value is exactly a half at the decimal after the kept ones.
bool IsTie(const std::string& exact, int decimals) {
  const std::size_t half_digit = exact.find('.') + decimals + 1;
  return exact[half_digit] == '5' &&
         exact.find_first_not_of('0', half_digit + 1) == std::string::npos;
}

// printf rounds the exact binary value to nearest; away from ties that is the rule here too, so
// over many values of every size the fixed-point texts must agree with it.
TEST(FormatNumberTest, FixedFormAgreesWithExactRoundingAwayFromTies) {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-16, 40);
  int compared = 0;
  for (int n = 0; n < 10000; ++n) {
    const double x = std::ldexp(mantissa(random), exponent(random));
    if (std::fabs(x - std::round(x)) <= 0.0001) continue;  // whole form or borderline
    const std::string exact = PrintfText("%.1100f", x);
    SCOPED_TRACE(exact.substr(0, exact.find('.') + 40));
    if (!IsTie(exact, 5)) {
      EXPECT_EQ(FormatFaceNumber(x), PrintfText("%.5f", x).substr(0, 15));
      ++compared;
    }
    if (!IsTie(exact, 7)) {
      EXPECT_EQ(FormatOriginNumber(x), PrintfText("%.7f", x));
      ++compared;
    }
  }
  EXPECT_GT(compared, 15000);
}

// The exact decimal text rounded at `decimals` with halves away from zero, digit by digit.
std::string RoundedHalfAway(const std::string& exact, int decimals) {
  const std::size_t point = exact.find('.');
  std::string kept = exact.substr(0, point + decimals + 1);
  if (exact[point + decimals + 1] < '5') return kept;
  std::size_t at = kept.size();
  while (at > 0) {
    char& digit = kept[--at];
    if (digit == '.') continue;
    if (digit == '-') break;
    if (digit != '9') {
      ++digit;
      return kept;
    }
    digit = '0';
  }
  kept.insert(kept[0] == '-' ? 1 : 0, "1");
  return kept;
}

// Values at, just below and just above a half at the decimal after the kept ones, where rounding
// in binary64 cannot decide and the exact value must: the texts follow the exact value.
TEST(FormatNumberTest, FixedFormFollowsTheExactValueNearHalves) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<std::int64_t> units(1, 4'000'000'000'000);
  std::vector<double> values;
  for (int n = 0; n < 3000; ++n) {
    const std::int64_t k = units(random) >> (n % 40);
    for (const double scale : {1e5, 1e7}) {
      const double half = (static_cast<double>(k) + 0.5) / scale;
      values.insert(values.end(), {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)});
    }
    values.push_back(static_cast<double>(2 * k + 1) / 64);   // exactly a half at the sixth decimal
    values.push_back(static_cast<double>(2 * k + 1) / 256);  // exactly a half at the eighth decimal
  }
  int compared = 0;
  for (const double magnitude : values) {
    for (const double x : {magnitude, -magnitude}) {
      if (std::fabs(x - std::round(x)) <= 0.0001) continue;  // whole form or borderline
      const std::string exact = PrintfText("%.1100f", x);
      SCOPED_TRACE(exact.substr(0, exact.find('.') + 40));
      EXPECT_EQ(FormatFaceNumber(x), RoundedHalfAway(exact, 5).substr(0, 15));
      EXPECT_EQ(FormatOriginNumber(x), RoundedHalfAway(exact, 7));
      ++compared;
    }
  }
  EXPECT_GT(compared, 40000);
}

}  // namespace
}  // namespace bldosrt
