#ifndef BLDOSRT_MAPGEN_NUMBER_TEXT_H
#define BLDOSRT_MAPGEN_NUMBER_TEXT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace bldosrt {

// A coordinate or face attribute of a .map face line: a whole number that fits 16 bits when x is
// below 0.00001 away from it, else x with 5 decimals (halves away from zero); at most 15
// characters.
std::string FormatFaceNumber(double x);

// A coordinate of a rewritten "origin" value: a whole number that fits 16 bits when x is at most
// 0.00001 away from it, else x with 7 decimals (halves away from zero); at most 255 characters.
std::string FormatOriginNumber(double x);

// The same texts written at `out`, for the writers that build a line in place: each returns the
// end of the text. Behind `out` there must be room for kFaceNumberRoom (or kOriginNumberRoom)
// characters, a little more than the longest text, which the writing uses as scratch.
inline constexpr std::size_t kFaceNumberRoom = 32;
inline constexpr std::size_t kOriginNumberRoom = 256;
inline char* WriteFaceNumber(char* out, double x);
char* WriteOriginNumber(char* out, double x);

namespace number_text_internal {

// The digits of 0 to 99 in pairs: "00", "01", ... "99".
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// `value` (below 100,000) in decimal without leading zeros, written without a loop.
inline char* WriteSmall(char* out, std::uint32_t value) {
  const auto pair = [](std::uint32_t two) { return &kDigitPairs[static_cast<std::size_t>(two) * 2]; };
  if (value < 10) {
    *out = static_cast<char>('0' + value);
    return out + 1;
  }
  if (value < 100) {
    std::memcpy(out, pair(value), 2);
    return out + 2;
  }
  if (value < 1000) {
    *out = static_cast<char>('0' + value / 100);
    std::memcpy(out + 1, pair(value % 100), 2);
    return out + 3;
  }
  if (value < 10000) {
    std::memcpy(out, pair(value / 100), 2);
    std::memcpy(out + 2, pair(value % 100), 2);
    return out + 4;
  }
  *out = static_cast<char>('0' + value / 10000);
  std::memcpy(out + 1, pair(value / 100 % 100), 2);
  std::memcpy(out + 3, pair(value % 100), 2);
  return out + 5;
}

// The text of a whole number of 16 bits, a minus sign before a negative one.
inline char* WriteWhole(char* out, int value) {
  if (value < 0) *out++ = '-';
  return WriteSmall(out, static_cast<std::uint32_t>(value < 0 ? -value : value));
}

// The face text of a value below 32,767 in size that is not exactly whole, and of any value;
// WriteFaceNumber takes the exactly whole ones itself.
char* WriteSmallFaceNumber(char* out, double x);
char* WriteFaceNumberOfAnyValue(char* out, double x);

}  // namespace number_text_internal

// Most numbers of a face line are exactly whole and fit 16 bits (the points of axial planes, the
// texture numbers): their text is written here, in the caller, without more tests.
inline char* WriteFaceNumber(char* out, double x) {
  if (x >= -32768.0 && x <= 32767.0) {
    const int whole = static_cast<int>(x);
    if (whole == x) return number_text_internal::WriteWhole(out, whole);
    if (x > -32767.0 && x < 32767.0) return number_text_internal::WriteSmallFaceNumber(out, x);
  }
  return number_text_internal::WriteFaceNumberOfAnyValue(out, x);
}

}  // namespace bldosrt

#endif  // BLDOSRT_MAPGEN_NUMBER_TEXT_H
