#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bldosrt {

// The Unicode glyph of each code page 437 character; 0-31 and 127 are the smileys, arrows and
// the house, so no byte ever reaches the terminal as a control character.
char32_t Cp437ToUnicode(std::uint8_t character);

// The code page 437 character of a Unicode glyph, or -1 when the code page has none.
int UnicodeToCp437(char32_t glyph);

// One Unicode glyph as UTF-8.
std::string GlyphToUtf8(char32_t glyph);

// The text as UTF-8, every byte shown as its code page 437 glyph.
std::string Cp437ToUtf8(std::string_view text);

}  // namespace bldosrt
