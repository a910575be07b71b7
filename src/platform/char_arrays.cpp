/*
 * Converts between 0-padded fixed-width fields and strings, with the span's width as the limit.
 */
#include "platform/char_arrays.h"

#include <algorithm>
#include <cstddef>

namespace bldosrt {

std::string CharsToString(std::span<const char> chars) {
  const auto end = std::find(chars.begin(), chars.end(), '\0');
  return std::string(chars.begin(), end);
}

void StringToChars(std::string_view s, std::span<char> chars) {
  // Twenty characters into a 16-byte field leave 16 and no terminator.
  const std::size_t count = std::min(s.size(), chars.size());
  std::copy_n(s.begin(), count, chars.begin());
  std::fill(chars.begin() + count, chars.end(), '\0');
}

}  // namespace bldosrt
