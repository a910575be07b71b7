#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bldosrt {

// The Unicode glyph of each code page 437 character; 0-31 and 127 are the smileys, arrows and
// the house, so no byte ever reaches the terminal as a control character.
char32_t Cp437ToUnicode(std::uint8_t character);

// For terminals that show no Unicode: the key of a code page 437 line, corner, tee, block or
// arrow character in the VT100 line-drawing set (as terminfo's acsc names them: 'q' the
// horizontal line, 'l' the upper left corner, '0' the block, '-' the up arrow, ...), or 0 for a
// character that the set does not draw. Double lines become single ones.
char Cp437ToLineDrawing(std::uint8_t character);

// The nearest printable ASCII character of a code page 437 character ("é" -> "e", the
// smileys -> "o", the arrows -> "<", ">", "^", "v", lines and corners -> "|", "-", "=", "+").
char Cp437ToAscii(std::uint8_t character);

// The code page 437 character of a Unicode glyph, or -1 when the code page has none.
int UnicodeToCp437(char32_t glyph);

// One Unicode glyph as UTF-8.
std::string GlyphToUtf8(char32_t glyph);

// The text as UTF-8, every byte shown as its code page 437 glyph.
std::string Cp437ToUtf8(std::string_view text);

}  // namespace bldosrt
