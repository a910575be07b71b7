/*
 * Checks that a description text file can be turned back into the blocks of a package's
 * description entry. ReadDescriptionSource splits the text into fields, description, known bugs
 * and comments and lists the labels it does not know. RunTimeDescription packs such blocks into a
 * package and lets the run-time write its file from them, so results are judged by the file a
 * player would get. Text that would not survive this way must raise a PackInputError with the file
 * name and line.
 */
#include "pack/description_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pack/description_file_fixture.h"
#include "pack/pack_error.h"
#include "support/description_builder.h"

namespace bldosrt {
namespace {

struct RoundTripCase {
  const char* what;
  std::string fields, description, known_bugs, comments;
};

// Key=value lines as the fields block holds them, each ended by CR LF; the round trip also tries a
// block whose last line has no end.
const std::string kFields =
    "Title=The Keep\r\nFileName=keep.bsp\r\nAuthor=A. Builder\r\nEmail=ab@example.org\r\nSP=yes\r\nC=no\r\n"
    "D=2-4\r\nDS=yes\r\nSnd=no\r\nGfx=yes\r\nMus=no\r\nDemos=no\r\nQC=yes\r\nBase=None\r\nEditors=Brimlock\r\n"
    "BuildTime=2 hours";

// A description entry as the editor makes it, written by the run-time, read back and packed
// again through the writer, and written by the run-time once more: the same file.
TEST(DescriptionSourceTest, TheRunTimesFilePackedAgainGivesTheSameFile) {
  // Texts with 0 bytes are given an explicit length, as a plain literal would end at the first
  // one. The case with look-alike labels and rules matters most for the reader: "Author : someone"
  // inside the description must stay there and not replace the Author field.
  const RoundTripCase cases[] = {
      {"the editor's rich text", kFields,
       test::EditorRichText("A small keep with a \\b moat\\b0 , a gate and a torch, made to show what the run-time does.",
                            "Bring a lantern: hold \\i L\\i0  in the dark, and press F5 when lost."),
       "None known.", "Thanks to everybody who tried it."},
      {"nothing at all", "", "", "", ""},
      {"flags left empty and keys in other letter case", "title=Lower\r\nsp=\r\nQC=\r\nds=yes", "{\\rtf1 x}", "", ""},
      {"empty paragraphs, also at the end", kFields, "{\\rtf1 First\\par\\par Third\\par\\par\\par}", "", ""},
      {"an empty first paragraph", kFields, "{\\rtf1\\par Second}", "", ""},
      {"paragraphs that begin with blanks", kFields, "{\\rtf1    indented\\par   \\par  two}", "   bugs", "  c"},
      {"a word longer than a line", kFields, "{\\rtf1 " + std::string(100, 'W') + " short " + std::string(60, 'V') + "}",
       std::string(70, 'b') + " end", ""},
      {"a line past 255 characters", kFields, "{\\rtf1 " + std::string(300, 'L') + "}", std::string(400, 'k'), ""},
      {"lone braces", kFields, "{\\rtf1 a } b { c\\par d {}", "{ } {", "}{"},
      {"lines that look like labels and rules", kFields,
       "{\\rtf1 intro\\par Author : someone\\par ====\\par * Heading *\\par Title: x}",
       "first\r\nBuild Time              : soon\r\n================", "Comments                : again"},
      {"known bugs and comments of many lines", kFields, "{\\rtf1 x}",
       "One bug.\r\nAnother bug, described at such length that the line must be wrapped twice or more over.\r\n\r\nLast.",
       "Thanks\r\nto\r\n\r\neveryone\r\n\r\n"},
      {"comments of one character", kFields, "", "", std::string("x\0\0", 3)},
      {"comments of three characters", kFields, "", "", "abc"},
      {"comments of nothing shown", kFields, "", "", std::string("\0\0\0", 3)},
      {"lone line ends inside the texts", "Title=a\nb\r\nAuthor=c\rd", "{\\rtf1 x}", "one\ntwo\rthree", "x\ny\n"},
      {"characters beyond ASCII", "Title=Caf\x82 \xe9t\xe9", "{\\rtf1 \x82\xa0\xff}", "\xb0\xb1", "\x01\x02\x03"},
  };
  for (const RoundTripCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new one for each case gives it a temporary directory of its own.
    test::RunTimeDescription run_time;
    const std::string original = run_time.FromBlocks({c.fields, c.description, c.known_bugs, c.comments});
    const DescriptionSource source = ReadDescriptionSource(original, "level.txt");
    // The run-time writes the labels here itself, so the reader has to know them all, and no line
    // of the texts may pass for a further label.
    EXPECT_TRUE(source.unknown_labels.empty());
    // The two files are compared, not the blocks: a block may come back in another form as long as
    // the run-time writes the same text from it.
    EXPECT_EQ(run_time.FromSource(source), original);
  }
}

// A description as a mapper writes one from the customary template: the run-time's labels are
// taken, the rest is left out and named.
TEST(DescriptionSourceTest, MappersTemplateGivesTheRunTimesFields) {
  const std::string text =
      "================================================================\n"
      "Title                   : The Keep\n"
      "Filename                : keep.bsp\n"
      "Author                  : A. Mapper\n"
      "Email Address           : mapper@example.org\n"
      "Description             : A small keep by the sea.\n"
      "                          Bring a lantern.\n"
      "\n"
      "Additional Credits to   : id Software\n"
      "================================================================\n"
      "\n"
      "* Play Information *\n"
      "\n"
      "Single Player           : Yes\n"
      "Cooperative             : No\n"
      "Deathmatch              : 2-4 players\n"
      "Difficulty Settings     : Yes\n"
      "New Sounds              : No\n"
      "New Graphics            : Yes\n"
      "New Music               : No\n"
      "Demos Replaced          : None\n"
      "\n"
      "* Construction *\n"
      "\n"
      "base : New level from scratch\n"
      "Editor(s) used          : TrenchBroom, ericw-tools\n"
      "Known Bugs              : None\n"
      "Build Time              : 2 weeks\n"
      "Compile machine         : a laptop\n"
      "\n"
      "* Copyright / Permissions *\n"
      "\n"
      "You may put this level on any medium: ask first.\n";
  // The text has LF line ends and one label, "base :", in lower case and without padding; neither
  // may matter to the reader.
  const DescriptionSource source = ReadDescriptionSource(text, "keep.txt");
  // Values are kept as typed, so "2-4 players" and "Yes" stay. The template has no line for QuakeC
  // patches, so there is no QC key, and the run-time's file below then says "No" for it.
  EXPECT_EQ(source.fields,
            "Title=The Keep\r\nFileName=keep.bsp\r\nAuthor=A. Mapper\r\nEmail=mapper@example.org\r\nSP=Yes\r\nC=No\r\n"
            "D=2-4 players\r\nDS=Yes\r\nSnd=No\r\nGfx=Yes\r\nMus=No\r\nDemos=None\r\nBase=New level from scratch\r\n"
            "Editors=TrenchBroom, ericw-tools\r\nBuildTime=2 weeks\r\n");
  EXPECT_EQ(source.known_bugs, "None");
  EXPECT_EQ(source.comments, "");
  // The closing sentence about permissions holds a colon too, but is neither listed here nor taken
  // into the comments.
  EXPECT_EQ(source.unknown_labels, (std::vector<std::string>{"Additional Credits to", "Compile machine"}));
  test::RunTimeDescription run_time;
  // The labels come out in the run-time's own spelling, "Base" for "base", with CR LF line ends.
  // The second line of the description is indented by 26 blanks, the width of a padded label with
  // its colon, and empty comments write no "Comments" line.
  EXPECT_EQ(run_time.FromSource(source),
            "================================================================\r\n"
            "Title                   : The Keep\r\n"
            "Filename                : keep.bsp\r\n"
            "Author                  : A. Mapper\r\n"
            "Email Address           : mapper@example.org\r\n"
            "Description             : A small keep by the sea.\r\n"
            "                          Bring a lantern.\r\n"
            "================================================================\r\n"
            "\r\n"
            "* Play Information *\r\n"
            "\r\n"
            "Single Player           : Yes\r\n"
            "Cooperative             : No\r\n"
            "Deathmatch              : 2-4 players\r\n"
            "Difficulty Settings     : Yes\r\n"
            "New Sounds              : No\r\n"
            "New Graphics            : Yes\r\n"
            "New Music               : No\r\n"
            "Demos Replaced          : None\r\n"
            "QuakeC Patches          : No\r\n"
            "\r\n"
            "* Construction *\r\n"
            "\r\n"
            "Base                    : New level from scratch\r\n"
            "Editor(s) used          : TrenchBroom, ericw-tools\r\n"
            "Known Bugs              : None\r\n"
            "Build Time              : 2 weeks\r\n");
}

struct ErrorCase {
  const char* what;
  std::string text;
  int line;
  const char* message;
};

TEST(DescriptionSourceTest, WhatTheRunTimeCannotGiveBackIsRefusedWithItsLine) {
  const std::string description = "Title : x\r\nDescription : first\r\n";
  const ErrorCase cases[] = {
      {"a backslash", description + "  C:\\QUAKE\\ID1\r\n", 3,
       "the description holds a backslash, which the run-time would take away"},
      {"a backslash on the label line", "Description : a\\b\r\n", 1,
       "the description holds a backslash, which the run-time would take away"},
      {"braces closed on the same line", description + "  use {fire}\r\n", 3,
       "the description holds a \"{\" closed by a \"}\", which the run-time would take away"},
      {"braces closed lines later", description + "  {\r\n  x\r\n  }\r\n", 3,
       "the description holds a \"{\" closed by a \"}\", which the run-time would take away"},
      {"a second description", description + "Description : again\r\n", 3, "a second \"Description\" line"},
      {"a second known bugs", "Known Bugs : a\nKnown bugs : b\n", 2, "a second \"Known Bugs\" line"},
      {"a 0 byte", std::string("Title : a\nAuthor : b\0c\n", 23), 2, "a 0 byte, which would end the text"},
      {"fields too long", "Title : " + std::string(40000, 't') + "\nAuthor : " + std::string(30000, 'a') + "\n", 2,
       "fields of more than 65,520 bytes"},
      {"known bugs too long", "Known Bugs : x\n" + std::string(70000, 'k') + "\n", 1, "a text of more than 65,520 bytes"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ReadDescriptionSource(c.text, "level.txt");
      // Reached only when nothing was thrown; a failure recorded here is not caught below.
      ADD_FAILURE() << "no error";
    } catch (const PackInputError& error) {
      EXPECT_EQ(error.file, "level.txt");
      EXPECT_EQ(error.line, c.line);
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

// Backslashes and braces that close are refused only in the description, whose rich text the
// run-time strips; the plain texts and the fields carry them.
TEST(DescriptionSourceTest, PlainTextsKeepBackslashesAndBraces) {
  const DescriptionSource source =
      ReadDescriptionSource("Title : C:\\QUAKE {x}\nKnown Bugs : a {b} \\c\nComments : {}\n", "level.txt");
  EXPECT_EQ(source.fields, "Title=C:\\QUAKE {x}\r\n");
  EXPECT_EQ(source.known_bugs, "a {b} \\c");
  // The two characters come back with a 0 byte behind them, three bytes in all, so the expected
  // string needs its explicit length. In the template test, which has no "Comments" line, the
  // comments stay empty and get no such byte.
  EXPECT_EQ(source.comments, std::string("{}\0", 3));
}

}  // namespace
}  // namespace bldosrt
