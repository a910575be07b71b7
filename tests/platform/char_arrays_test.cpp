/*
 * Checks the conversions between fixed-size character fields and strings, in which a zero byte
 * ends the text only when the text is shorter than its field.
 */
#include "platform/char_arrays.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace bldosrt {
namespace {

using namespace std::string_literals;

// The s suffix keeps the zero bytes inside the literals; a plain literal would turn into a string
// that stops at the first one.
TEST(CharsToStringTest, TakesTheCharactersBeforeTheFirstZeroByte) {
  struct Case {
    std::string field;  // the whole array, 0 bytes included
    std::string text;
  };
  const Case cases[] = {
      {"abc\0def"s, "abc"},
      {"wall64\0\0\0\0\0\0\0\0\0\0"s, "wall64"},
      {"+0slime_name_16c"s, "+0slime_name_16c"},  // fills the field: no terminator
      {"\0abc"s, ""},
      {""s, ""},
      {"*water0\0"s, "*water0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.field));
    EXPECT_EQ(CharsToString(c.field), c.text);
  }
}

TEST(CharsToStringTest, ReadsNoFurtherThanTheField) {
  // The first five characters hold no zero byte, so a read that ran on to the terminator would
  // give "abcdefgh".
  const std::string memory = "abcdefgh"s + '\0';
  EXPECT_EQ(CharsToString(std::span<const char>(memory.data(), 5)), "abcde");
}

TEST(StringToCharsTest, FillsTheFieldAndZeroesTheRest) {
  struct Case {
    std::string text;
    std::string field;  // the whole 8-character array afterwards
  };
  const Case cases[] = {
      {"abc", "abc\0\0\0\0\0"s},
      {"", "\0\0\0\0\0\0\0\0"s},
      {"exactly8", "exactly8"},       // no terminator
      {"longer than 8", "longer t"},  // cut to the field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::array<char, 8> field;
    field.fill('#');  // whatever the field held before is overwritten
    StringToChars(c.text, field);
    // Compares all 8 characters, so a leftover '#' behind a short text fails the test.
    EXPECT_EQ(std::string(field.begin(), field.end()), c.field);
  }
}

// Holds for names of up to 16 characters without a zero byte; "sixteen_chars_ok" fills the field
// exactly.
TEST(StringToCharsTest, RoundTripsThroughCharsToString) {
  for (const std::string name : {"e1m1", "sky1", "sixteen_chars_ok", ""}) {
    SCOPED_TRACE(name);
    std::array<char, 16> field;
    StringToChars(name, field);
    EXPECT_EQ(CharsToString(field), name);
  }
}

}  // namespace
}  // namespace bldosrt
