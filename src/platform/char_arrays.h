#ifndef BLDOSRT_PLATFORM_CHAR_ARRAYS_H
#define BLDOSRT_PLATFORM_CHAR_ARRAYS_H

#include <span>
#include <string>
#include <string_view>

namespace bldosrt {

// The text of a fixed-width name field (map, texture and PAK entry names): the characters before
// the first 0 byte, all of them when the field holds none.
std::string CharsToString(std::span<const char> chars);

// Fills a fixed-width name field with the first chars.size() characters of s and 0 bytes after
// them; a name that fills the field gets no terminator.
void StringToChars(std::string_view s, std::span<char> chars);

}  // namespace bldosrt

#endif  // BLDOSRT_PLATFORM_CHAR_ARRAYS_H
