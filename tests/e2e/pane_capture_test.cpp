// The reading of tmux's captured panes that the end-to-end tests rest on.
#include <gtest/gtest.h>

#include "support/tmux_session.h"

namespace bldosrt::test {
namespace {

TEST(PaneCapture, ColoursCarryAcrossRowsAndUnreachedCellsAreDefaultBlanks) {
  // Row 1 ends in red on white with blinking on, and B in row 2 takes over all three. 38;5;9 and
  // 100 give C the colours 9 and 8; 39;49 put D back to the defaults, held as -1.
  const PaneCapture pane(
      "\x1b[37m\x1b[47m \x1b[31mA\x1b[5m\xE2\x95\x91\n"
      "B\x1b[0m\x1b[38;5;9;100mC\x1b[25;39;49mD\n",
      4, 3);
  EXPECT_EQ(pane.At(1, 1), (PaneCell{U' ', 7, 7, false}));
  EXPECT_EQ(pane.At(2, 1), (PaneCell{U'A', 1, 7, false}));
  EXPECT_EQ(pane.At(3, 1), (PaneCell{U'\u2551', 1, 7, true}));
  EXPECT_EQ(pane.At(4, 1), PaneCell{});
  EXPECT_EQ(pane.At(1, 2), (PaneCell{U'B', 1, 7, true}));
  EXPECT_EQ(pane.At(2, 2), (PaneCell{U'C', 9, 8, false}));
  EXPECT_EQ(pane.At(3, 2), (PaneCell{U'D', -1, -1, false}));
  EXPECT_EQ(pane.RowText(1), " A\u2551 ");
  EXPECT_EQ(pane.RowText(3), "    ");
}

TEST(PaneCapture, TheBufferCellsAreComparedGlyphAndColours) {
  TextScreen screen;
  screen.SetAttribute(0xF4);
  screen.Write("\xBA");
  EXPECT_EQ(ShownAs(screen.At(1, 1)), (PaneCell{U'\u2551', 1, 7, true}));
  // The red and blue bits change places between an attribute and the terminal's numbers: 0x1E is
  // 14 on 1 and shows as 11 on 4.
  EXPECT_EQ(ShownAs(Cell{'x', 0x1E}), (PaneCell{U'x', 11, 4, false}));
  EXPECT_EQ(ShownAs(Cell{0, 0x60}), (PaneCell{U' ', 0, 3, false}));

  std::string row = "\x1b[91m\x1b[47m\xE2\x95\x91";
  for (int column = 2; column <= 80; ++column) row += "\x1b[0;37;40m ";
  EXPECT_NE(CompareWithScreen(PaneCapture(row, 80, 1), screen, 1, 1, 1), "");
  // The first escape is five bytes long, so bright red alone is replaced, by the plain red and
  // blinking of 0xF4.
  row.replace(0, 5, "\x1b[31m\x1b[5m");
  EXPECT_EQ(CompareWithScreen(PaneCapture(row, 80, 1), screen, 1, 1, 1), "");
}

}  // namespace
}  // namespace bldosrt::test
