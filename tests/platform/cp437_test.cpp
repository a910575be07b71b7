/*
 * Checks the code page 437 tables that turn a screen code into Unicode, plain ASCII or a
 * line-drawing character, and the way back from Unicode to a code. Loops over all 256 codes test
 * the general rules, and tables of pairs pin down single glyphs.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace bldosrt {
namespace {

TEST(Cp437, EveryCodeIsAPrintableGlyphAndDistinctBeyondTheBlank) {
  std::set<char32_t> glyphs;
  for (int c = 0; c < 256; ++c) {
    const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(c));
    // Rules out both control ranges and DEL. The upper bound stops short of U+00A0, the no-break
    // space that code 0xFF stands for.
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0))
        << "code " << c << " is a control character";
    // Code 0 draws a blank just as code 32 does, so it would count as a repeat, and the way back
    // from a space gives 32.
    if (c == 0) continue;
    EXPECT_TRUE(glyphs.insert(glyph).second) << "code " << c << " repeats a glyph";
    EXPECT_EQ(UnicodeToCp437(glyph), c);
  }
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
}

TEST(Cp437, TheGlyphsThatTheScreenDrawsAreTheCodePageOnes) {
  const std::pair<int, char32_t> cases[] = {
      {1, U'\u263A'},    {7, U'\u2022'},    {8, U'\u25D8'},    {13, U'\u266A'},   {15, U'\u263C'},
      {16, U'\u25BA'},   {24, U'\u2191'},   {25, U'\u2193'},   {26, U'\u2192'},   {27, U'\u2190'},
      {30, U'\u25B2'},   {31, U'\u25BC'},   {'A', U'A'},       {'~', U'~'},       {127, U'\u2302'},
      {0x80, U'\u00C7'}, {0x9E, U'\u20A7'}, {0xB0, U'\u2591'}, {0xB3, U'\u2502'}, {0xBA, U'\u2551'},
      {0xBB, U'\u2557'}, {0xBC, U'\u255D'}, {0xC8, U'\u255A'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'},
      {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'}, {0xF9, U'\u2219'}, {0xFA, U'\u00B7'},
      {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const auto& [code, glyph] : cases) {
    EXPECT_EQ(static_cast<std::uint32_t>(Cp437ToUnicode(static_cast<std::uint8_t>(code))),
              static_cast<std::uint32_t>(glyph))
        << "code " << code;
  }
}

TEST(Cp437, TextBecomesUtf8AndUnknownGlyphsHaveNoCode) {
  // The length 5 is needed because the text holds a zero byte. The literal is split because the A
  // would otherwise be read as another hex digit of \x01.
  EXPECT_EQ(Cp437ToUtf8(std::string("\xC9\x01"
                                    "A\x00\x82",
                                    5)),
            "\u2554\u263A"
            "A \u00E9");
  EXPECT_EQ(Cp437ToUtf8(""), "");
  EXPECT_EQ(UnicodeToCp437(U'\u4E00'), -1);
  // A Unicode value is not taken for a code: code 0x80 is U+00C7, and U+0080 has no code.
  EXPECT_EQ(UnicodeToCp437(U'\u0080'), -1);
  EXPECT_EQ(UnicodeToCp437(U' '), 32);
}

TEST(Cp437, WithoutUnicodeEveryCodeHasAPrintableAsciiStandIn) {
  for (int c = 0; c < 256; ++c) {
    const char ascii = Cp437ToAscii(static_cast<std::uint8_t>(c));
    EXPECT_TRUE(ascii >= 32 && ascii < 127) << "code " << c;
    if (c >= 32 && c < 127) {
      EXPECT_EQ(ascii, c);
    }
  }
  const std::pair<int, char> cases[] = {
      {0x82, 'e'}, {0x80, 'C'}, {0x9A, 'U'}, {0xA4, 'n'}, {1, 'o'},    {2, 'o'},    {24, '^'},
      {25, 'v'},   {26, '>'},   {27, '<'},   {30, '^'},   {31, 'v'},   {16, '>'},   {17, '<'},
      {0xC9, '+'}, {0xCD, '='}, {0xBA, '|'}, {0xC4, '-'}, {0xB3, '|'}, {0xDB, '#'}, {0xB1, '#'},
      {0xF8, 'o'}, {0xFD, '2'}, {0xFF, ' '}, {0, ' '},    {127, '^'},
  };
  for (const auto& [code, ascii] : cases) EXPECT_EQ(Cp437ToAscii(static_cast<std::uint8_t>(code)), ascii) << code;
}

// Single and double lines share a character, so 0xDA and 0xC9 both give 'l'. A result of 0 means
// that the set has nothing for the code.
TEST(Cp437, LinesCornersBlocksAndArrowsGoThroughTheLineDrawingSet) {
  const std::pair<int, char> cases[] = {
      {0xC9, 'l'}, {0xBB, 'k'}, {0xC8, 'm'}, {0xBC, 'j'}, {0xCD, 'q'}, {0xBA, 'x'}, {0xDA, 'l'}, {0xBF, 'k'},
      {0xC0, 'm'}, {0xD9, 'j'}, {0xC4, 'q'}, {0xB3, 'x'}, {0xC3, 't'}, {0xB4, 'u'}, {0xC1, 'v'}, {0xC2, 'w'},
      {0xC5, 'n'}, {0xCE, 'n'}, {0xDB, '0'}, {0xB0, 'a'}, {24, '-'},   {30, '-'},   {25, '.'},   {31, '.'},
      {27, ','},   {17, ','},   {26, '+'},   {16, '+'},   {'A', 0},    {0x82, 0},   {1, 0},      {0xFE, 0},
  };
  for (const auto& [code, key] : cases) EXPECT_EQ(Cp437ToLineDrawing(static_cast<std::uint8_t>(code)), key) << code;
  // Every box-drawing and block glyph of the code page has one.
  for (int c = 0; c < 256; ++c) {
    const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(c));
    // U+2500 to U+259F spans the box-drawing and block glyphs. The square 0xFE is U+25A0, just
    // beyond it, and may give 0; the arrows lie outside too, so only the table above checks them.
    if (glyph >= U'\u2500' && glyph <= U'\u259F') {
      EXPECT_NE(Cp437ToLineDrawing(static_cast<std::uint8_t>(c)), 0) << c;
    }
  }
}

}  // namespace
}  // namespace bldosrt
