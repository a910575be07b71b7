// The program started without a package name, as a new user might: the screen, the fatal message,
// the bell, and the way out through Esc.
#include <gtest/gtest.h>

#include "e2e/e2e_fixture.h"
#include "platform/cp437.h"

namespace bldosrt::test {
namespace {

constexpr int kBlack = 0, kRed = 1, kBlue = 4, kLightGrey = 7, kYellow = 11, kBrightWhite = 15;

class NoArgument : public EndToEnd {
 protected:
  // The screens of the cell buffer are taken before the program starts: a run in the same
  // directory meanwhile would meet the program's lock.
  void SetUp() override {
    error_screen_ = BufferScreen(installation_, {});
    last_screen_ = BufferScreen(installation_, {}, {27});
    StartProgram({});
    ASSERT_TRUE(WaitForAlternateScreen());
    ASSERT_TRUE(Tmux().WaitForText("ERROR")) << Tmux().CaptureText();
  }

  TextScreen error_screen_;  // as the fatal message shows
  TextScreen last_screen_;   // after Esc
};

// Every cell of a span of a row shows `text` in one colour pair, blinking or not.
void ExpectSpan(const PaneCapture& pane, int row, int column, const std::string& text, int foreground,
                int background, bool blink = false) {
  std::size_t length = 0;
  for (unsigned char c : text) length += (c & 0xC0) != 0x80;
  const int last = column + static_cast<int>(length) - 1;
  EXPECT_EQ(pane.RowText(row, column, last), text) << "row " << row;
  for (int c = column; c <= last; ++c) {
    EXPECT_EQ(pane.At(c, row).foreground, foreground) << "row " << row << " column " << c;
    EXPECT_EQ(pane.At(c, row).background, background) << "row " << row << " column " << c;
    EXPECT_EQ(pane.At(c, row).blink, blink) << "row " << row << " column " << c;
  }
}

std::string Times(const std::string& glyph, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += glyph;
  return text;
}

TEST_F(NoArgument, TheTerminalShowsTheBannerFrameAndFatalMessageAsTheCellBufferHoldsThem) {
  const TextScreen& buffer = error_screen_;
  EXPECT_EQ(WaitForScreen(buffer), "");
  EXPECT_EQ(Cursor(), CursorOf(buffer));

  const PaneCapture pane = Tmux().Capture();
  ExpectSpan(pane, 1, 1, "  ", kLightGrey, kLightGrey);
  ExpectSpan(pane, 1, 3, " BRIMLOCK   Dos Run-time ", kRed, kLightGrey);
  ExpectSpan(pane, 1, 28, "     version 2.8", kBlack, kLightGrey);
  ExpectSpan(pane, 2, 1, "╔" + Times("═", 78) + "╗", kBrightWhite, kBlue);
  ExpectSpan(pane, 3, 1, "║", kBrightWhite, kBlue);
  ExpectSpan(pane, 3, 2, " This program is not supposed to be run directly. Type BL for more info.", kYellow,
             kRed);
  ExpectSpan(pane, 4, 1, "║" + std::string(78, ' ') + "║", kBrightWhite, kBlue);
  ExpectSpan(pane, 24, 1, "╚" + Times("═", 78) + "╝", kBrightWhite, kBlue);
  ExpectSpan(pane, 25, 2, "   Esc", kRed, kLightGrey);
  ExpectSpan(pane, 25, 8, "  Quit      ", kBlack, kLightGrey);
  ExpectSpan(pane, 25, 20, "↑ ↓ PgUp PgDn Home End", kRed, kLightGrey);
  ExpectSpan(pane, 25, 42, "  Scroll text      ", kBlack, kLightGrey);
  ExpectSpan(pane, 25, 61, "           ERROR", kRed, kLightGrey, true);

  Tmux().SendKeys({"Escape"});
  ASSERT_TRUE(Program().WaitForExit());
}

TEST_F(NoArgument, EnterRingsTheBellEachTimeAndTheProgramStays) {
  const TextScreen& buffer = error_screen_;
  for (int press = 1; press <= 3; ++press) {
    Tmux().SendKeys({"Enter"});
    ASSERT_TRUE(Tmux().WaitUntil([&] { return Tmux().Bells() >= press; })) << "press " << press;
    EXPECT_EQ(Tmux().Bells(), press);
  }
  EXPECT_FALSE(Program().Exited());
  EXPECT_EQ(Tmux().Display("#{alternate_on}"), "1");
  EXPECT_EQ(WaitForScreen(buffer), "");
  EXPECT_EQ(installation_.ExitBatch(), Installation::kExitBatchStart);

  Tmux().SendKeys({"Escape"});
  ASSERT_TRUE(Program().WaitForExit());
  EXPECT_EQ(Program().ExitCode(), 0);
}

TEST_F(NoArgument, EscAppendsTheStopLineAndLeavesTheLastScreenAboveThePrompt) {
  const TextScreen& last = last_screen_;
  Tmux().SendKeys({"Escape"});
  ASSERT_TRUE(Program().WaitForExit());
  EXPECT_EQ(Program().ExitCode(), 0);
  EXPECT_EQ(Program().Stderr(), "");
  EXPECT_EQ(installation_.ExitBatch(), std::string(Installation::kExitBatchStart) + "BL.BAT /stop\r\n");

  // The screen moved up one row stays on the normal screen, colours included; the shell goes on
  // on the line below it.
  ASSERT_TRUE(Tmux().WaitForText(TmuxSession::kPromptMark));
  EXPECT_EQ(last.RowText(1, 1, 1), "\xC9");
  EXPECT_EQ(CompareWithScreen(Tmux().Capture(), last, 1, 24, 1), "");
  EXPECT_EQ(Tmux().Capture().RowText(25, 1, 5), TmuxSession::kPrompt);
  EXPECT_EQ(Tmux().Display("#{cursor_y}"), "24");
  ExpectTerminalGivenBack();
}

TEST_F(NoArgument, WithoutAnExitBatchEscWritesNothingAndStillEndsWithCodeZero) {
  std::remove(installation_.At("BLDOSRT~.BAT").c_str());
  const std::string tree = ListTree(installation_.Root());
  Tmux().SendKeys({"Escape"});
  ASSERT_TRUE(Program().WaitForExit());
  EXPECT_EQ(Program().ExitCode(), 0);
  EXPECT_EQ(ListTree(installation_.Root()), tree);
  ExpectTerminalGivenBack();
}

// A terminal without an alternate screen keeps what was drawn last; the picture is not written a
// second time below it.
TEST_F(EndToEnd, WithoutAnAlternateScreenTheLastScreenIsLeftOnceWhereItWasDrawn) {
  const TextScreen last = BufferScreen(installation_, {}, {27});
  StartProgram({}, 80, 25, {"TERM=linux"});
  ASSERT_TRUE(Tmux().WaitForText("ERROR")) << Tmux().CaptureText();
  EXPECT_EQ(Tmux().Display("#{alternate_on}"), "0");
  Tmux().SendKeys({"Escape"});
  ASSERT_TRUE(Program().WaitForExit());
  EXPECT_EQ(Program().ExitCode(), 0);
  ASSERT_TRUE(Tmux().WaitForText(TmuxSession::kPromptMark));
  const PaneCapture pane = Tmux().Capture();
  for (int row = 1; row <= 24; ++row) {
    std::string expected;
    for (int column = 1; column <= 80; ++column)
      expected += Cp437ToUtf8(std::string(1, static_cast<char>(last.At(column, row).character)));
    EXPECT_EQ(pane.RowText(row), expected) << "row " << row;
  }
  const std::string everything = Tmux().CaptureText(true);
  std::size_t frames = 0;
  for (std::size_t at = everything.find("\u255A"); at != std::string::npos;
       at = everything.find("\u255A", at + 1))
    ++frames;
  EXPECT_EQ(frames, 1u) << everything;
  EXPECT_EQ(Tmux().Display("#{cursor_y}"), "24");
}

}  // namespace
}  // namespace bldosrt::test
