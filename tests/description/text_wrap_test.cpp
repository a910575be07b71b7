/*
 * Wraps text for the column to the right of a label. WrapText changes a string in place, putting a
 * CR where a line breaks, and WrapAndWrite writes the result with CR LF ends and an indent before
 * each line but the first. Lines keep to 47 characters unless a single word is longer, and each is
 * cut to 255 when written.
 */
#include "description/text_wrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace bldosrt {
namespace {

// As wide as a label such as "Title                   : ", so further lines start under the text
// of the first.
const std::string kIndent(26, ' ');

std::string Written(std::string text) {
  MemoryStream file;
  WrapAndWrite(text, file);
  return std::string(file.Bytes().begin(), file.Bytes().end());
}

std::string Letters(std::size_t count, char letter = 'a') { return std::string(count, letter); }

struct WrapCase {
  const char* what;
  std::string text;
  std::string written;
};

TEST(WrapAndWriteTest, WritesTheLinesUnderTheLabel) {
  // A blank may stand as the 48th character: 10 + 1 + 36 is 47, so the break comes after both
  // words. With 37 letters in the second word the line would be 48, so it breaks after the first
  // 10.
  const WrapCase cases[] = {
      {"empty text: one empty line", "", "\r\n"},
      {"one short line", "Hello", "Hello\r\n"},
      {"a further line is indented", "Hello\r\nWorld", "Hello\r\n" + kIndent + "World\r\n"},
      {"a final line end adds no line", "Hello\r\nWorld\r\n", "Hello\r\n" + kIndent + "World\r\n"},
      {"paragraphs may end with CR alone", "a\rb\r", "a\r\n" + kIndent + "b\r\n"},
      {"an empty paragraph between", "a\r\n\r\nb", "a\r\n" + kIndent + "\r\n" + kIndent + "b\r\n"},
      {"an empty first paragraph", "\r\nb", "\r\n" + kIndent + "b\r\n"},
      {"a 100-letter word is one line", Letters(100), Letters(100) + "\r\n"},
      {"47 characters fit", Letters(47), Letters(47) + "\r\n"},
      {"a blank as 48th character breaks after 47", Letters(47) + " b",
       Letters(47) + "\r\n" + kIndent + "b\r\n"},
      {"the break goes at the last blank that keeps 47",
       Letters(10) + " " + Letters(36) + " " + Letters(5),
       Letters(10) + " " + Letters(36) + "\r\n" + kIndent + Letters(5) + "\r\n"},
      {"48 characters break at the earlier blank", Letters(10) + " " + Letters(37),
       Letters(10) + "\r\n" + kIndent + Letters(37) + "\r\n"},
      {"a long word ends its line at the next blank", "a " + Letters(60) + " b c",
       "a\r\n" + kIndent + Letters(60) + "\r\n" + kIndent + "b c\r\n"},
      {"each paragraph wraps on its own", Letters(40) + "\r\n" + Letters(40) + " b",
       Letters(40) + "\r\n" + kIndent + Letters(40) + " b\r\n"},
      {"a line's text is cut to 255", Letters(300) + "\r\n" + Letters(256, 'b'),
       Letters(255) + "\r\n" + kIndent + Letters(255, 'b') + "\r\n"},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Written(c.text), c.written);
  }
}

TEST(WrapTextTest, FillsEachLineWithWholeWords) {
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word" + std::to_string(i) + " ";
  std::string wrapped = words;
  WrapText(wrapped);
  std::size_t start = 0;
  while (start < wrapped.size()) {
    std::size_t end = wrapped.find('\r', start);
    if (end == std::string::npos) end = wrapped.size();
    const std::string line = wrapped.substr(start, end - start);
    EXPECT_LE(line.size(), 47u) << line;
    // The next word would not have fitted.
    if (end < wrapped.size()) {
      // Finds the end of the next word, so next_blank - start is the length this line would have
      // had with that word on it. Above 47, the break came no earlier than it had to.
      const std::size_t next_blank = wrapped.find_first_of(" \r", end + 1);
      EXPECT_GT(next_blank - start, 47u) << line;
    }
    start = end + 1;
  }
  // Each break takes the place of one blank, so turning the CRs back must give the input again,
  // with nothing lost or added.
  std::replace(wrapped.begin(), wrapped.end(), '\r', ' ');
  EXPECT_EQ(wrapped, words);
}

}  // namespace
}  // namespace bldosrt
