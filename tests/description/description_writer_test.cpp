/*
 * Checks the description writer against the reader: four texts are packed into bytes, saved in a
 * temporary file and parsed back from a stream. A table covers empty, binary and largest texts,
 * and a second test goes one byte over the limit in each block.
 */
#include "description/description_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "description/description_blocks.h"
#include "platform/streams.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace bldosrt {
namespace {

// The texts stand in the order in which the writer takes them; what only labels a failure.
struct WriterCase {
  const char* what;
  std::string fields, description, known_bugs, comments;
};

// The blocks written and read back by the run-time's reader: the same texts, and the comments'
// stored length, which decides whether they are shown.
TEST(DescriptionWriterTest, BlocksReadBackAsWritten) {
  // Strings with a 0 byte need an explicit length, or the constructor would stop at that byte.
  const WriterCase cases[] = {
      {"all empty", "", "", "", ""},
      {"the four texts", "Title=The Keep\r\nSP=yes\r\n", "{\\rtf1 Hello\\par}", "None.", "Thanks."},
      {"bytes of every value", "Title=Caf\x82\r\n", std::string("\x01\xff{}\\", 5), "\t", "\r\n"},
      {"short comments padded with 0 bytes", "", "", "", std::string("ab\0", 3)},
      {"blocks of the largest length", std::string(kMaxDescriptionBlock, 'f'), std::string(kMaxDescriptionBlock, 'd'),
       std::string(kMaxDescriptionBlock, 'k'), std::string(kMaxDescriptionBlock, 'c')},
  };
  test::TempDir dir;
  for (const WriterCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::uint8_t> data = WriteDescriptionData({c.fields, c.description, c.known_bugs, c.comments});
    // The data is 16 bytes longer than the texts together, so four empty texts still give 16
    // bytes.
    EXPECT_EQ(data.size(), 16 + c.fields.size() + c.description.size() + c.known_bugs.size() + c.comments.size());
    test::WriteFile(dir / "entry", data);
    ReadStream stream;
    ASSERT_TRUE(stream.OpenHostPath(dir / "entry"));
    const std::optional<DescriptionBlocks> blocks = ReadDescriptionBlocks(stream);
    ASSERT_TRUE(blocks);
    EXPECT_EQ(blocks->fields, c.fields);
    EXPECT_EQ(blocks->description, c.description);
    EXPECT_EQ(blocks->known_bugs, c.known_bugs);
    // The reader ends the comments at the first 0 byte but reports the stored length: "ab" and a 0
    // byte come back as "ab" with length 3. Without a 0 byte, find gives npos and substr keeps the
    // whole text.
    EXPECT_EQ(blocks->comments, c.comments.substr(0, c.comments.find('\0')));
    EXPECT_EQ(blocks->comments_length, c.comments.size());
  }
}

TEST(DescriptionWriterTest, RefusesABlockOverTheLargestLength) {
  const std::string long_text(kMaxDescriptionBlock + 1, 'x');
  for (int block = 0; block < 4; ++block) {
    SCOPED_TRACE("block " + std::to_string(block + 1));
    std::string_view texts[4] = {"", "", "", ""};
    // One block at a time is too long while the others stay empty, so each block's own limit is
    // tested.
    texts[block] = long_text;
    EXPECT_THROW(WriteDescriptionData({texts[0], texts[1], texts[2], texts[3]}), std::length_error);
  }
}

}  // namespace
}  // namespace bldosrt
