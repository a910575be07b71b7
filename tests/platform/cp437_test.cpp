#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace bldosrt {
namespace {

TEST(Cp437, EveryCodeIsAPrintableGlyphAndDistinctBeyondTheBlank) {
  std::set<char32_t> glyphs;
  for (int c = 0; c < 256; ++c) {
    const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(c));
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0))
        << "code " << c << " is a control character";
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
  EXPECT_EQ(Cp437ToUtf8(std::string("\xC9\x01"
                                    "A\x00\x82",
                                    5)),
            "\u2554\u263A"
            "A \u00E9");
  EXPECT_EQ(Cp437ToUtf8(""), "");
  EXPECT_EQ(UnicodeToCp437(U'\u4E00'), -1);
  EXPECT_EQ(UnicodeToCp437(U'\u0080'), -1);
  EXPECT_EQ(UnicodeToCp437(U' '), 32);
}

}  // namespace
}  // namespace bldosrt
