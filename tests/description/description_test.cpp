/*
 * Takes description entries along their whole path: texts are built into a package,
 * WriteDescription turns the entry into a text file with fixed labels, and ShowDescription puts
 * that file into the console log. The file on disk is the link between the two calls, so some show
 * tests write it themselves or leave it out. The fixture holds the console, the terminal under it
 * and a temporary directory with one description path, which every case of a test uses again. A
 * block that is too large ends in a log line, while failing to create, write or read the file
 * throws IoError.
 */
#include "description/description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package_file/package_reader.h"
#include "platform/io_error.h"
#include "platform/memory_terminal.h"
#include "support/description_builder.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace bldosrt {
namespace {

using test::Bytes;
using test::DescriptionTexts;

// Gives a value to each of the sixteen lines of the layout that come from the fields block.
// Description, Known Bugs and Comments are filled from the other three blocks.
const std::string kFullFields =
    "Title=Castle of Doom\r\nFileName=castle.bsp\r\nAuthor=A. Builder\r\nEmail=ab@example.org\r\n"
    "SP=yes\r\nC=no\r\nD=yes\r\nDS=yes\r\nSnd=no\r\nGfx=yes\r\nMus=no\r\nDemos=no\r\nQC=yes\r\n"
    "Base=none\r\nEditors=Brimlock\r\nBuildTime=2 hours\r\n";
// Longer than a wrapped line and without a blank to break at, so it must come out whole: 26
// columns of label and 100 letters make a line of 126.
const std::string kLongWord(100, 'W');

class DescriptionTest : public ::testing::Test {
 protected:
  DescriptionTest() : crt_(terminal_), console_(crt_) { InitScreen(console_); }

  // The path is the same on each call, so a second write in one test lands on the file of the
  // first. Read a result before writing again.
  std::string DescriptionPath() const { return dir_ / "castle.TXT"; }

  // Writes a package holding one description entry with `data` and hands that entry to
  // WriteDescription.
  void WriteFrom(const Bytes& data) {
    const std::string package_path = dir_ / "castle.blx";
    test::PackageBuilder().Add("Description", EntryType::kDescription, data).WriteTo(package_path);
    ReadStream package;
    std::vector<PackageEntry> directory;
    // A failed ASSERT returns from this helper only, not from the test that called it, and needs
    // the helper to return void. The size check below must be an ASSERT too, because directory[0]
    // is read right after it.
    ASSERT_TRUE(OpenPackage(console_, package_path, package, directory));
    ASSERT_EQ(directory.size(), 1u);
    WriteDescription(console_, package, directory[0], DescriptionPath());
  }

  // The description file written from the four texts.
  std::string Written(const DescriptionTexts& texts) {
    // The file stays on disk after this returns, so a test can go on to show it with
    // ShowDescription.
    WriteFrom(test::DescriptionData(texts));
    return test::ReadText(DescriptionPath());
  }

  // The first character of each log line is its colour attribute and the text follows, so an empty
  // line is a string of one character.
  std::vector<std::string> LogLines() const { return console_.log.lines; }

  test::TempDir dir_;
  // Members are built in the order they are declared: the terminal must stay above crt_, and crt_
  // above console_, since each is handed to the next.
  MemoryTerminal terminal_;
  Crt crt_;
  Console console_;
};

struct GoldenCase {
  const char* what;
  DescriptionTexts texts;
  // Compared byte for byte, so the blank after a colon with no value counts, and so does each CR
  // LF.
  std::string file;
};

// Comments of 2 bytes leave out both their label and the blank line before it, while "abc" with 3
// bytes gets them. Known Bugs keeps its label even when empty. Difficulty Settings shows DS as it
// stands, though Deathmatch is No. In the wrapped bugs the first line ends after "in the" at 43
// characters, because " east" would make it 48 and 47 is the most.
TEST_F(DescriptionTest, WritesTheCustomaryLayout) {
  const GoldenCase cases[] = {
      {"the editor's rich text, comments of 3 bytes",
       {kFullFields, test::EditorRichText("Hello", "World"), "None known.", "abc"},
       "================================================================\r\n"
       "Title                   : Castle of Doom\r\n"
       "Filename                : castle.bsp\r\n"
       "Author                  : A. Builder\r\n"
       "Email Address           : ab@example.org\r\n"
       "Description             : Hello\r\n"
       "                          World\r\n"
       "================================================================\r\n"
       "\r\n"
       "* Play Information *\r\n"
       "\r\n"
       "Single Player           : yes\r\n"
       "Cooperative             : no\r\n"
       "Deathmatch              : yes\r\n"
       "Difficulty Settings     : yes\r\n"
       "New Sounds              : no\r\n"
       "New Graphics            : yes\r\n"
       "New Music               : no\r\n"
       "Demos Replaced          : no\r\n"
       "QuakeC Patches          : yes\r\n"
       "\r\n"
       "* Construction *\r\n"
       "\r\n"
       "Base                    : none\r\n"
       "Editor(s) used          : Brimlock\r\n"
       "Known Bugs              : None known.\r\n"
       "Build Time              : 2 hours\r\n"
       "\r\n"
       "Comments                : abc\r\n"},
      {"no Title, sp=yes before SP=no, an empty QC=, DS= without D",
       {"sp=yes\r\nFileName=quirks.bsp\r\nDS=yes\r\nSP=no\r\nQC=\r\nAuthor=Someone", "Plain words.", "", ""},
       "================================================================\r\n"
       "Title                   : \r\n"
       "Filename                : quirks.bsp\r\n"
       "Author                  : Someone\r\n"
       "Email Address           : \r\n"
       "Description             : Plain words.\r\n"
       "================================================================\r\n"
       "\r\n"
       "* Play Information *\r\n"
       "\r\n"
       "Single Player           : yes\r\n"
       "Cooperative             : No\r\n"
       "Deathmatch              : No\r\n"
       "Difficulty Settings     : yes\r\n"
       "New Sounds              : No\r\n"
       "New Graphics            : No\r\n"
       "New Music               : No\r\n"
       "Demos Replaced          : No\r\n"
       "QuakeC Patches          : No\r\n"
       "\r\n"
       "* Construction *\r\n"
       "\r\n"
       "Base                    : \r\n"
       "Editor(s) used          : \r\n"
       "Known Bugs              : \r\n"
       "Build Time              : \r\n"},
      {"\\pard without a break, \\PAR with one, comments of 2 bytes",
       {"Title=Breaks", "{\\rtf1\\pard First\\PAR Second\\pard Third}", "x", "ok"},
       "================================================================\r\n"
       "Title                   : Breaks\r\n"
       "Filename                : \r\n"
       "Author                  : \r\n"
       "Email Address           : \r\n"
       "Description             : First\r\n"
       "                          SecondThird\r\n"
       "================================================================\r\n"
       "\r\n"
       "* Play Information *\r\n"
       "\r\n"
       "Single Player           : No\r\n"
       "Cooperative             : No\r\n"
       "Deathmatch              : No\r\n"
       "Difficulty Settings     : No\r\n"
       "New Sounds              : No\r\n"
       "New Graphics            : No\r\n"
       "New Music               : No\r\n"
       "Demos Replaced          : No\r\n"
       "QuakeC Patches          : No\r\n"
       "\r\n"
       "* Construction *\r\n"
       "\r\n"
       "Base                    : \r\n"
       "Editor(s) used          : \r\n"
       "Known Bugs              : x\r\n"
       "Build Time              : \r\n"},
      {"a 100-letter word, wrapped bugs and comments",
       {"Title=Long\r\n", "{\\rtf1 " + kLongWord + "\\par }",
        "Some doors open slowly, and the lift in the east hall sticks when two players ride it at once.",
        "Thanks to everybody who tested the level over the long winter evenings.\r\nHave fun."},
       "================================================================\r\n"
       "Title                   : Long\r\n"
       "Filename                : \r\n"
       "Author                  : \r\n"
       "Email Address           : \r\n"
       "Description             : " + kLongWord + "\r\n"
       "================================================================\r\n"
       "\r\n"
       "* Play Information *\r\n"
       "\r\n"
       "Single Player           : No\r\n"
       "Cooperative             : No\r\n"
       "Deathmatch              : No\r\n"
       "Difficulty Settings     : No\r\n"
       "New Sounds              : No\r\n"
       "New Graphics            : No\r\n"
       "New Music               : No\r\n"
       "Demos Replaced          : No\r\n"
       "QuakeC Patches          : No\r\n"
       "\r\n"
       "* Construction *\r\n"
       "\r\n"
       "Base                    : \r\n"
       "Editor(s) used          : \r\n"
       "Known Bugs              : Some doors open slowly, and the lift in the\r\n"
       "                          east hall sticks when two players ride it at\r\n"
       "                          once.\r\n"
       "Build Time              : \r\n"
       "\r\n"
       "Comments                : Thanks to everybody who tested the level over\r\n"
       "                          the long winter evenings.\r\n"
       "                          Have fun.\r\n"},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Written(c.texts), c.file);
    // The log is not cleared between cases, so a line logged by one case fails the later ones as
    // well; look at the first failure.
    EXPECT_TRUE(LogLines().empty());
  }
}

TEST_F(DescriptionTest, ReplacesAnOldFile) {
  // The old file is far longer than the new one, so writing over it without cutting it first would
  // leave a tail of # characters for the checks below to find.
  test::WriteFile(DescriptionPath(), std::string(5000, '#'));
  const std::string file = Written({"Title=New", "", "", ""});
  // The first line is 64 equals signs and a CR LF, 66 bytes; the second is a label of 26, "New"
  // and a CR LF, 31 bytes.
  EXPECT_EQ(file.substr(0, 66 + 31), "================================================================\r\n"
                                      "Title                   : New\r\n");
  EXPECT_LT(file.size(), 5000u);
  EXPECT_EQ(file.find('#'), std::string::npos);
}

// A block whose length passes the end of the package holds what is there, and the blocks after
// it are empty: the same file as from those texts stored whole.
TEST_F(DescriptionTest, ReadsOnlyWhatThePackageHolds) {
  struct ShortCase {
    const char* what;
    Bytes data;
    DescriptionTexts same_as;
  };
  // Joins the parts in order. A list shorter than four blocks makes data that stops early, which
  // is what these cases need.
  const auto cat = [](std::vector<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  // The claimed 60000 is below the largest accepted length of 65520, so it is cut short without a
  // warning. The text with a 0 byte needs its count of 16 (9 + 1 + 6), since a string made from
  // the bare literal would stop at that byte and never hold SP=yes.
  const ShortCase cases[] = {
      {"the description passes the end",
       cat({test::DescriptionBlock("Title=Short"), test::DescriptionBlock("Hello", 60000)}),
       {"Title=Short", "Hello", "", ""}},
      {"the data ends inside a length", cat({test::DescriptionBlock("Title=Cut"), Bytes{7, 0}}),
       {"Title=Cut", "", "", ""}},
      {"a 0 byte ends a block's text", cat({test::DescriptionBlock(std::string("Title=Nul\0SP=yes", 16))}),
       {"Title=Nul", "", "", ""}},
      {"nothing at all", {}, {"", "", "", ""}},
  };
  for (const ShortCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The description data is the whole file, so every block ends where the package ends.
    const std::string package_path = dir_ / "short.blx";
    test::WriteFile(package_path, c.data);
    ReadStream package;
    ASSERT_TRUE(package.Open(package_path));
    // The entry is made by hand because this file has no directory for OpenPackage to read.
    WriteDescription(console_, package, PackageEntry{"Description", 0, 0, 1}, DescriptionPath());
    // Must be read before Written runs below, which replaces the file at the same path.
    const std::string from_short = test::ReadText(DescriptionPath());
    EXPECT_EQ(from_short, Written(c.same_as));
    EXPECT_TRUE(LogLines().empty());
  }
}

TEST_F(DescriptionTest, WarnsOfABlockTooLargeAndWritesNothing) {
  struct LargeCase {
    const char* what;
    // Index of the one block that gets the large length: fields, description, known bugs,
    // comments.
    int block;  // 0 to 3
    std::uint32_t length;
  };
  // 65521 is one more than the largest length accepted. 0xFFFFFFFF is -1 when taken as signed,
  // which a plain "greater than" check would let through, so it has a case of its own.
  const LargeCase cases[] = {
      {"the fields", 0, 65521},
      {"the description", 1, 65521},
      {"the known bugs", 2, 0x7FFFFFFF},
      {"the comments", 3, 65521},
      {"a length read as negative", 1, 0xFFFFFFFF},
  };
  for (const LargeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case expects exactly one log line, so the warning of the case before has to go.
    console_.log.lines.clear();
    // An earlier package of the same name wrote its description here.
    test::WriteFile(DescriptionPath(), "old");
    Bytes data;
    for (int block = 0; block < 4; ++block) {
      // The other three blocks are sound. For the comments that means three good blocks are read
      // before the bad one, and still no part of them may reach the disk.
      const Bytes bytes = block == c.block ? test::DescriptionBlock("Too long", c.length) : test::DescriptionBlock("x");
      data.insert(data.end(), bytes.begin(), bytes.end());
    }
    WriteFrom(data);
    EXPECT_EQ(LogLines(), std::vector<std::string>{"\x5EWarning : Description is loo large (>64kb)"});
    // The "old" file from above must be gone, not just left alone; otherwise ShowDescription would
    // show the text of an earlier package.
    EXPECT_FALSE(test::PathExists(DescriptionPath()));
  }
}

TEST_F(DescriptionTest, TakesABlockOfTheLargestLength) {
  // 65519 letters and a full stop make 65520 bytes, the largest length accepted. With no blank in
  // it the text is a single line, which is cut to 255, so Build Time follows directly after 255
  // letters.
  const std::string bugs = std::string(65519, 'b') + ".";
  const std::string file = Written({"", "", bugs, ""});
  EXPECT_NE(file.find("Known Bugs              : " + std::string(255, 'b') + "\r\nBuild Time"), std::string::npos);
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(DescriptionTest, FailingToCreateTheFileIsUnrecoverable) {
  // A directory at the path makes creating the file fail whatever rights the user has, which
  // taking away permissions would not do for root.
  test::MakeDirs(DescriptionPath());
  const Bytes data = test::DescriptionData({"Title=X", "", "", ""});
  EXPECT_THROW(WriteFrom(data), IoError);
}

TEST_F(DescriptionTest, FailingToWriteTheFileIsUnrecoverable) {
  // Opening /dev/full succeeds and the writes to it fail for lack of space, so this reaches the
  // failure after creation that the directory above cannot.
  if (!test::PathExists("/dev/full")) GTEST_SKIP() << "no /dev/full to fail the writes";
  test::PackageBuilder().Add("Description", EntryType::kDescription, test::DescriptionData({"Title=X", "", "", ""}))
      .WriteTo(dir_ / "castle.blx");
  // Repeats the steps of WriteFrom, because that helper writes to DescriptionPath and this test
  // needs another target.
  ReadStream package;
  std::vector<PackageEntry> directory;
  ASSERT_TRUE(OpenPackage(console_, dir_ / "castle.blx", package, directory));
  EXPECT_THROW(WriteDescription(console_, package, directory[0], "/dev/full"), IoError);
}

// Splits text into the log lines expected for it, each with the attribute in front. The text must
// end with CR LF, as written description files do: without a last one, find gives npos, end + 2
// wraps round to 1 and the loop starts over. Empty text gives no lines.
std::vector<std::string> Lines(std::uint8_t attribute, const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(std::string(1, static_cast<char>(attribute)) + text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST_F(DescriptionTest, ShowsTheFileUnderItsHeading) {
  // Lines already in the log keep the heading away from the top, so the test can tell a view moved
  // to the heading from one that never moved.
  for (int i = 1; i <= 5; ++i) LogLine(console_, "line " + std::to_string(i), log_attr::kMessage);
  const std::string file = Written({kFullFields, test::EditorRichText("Hello", "World"), "None known.", "abc"});
  ShowDescription(console_, DescriptionPath());

  std::vector<std::string> expected;
  for (int i = 1; i <= 5; ++i) expected.push_back("\x1E" "line " + std::to_string(i));
  expected.push_back("\x10");
  // The literal is in two pieces because D and e are hex digits, and "\x0EDescription" would draw
  // them into the escape.
  expected.push_back("\x0E" "Description");
  expected.push_back("\x10");
  for (const std::string& line : Lines(0x1E, file)) expected.push_back(line);
  EXPECT_EQ(LogLines(), expected);
  // More lines must follow than the view has rows. Otherwise LogTop could be 6 simply because the
  // log ends there, and the check below would prove nothing.
  ASSERT_GT(console_.LineCount(), 6 + kLogRows);

  // The view stays held with the heading on row 3.
  EXPECT_EQ(console_.LogTop, 6);
  const TextScreen& screen = crt_.Screen();
  EXPECT_EQ(screen.RowText(3, 2, 13), " Description");
  // At takes the column first and RowText the row first: this is column 3 of row 3, and the last
  // check is column 3 of row 6.
  EXPECT_EQ(screen.At(3, 3).attribute, 0x0E);
  EXPECT_EQ(screen.RowText(4, 2, 79), std::string(78, ' '));
  EXPECT_EQ(screen.RowText(5, 3, 66), "================================================================");
  EXPECT_EQ(screen.RowText(6, 3, 42), "Title                   : Castle of Doom");
  EXPECT_EQ(screen.At(3, 6).attribute, 0x1E);
}

TEST_F(DescriptionTest, ShowsEachLineUpTo78Characters) {
  const std::string line(100, 'L');
  // Long lines are cut here, not wrapped: of 100 letters 78 stay and the rest is not shown on a
  // further line. The empty line and the last one without a line end each still give a log line.
  test::WriteFile(DescriptionPath(), line + "\r\nshort\r\n\r\nlast");
  ShowDescription(console_, DescriptionPath());
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"\x10", "\x0E" "Description", "\x10", "\x1E" + line.substr(0, 78),
                                                  "\x1E" "short", "\x1E", "\x1E" "last"}));
}

// A missing file is no error, unlike the directory in the next test. That is the state
// WriteDescription leaves after a block that is too large.
TEST_F(DescriptionTest, ShowsOnlyTheHeadingWithoutAFile) {
  ShowDescription(console_, DescriptionPath());
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"\x10", "\x0E" "Description", "\x10"}));
}

TEST_F(DescriptionTest, FailingToReadTheFileIsUnrecoverable) {
  test::MakeDirs(DescriptionPath());
  EXPECT_THROW(ShowDescription(console_, DescriptionPath()), IoError);
}

}  // namespace
}  // namespace bldosrt
