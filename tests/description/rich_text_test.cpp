/*
 * Runs StripRichText, which turns rich text into plain text in place. Braces around the whole text
 * are dropped, balanced groups inside go with all they hold, and control words go too, with \par
 * in any letter case leaving a CR LF. Line breaks of the source are not kept.
 */
#include "description/rich_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/description_builder.h"

namespace bldosrt {
namespace {

struct RichTextCase {
  const char* what;
  std::string rich;
  std::string plain;
};

TEST(StripRichTextTest, LeavesThePlainText) {
  // The outer braces come off before groups are matched: "{a}b}c" loses its first brace and all
  // from the last closing one, giving "a}b", where matching {a} first would have lost the a. A
  // control word ends at a blank, CR, LF, backslash or opening brace but not at a closing one, so
  // "\par}" is not \par and makes no break.
  const RichTextCase cases[] = {
      {"the header, a font table, Hello and World", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello\\par World\\par }",
       "Hello\r\nWorld\r\n"},
      {"a line end right after \\par", "{\\rtf1\\ansi\\f0 Hello\\par\r\nWorld\\par\r\n}", "Hello\r\nWorld\r\n"},
      {"a bare LF after \\par", "Hello\\par\nWorld", "Hello\r\nWorld"},
      {"a bare CR after a control word", "\\b\rbold", "bold"},
      {"\\pard is no break", "\\pard Hello", "Hello"},
      {"\\PAR in capitals breaks", "One\\PAR Two", "One\r\nTwo"},
      {"\\Par in mixed case breaks", "One\\Par Two", "One\r\nTwo"},
      {"line breaks of the source go", "Hel\r\nlo\rWor\nld", "HelloWorld"},
      {"nested groups go whole", "a{b{c}d{e{f}}g}h", "ah"},
      {"a group goes whatever it holds", "x{\\par y}z", "xz"},
      {"an unbalanced brace stays", "a{b{c}d", "a{bd"},
      {"a lone closing brace stays", "a}b", "a}b"},
      {"only the first brace goes without a closing one", "{Hello", "Hello"},
      {"the text ends at the last closing brace", "{a}b}c", "a}b"},
      {"no outer braces when the text begins otherwise", " {a}b}", " b}"},
      {"one blank after a control word goes", "\\b  two", " two"},
      {"no blank to eat", "\\i{\\x}y", "y"},
      {"a doubled backslash escapes nothing", "a\\\\b c", "ac"},
      {"a backslash before a brace escapes nothing", "a\\{b}c", "ac"},
      {"a control word runs to the end", "end\\par", "end\r\n"},
      {"\\par with a closing brace is another word", "x\\par} y", "xy"},
      {"a control word ends at a backslash", "\\par\\par x", "\r\n\r\nx"},
      {"a lone backslash at the end", "x\\", "x"},
      {"empty", "", ""},
      {"empty braces", "{}", ""},
  };
  for (const RichTextCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = c.rich;
    StripRichText(text);
    EXPECT_EQ(text, c.plain);
  }
}

TEST(StripRichTextTest, ReadsTheEditorsText) {
  std::string text = test::EditorRichText("Hello", "World");
  StripRichText(text);
  EXPECT_EQ(text, "Hello\r\nWorld\r\n");
}

TEST(StripRichTextTest, KeepsEveryUnbalancedBraceOfALongText) {
  // Only the last opening brace has a partner, so that pair goes and 59999 stay. The x in front
  // keeps the rule for outer braces out of it.
  std::string text = "x" + std::string(60000, '{') + "}";
  StripRichText(text);
  EXPECT_EQ(text, "x" + std::string(59999, '{'));
}

}  // namespace
}  // namespace bldosrt
