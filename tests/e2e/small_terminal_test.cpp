// A terminal smaller than 80 x 25 gets a clear message instead of a garbled screen; the screen
// comes back when the terminal grows.
#include <gtest/gtest.h>

#include "e2e/e2e_fixture.h"

namespace bldosrt::test {
namespace {

constexpr const char* kTooSmall = "bldosrt needs a terminal of at least 80 x 25.";

TEST_F(EndToEnd, ShrinkingTheTerminalShowsTheMessageAndGrowingItBringsTheScreenBack) {
  const TextScreen buffer = BufferScreen(installation_, {});
  StartProgram({});
  ASSERT_TRUE(WaitForAlternateScreen());
  EXPECT_EQ(WaitForScreen(buffer), "");

  struct Size {
    int columns;
    int rows;
  };
  // One column short, one row short, then both: either dimension alone must bring the message.
  for (const Size size : {Size{79, 25}, Size{80, 24}, Size{60, 20}}) {
    Tmux().Resize(size.columns, size.rows);
    EXPECT_TRUE(Tmux().WaitForText(kTooSmall)) << size.columns << " x " << size.rows << "\n"
                                               << Tmux().CaptureText();
    // The message has to replace the screen, not lie over what is left of it.
    EXPECT_EQ(Tmux().CaptureText().find("BRIMLOCK"), std::string::npos);
    Tmux().Resize(80, 25);
    EXPECT_EQ(WaitForScreen(buffer), "") << "after " << size.columns << " x " << size.rows;
  }

  Tmux().SendKeys({"Escape"});
  ASSERT_TRUE(Program().WaitForExit());
  EXPECT_EQ(Program().ExitCode(), 0);
}

TEST_F(EndToEnd, AKeyPressedWhileOnlyTheMessageShowsAnswersNothing) {
  installation_.WriteCastle(30);
  const TextScreen unmoved = BufferScreen(installation_, {"castle"});
  const TextScreen moved = BufferScreen(installation_, {"castle"}, {0, 71});
  StartProgram({"castle"});
  ASSERT_TRUE(Tmux().WaitForText("Everything went O.K.")) << Tmux().CaptureText();
  Tmux().Resize(60, 20);
  ASSERT_TRUE(Tmux().WaitForText(kTooSmall));
  // The key is read while the message shows; only then does the terminal grow.
  ASSERT_TRUE(SendKeysAndWaitUntilRead({"Home"}));
  Tmux().Resize(80, 25);
  EXPECT_EQ(WaitForScreen(unmoved), "");
  Tmux().SendKeys({"Home"});
  EXPECT_EQ(WaitForScreen(moved), "");

  Tmux().SendKeys({"Escape"});
  ASSERT_TRUE(Program().WaitForExit());
  EXPECT_EQ(Program().ExitCode(), 0);
}

TEST_F(EndToEnd, StartedInASmallTerminalTheScreenAppearsWhenItGrowsLargerThanNeeded) {
  const TextScreen buffer = BufferScreen(installation_, {});
  StartProgram({}, 70, 20);
  ASSERT_TRUE(WaitForAlternateScreen());
  ASSERT_TRUE(Tmux().WaitForText(kTooSmall)) << Tmux().CaptureText();
  Tmux().Resize(100, 30);
  // Drawn at the top left; the rest of the terminal stays blank.
  EXPECT_EQ(WaitForScreen(buffer), "");
  const PaneCapture pane = Tmux().Capture();
  EXPECT_EQ(pane.Columns(), 100);
  // Columns 81 to 100 are the 20 cells to the right of the 80-column screen, and row 26 is the
  // first below its 25 rows.
  EXPECT_EQ(pane.RowText(1, 81, 100), std::string(20, ' '));
  EXPECT_EQ(pane.RowText(26, 1, 100), std::string(100, ' '));

  Tmux().SendKeys({"Escape"});
  ASSERT_TRUE(Program().WaitForExit());
  EXPECT_EQ(Program().ExitCode(), 0);
  // Escape is an ordinary end: exit code 0, and a line appended that hands /stop to BL.BAT.
  EXPECT_EQ(installation_.ExitBatch(), std::string(Installation::kExitBatchStart) + "BL.BAT /stop\r\n");
}

}  // namespace
}  // namespace bldosrt::test
