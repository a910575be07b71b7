// A normal run of a small package, as a player makes it: the log, scrolling, Enter, the exit line.
#include <gtest/gtest.h>

#include "e2e/e2e_fixture.h"

namespace bldosrt::test {
namespace {

constexpr int kBlack = 0, kCyan = 6, kYellow = 11;

TEST_F(EndToEnd, APackageRunShowsItsLogAndEnterWritesTheExitLine) {
  installation_.WriteCastle();
  const TextScreen buffer = BufferScreen(installation_, {"castle"});
  const TextScreen last = BufferScreen(installation_, {"castle"}, {13});
  StartProgram({"castle"});
  ASSERT_TRUE(Tmux().WaitForText("Everything went O.K. Press Enter to launch Quake."))
      << Tmux().CaptureText();
  EXPECT_EQ(WaitForScreen(buffer), "");
  EXPECT_EQ(Cursor(), CursorOf(buffer));

  const PaneCapture pane = Tmux().Capture();
  EXPECT_EQ(pane.RowText(3, 2, 26), " Processing castle.blx...");
  EXPECT_EQ(pane.At(3, 3).foreground, kYellow);
  EXPECT_EQ(pane.At(3, 3).background, kBlack);
  EXPECT_EQ(pane.RowText(25, 61, 71), "Enter  GO !");

  Tmux().SendKeys({"Enter"});
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  EXPECT_EQ(Program().ExitCode(), 0);
  EXPECT_EQ(Program().Stderr(), "");
  EXPECT_EQ(installation_.ExitBatch(),
            std::string(Installation::kExitBatchStart) + "BL.BAT /b castle /q +map castle\r\n");
  EXPECT_TRUE(PathExists(installation_.Quake() + "/BrlkExec/maps/castle.map"));

  ASSERT_TRUE(Tmux().WaitForText(TmuxSession::kPromptMark));
  EXPECT_EQ(CompareWithScreen(Tmux().Capture(), last, 1, 24, 1), "");
  EXPECT_EQ(Tmux().Display("#{cursor_y}"), "24");
  ExpectTerminalGivenBack();
}

TEST_F(EndToEnd, TheScrollKeysMoveTheViewAndTheIndicatorsBlink) {
  installation_.WriteCastle(30);
  struct Step {
    std::string key;
    std::vector<int> dos_keys;  // the keys so far, as the cell buffer got them
  };
  const Step steps[] = {
      {"C-Space", {}},  // a NUL is no key: it must not swallow the Home that follows
      {"Home", {0, 71}},
      {"NPage", {0, 71, 0, 81}},
      {"Up", {0, 71, 0, 81, 0, 72}},
      {"End", {0, 71, 0, 81, 0, 72, 0, 79}},
  };
  // The screens of the cell buffer come first: a run in the same directory while the program
  // runs would meet its lock.
  std::vector<TextScreen> buffers;
  for (const Step& step : steps) buffers.push_back(BufferScreen(installation_, {"castle"}, step.dos_keys));
  StartProgram({"castle"});
  ASSERT_TRUE(Tmux().WaitForText("Everything went O.K.")) << Tmux().CaptureText();
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    Tmux().SendKeys({steps[i].key});
    EXPECT_EQ(WaitForScreen(buffers[i]), "") << "after " << steps[i].key;
  }
  // At the end of the log the last line stands on row 22, and only the up indicator shows.
  const PaneCapture pane = Tmux().Capture();
  EXPECT_EQ(pane.RowText(22, 2, 51), " Everything went O.K. Press Enter to launch Quake.");
  EXPECT_EQ(pane.RowText(3, 80, 80), "▲");
  EXPECT_EQ(pane.At(80, 3).foreground, kBlack);
  EXPECT_EQ(pane.At(80, 3).background, kCyan);
  EXPECT_TRUE(pane.At(80, 3).blink);
  EXPECT_EQ(pane.RowText(23, 80, 80), "║");
  EXPECT_FALSE(pane.At(80, 23).blink);

  Tmux().SendKeys({"Escape"});
  ASSERT_TRUE(Program().WaitForExit());
  EXPECT_EQ(installation_.ExitBatch(), std::string(Installation::kExitBatchStart) + "BL.BAT /stop\r\n");
}

}  // namespace
}  // namespace bldosrt::test
