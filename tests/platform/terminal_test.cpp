/*
 * Checks when Crt passes its screen on to a terminal, using a memory terminal that counts the
 * drawings and has a clock the tests move. Write only changes the screen; Update draws it if
 * something changed and the last drawing is at least 30 ms old, while ReadKey draws a waiting
 * change at once. Keys are pushed before ReadKey so that it finds one.
 */
#include "platform/terminal.h"

#include <gtest/gtest.h>

#include "platform/memory_terminal.h"

namespace bldosrt {
namespace {

using std::chrono::milliseconds;

class CrtTest : public ::testing::Test {
 protected:
  CrtTest() : crt_(terminal_) {}

  void WriteLine(int number) {
    crt_.GotoXY(1, 1 + number % TextScreen::kRows);
    crt_.Write("line " + std::to_string(number));
  }

  // Must stay declared before crt_, which is constructed from it: members are built in the order
  // of declaration.
  MemoryTerminal terminal_;
  Crt crt_;
};

TEST_F(CrtTest, DuringWorkAChangedScreenIsShownOnceTheLastDrawingIs30MillisecondsOld) {
  crt_.Update();
  EXPECT_EQ(terminal_.Shows(), 1) << "the first screen is shown at once";
  // Counted from the first drawing, the second comes at 40 ms, the third at 70 and the fourth at
  // 105. At 69 and 80 ms a change has to wait.
  struct Step {
    milliseconds later;
    bool change;
    int shows;  // after the step's Update
  } steps[] = {
      {milliseconds(40), false, 1},  // nothing changed: nothing to draw
      {milliseconds(0), true, 2},    // the last drawing is old enough
      {milliseconds(29), true, 2},
      {milliseconds(1), false, 3},   // the change still waiting is drawn at 30 ms
      {milliseconds(10), true, 3},
      {milliseconds(25), true, 4},
  };
  for (const Step& step : steps) {
    terminal_.AdvanceClock(step.later);
    if (step.change) crt_.Write("x");
    crt_.Update();
    EXPECT_EQ(terminal_.Shows(), step.shows) << "after " << step.later.count() << " ms more";
  }
  EXPECT_EQ(terminal_.Shown().RowText(1, 1, 3), "xxx");
}

TEST_F(CrtTest, AWaitForAKeyShowsTheScreenAtOnce) {
  crt_.Update();
  crt_.Write("asked");
  crt_.Update();
  EXPECT_EQ(terminal_.Shows(), 1);
  terminal_.PushKeys({13});
  EXPECT_EQ(crt_.ReadKey(), 13);
  EXPECT_EQ(terminal_.Shows(), 2);
  EXPECT_EQ(terminal_.Shown().RowText(1, 1, 5), "asked");
  // Its drawing counts as the last one.
  terminal_.AdvanceClock(milliseconds(20));
  crt_.Write("!");
  crt_.Update();
  EXPECT_EQ(terminal_.Shows(), 2);
}

TEST_F(CrtTest, ABurstOfLinesIsDrawnAFewTimesAndItsLastStateAtTheNextWait) {
  terminal_.SetClockStep(milliseconds(1));
  constexpr int kLines = 10000;
  for (int i = 0; i < kLines; ++i) {
    WriteLine(i);
    crt_.Update();
  }
  // One drawing every 30 or 31 steps of the clock gives 322 to 334 drawings for 10000 lines.
  EXPECT_GE(terminal_.Shows(), kLines / 31);
  EXPECT_LE(terminal_.Shows(), kLines / 30 + 1);
  terminal_.PushKeys({27});
  crt_.ReadKey();
  EXPECT_EQ(terminal_.Shown().RowText(1 + (kLines - 1) % TextScreen::kRows, 1, 9), "line 9999");
}

// The baseline of the benchmark: drawn at the waits for a key only.
class StillTerminal : public MemoryTerminal {
 public:
  bool DrawsDuringWork() const override { return false; }
};

TEST(Crt, ATerminalThatDrawsOnlyAtWaitsIsNotDrawnDuringWork) {
  StillTerminal terminal;
  Crt crt(terminal);
  terminal.SetClockStep(milliseconds(50));
  for (int i = 0; i < 10; ++i) {
    crt.Write("x");
    crt.Update();
  }
  EXPECT_EQ(terminal.Shows(), 0);
  terminal.PushKeys({13});
  crt.ReadKey();
  EXPECT_EQ(terminal.Shows(), 1);
}

}  // namespace
}  // namespace bldosrt
