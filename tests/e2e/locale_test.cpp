// The screen in the terminals a player may use: in a UTF-8 locale every cell as its Unicode
// glyph; in any other, lines, corners, blocks and arrows through the terminal's line-drawing set
// and the rest as ASCII; and a terminal that cannot show the screen refused before any work.
#include <gtest/gtest.h>

#include "e2e/e2e_fixture.h"
#include "support/progs_builder.h"

namespace bldosrt::test {
namespace {

// glyphs.blx: file definitions whose names, shown in the log, hold every code from 1 to 255.
void WriteGlyphsPackage(const std::string& path) {
  PackageBuilder builder;
  for (int first = 1; first < 256; first += 51) {
    std::string name;
    for (int code = first; code < first + 51 && code < 256; ++code) name += static_cast<char>(code);
    builder.Add(name, EntryType::kFileDef, FileDefData("x", "glyphs/" + std::to_string(first) + ".txt"));
  }
  builder.WriteTo(path);
}

class InLocale : public EndToEnd, public ::testing::WithParamInterface<TerminalLocale> {};

TEST_P(InLocale, EveryCellShowsAndTheLastScreenStays) {
  const TerminalLocale& c = GetParam();
  installation_.WriteCastle(30);
  WriteGlyphsPackage(installation_.At("glyphs.blx"));
  const TextScreen buffer = BufferScreen(installation_, {"castle", "glyphs"});
  const TextScreen last = BufferScreen(installation_, {"castle", "glyphs"}, {13});
  StartProgram({"castle", "glyphs"}, 80, 25, {c.Setting()});
  ASSERT_TRUE(Tmux().WaitForText("Enter  GO !")) << Tmux().CaptureText();
  EXPECT_EQ(WaitForScreen(buffer, 1, TextScreen::kRows, 1, c.glyphs), "");

  // The frame's corners and lines, the scroll indicator and the arrows of the key bar.
  const bool line_drawing = c.glyphs == Glyphs::kLineDrawingAndAscii;
  const PaneCapture pane = Tmux().Capture();
  const std::pair<int, int> cells[] = {{1, 2}, {2, 2}, {80, 2}, {1, 3}, {80, 3}, {1, 24}, {80, 24}, {20, 25}, {22, 25}};
  for (const auto& [column, row] : cells) {
    EXPECT_EQ(pane.At(column, row).line_drawing, line_drawing) << column << ", " << row;
  }
  EXPECT_EQ(pane.RowText(2, 1, 2), line_drawing ? "lq" : "\u2554\u2550");
  EXPECT_EQ(pane.RowText(3, 80, 80), line_drawing ? "-" : "\u25B2");
  EXPECT_EQ(pane.RowText(25, 20, 22), line_drawing ? "- ." : "\u2191 \u2193");

  Tmux().SendKeys({"Enter"});
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  EXPECT_EQ(Program().ExitCode(), 0);
  ASSERT_TRUE(Tmux().WaitForText(TmuxSession::kPromptMark));
  EXPECT_EQ(CompareWithScreen(Tmux().Capture(), last, 1, 24, 1, c.glyphs), "");
  ExpectTerminalGivenBack();
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, InLocale,
                         ::testing::Values(kTerminalLocales[0], kTerminalLocales[1],
                                           TerminalLocale{"Posix", "POSIX", Glyphs::kLineDrawingAndAscii}),
                         [](const auto& info) { return std::string(info.param.name); });

// The box of the key-binding editor that asks for a key, over the table of bindings.
class KeyBoxInLocale : public EndToEnd, public ::testing::WithParamInterface<TerminalLocale> {};

TEST_P(KeyBoxInLocale, TheBoxThatAsksForAKeyShowsWhole) {
  const TerminalLocale& c = GetParam();
  WriteFile(installation_.Quake() + "/id1/progs.dat", QuakeLikeBase().Build());
  PackageBuilder()
      .Add("castle", EntryType::kMap, MapHead("castle"))
      .Add("keys.qc", EntryType::kQuakeCPatch, ToBytes("void() Flash = { };\r\nBIND \"f\", \"Flashlight\", Flash;\r\n"))
      .WriteTo(installation_.At("castle.blx"));
  const TextScreen box = BufferScreen(installation_, {"castle"}, {13, 0, 72, 13});
  StartProgram({"castle"}, 80, 25, {c.Setting()});
  ASSERT_TRUE(Tmux().WaitForText("Everything went O.K.")) << Tmux().CaptureText();
  Tmux().SendKeys({"Enter"});
  ASSERT_TRUE(Tmux().WaitForText("Key binding")) << Tmux().CaptureText();
  Tmux().SendKeys({"Up", "Enter"});
  ASSERT_TRUE(Tmux().WaitForText("Press the new key")) << Tmux().CaptureText();
  EXPECT_EQ(WaitForScreen(box, 1, TextScreen::kRows, 1, c.glyphs), "");
  // The box's left side beside its text is a line of the terminal's line-drawing set there.
  int box_row = 0;
  for (int row = 1; row <= TextScreen::kRows && box_row == 0; ++row) {
    if (box.RowText(row).find("Press the new key") != std::string::npos) box_row = row;
  }
  const int left = static_cast<int>(box.RowText(box_row).find("Press the new key")) - 5;
  EXPECT_EQ(box.At(left, box_row).character, 0xB3);
  EXPECT_EQ(Tmux().Capture().At(left, box_row).line_drawing, c.glyphs == Glyphs::kLineDrawingAndAscii);
  // The editor drops keys typed ahead of the capture's end: Esc goes once "g" is taken.
  Tmux().SendKeys({"g"});
  ASSERT_TRUE(Tmux().WaitUntil([&] { return Tmux().CaptureText().find("Press the new key") == std::string::npos; }));
  Tmux().SendKeys({"Escape"});
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, KeyBoxInLocale, ::testing::ValuesIn(kTerminalLocales),
                         [](const auto& info) { return std::string(info.param.name); });

struct TerminalTypeCase {
  const char* name;
  std::vector<std::string> environment;
  const char* report;
};

void PrintTo(const TerminalTypeCase& c, std::ostream* out) { *out << c.name; }

class UnusableTerminal : public EndToEnd, public ::testing::WithParamInterface<TerminalTypeCase> {};

TEST_P(UnusableTerminal, EndsBeforeAnyWorkWithTheReportAndCodeTwo) {
  installation_.WriteCastle();
  StartProgram({"castle"}, 80, 25, GetParam().environment);
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  EXPECT_EQ(Program().ExitCode(), 2);
  EXPECT_EQ(Program().Stderr(), GetParam().report);
  EXPECT_EQ(installation_.ExitBatch(), Installation::kExitBatchStart);
  EXPECT_FALSE(PathExists(installation_.Quake() + "/BrlkExec"));
  ExpectTerminalGivenBack();
}

INSTANTIATE_TEST_SUITE_P(
    EndToEnd, UnusableTerminal,
    ::testing::Values(
        TerminalTypeCase{"Dumb", {"TERM=dumb"}, "bldosrt: the terminal: cannot show an 80 x 25 screen (TERM=dumb)\n"},
        TerminalTypeCase{"Unset", {"-u", "TERM"}, "bldosrt: the terminal: cannot show an 80 x 25 screen (TERM=)\n"},
        TerminalTypeCase{"Unknown",
                         {"TERM=no-such-terminal"},
                         "bldosrt: the terminal: cannot show an 80 x 25 screen (TERM=no-such-terminal)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bldosrt::test
