/*
 * Moves the cursor, sets attributes and writes on a TextScreen, then reads cells, row texts and
 * the cursor back. Columns run from 1 to 80 and rows from 1 to 25. Tests that shift or blank rows
 * start from Lettered(), whose rows differ in letter and attribute, so a misplaced row shows. They
 * set another attribute before the operation to tell new blanks from old cells.
 */
#include "platform/text_screen.h"

#include <gtest/gtest.h>

namespace bldosrt {
namespace {

std::string Row(char c) { return std::string(TextScreen::kColumns, c); }

// Each row filled with its own letter, in an attribute of its own.
TextScreen Lettered() {
  TextScreen screen;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    screen.SetAttribute(static_cast<std::uint8_t>(row));
    screen.GotoXY(1, row);
    // Stops at column 79, because a write into column 80 of row 25 would scroll the screen and
    // lose the row of A.
    for (int column = 1; column < TextScreen::kColumns; ++column)
      screen.WriteChar(static_cast<std::uint8_t>('A' + row - 1));
  }
  return screen;
}

TEST(TextScreen, WritesUseTheLastAttributeAndEveryByteIsAGlyph) {
  TextScreen screen;
  screen.SetAttribute(0x1E);
  screen.GotoXY(5, 3);
  // The length is given because the text holds a zero byte, at which a plain literal would end
  // after four characters.
  screen.Write(std::string("a\x07\r\n\x00\xFF", 6));
  EXPECT_EQ(screen.RowText(3, 5, 10), std::string("a\x07\r\n\x00\xFF", 6));
  for (int column = 5; column <= 10; ++column) EXPECT_EQ(screen.At(column, 3).attribute, 0x1E);
  EXPECT_EQ(screen.At(4, 3), (Cell{' ', 0x07}));
  EXPECT_EQ(screen.CursorColumn(), 11);
  EXPECT_EQ(screen.CursorRow(), 3);
}

TEST(TextScreen, WritingPastColumn80GoesOnAtTheStartOfTheNextRow) {
  TextScreen screen;
  screen.GotoXY(79, 4);
  screen.Write("xyz");
  EXPECT_EQ(screen.RowText(4, 79, 80), "xy");
  EXPECT_EQ(screen.RowText(5, 1, 1), "z");
  EXPECT_EQ(screen.CursorColumn(), 2);
  EXPECT_EQ(screen.CursorRow(), 5);
}

TEST(TextScreen, WritingTheLastCellScrollsTheScreenUpOneRow) {
  TextScreen screen = Lettered();
  screen.SetAttribute(0x4E);
  screen.GotoXY(80, 25);
  screen.Write("!");
  EXPECT_EQ(screen.RowText(1, 1, 79), std::string(79, 'B'));
  // The old row 25, with the "!" that was written before the scroll.
  EXPECT_EQ(screen.RowText(24, 1, 80), std::string(79, 'Y') + "!");
  EXPECT_EQ(screen.RowText(25), Row(' '));
  EXPECT_EQ(screen.At(1, 25).attribute, 0x4E);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 25);
}

TEST(TextScreen, PositionsOutsideTheScreenAreIgnored) {
  TextScreen screen;
  screen.GotoXY(7, 8);
  // Each pair breaks a limit; staying at 7, 8 shows that such a move is dropped, not clamped.
  for (auto [column, row] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-3, -3}}) {
    screen.GotoXY(column, row);
    EXPECT_EQ(screen.CursorColumn(), 7);
    EXPECT_EQ(screen.CursorRow(), 8);
  }
}

TEST(TextScreen, ClearToEndOfRowBlanksFromTheCursorInTheCurrentAttributeAndKeepsTheCursor) {
  TextScreen screen = Lettered();
  screen.GotoXY(30, 6);
  screen.SetAttribute(0x70);
  screen.ClearToEndOfRow();
  EXPECT_EQ(screen.RowText(6), std::string(29, 'F') + std::string(51, ' '));
  EXPECT_EQ(screen.At(29, 6).attribute, 6);
  EXPECT_EQ(screen.At(30, 6).attribute, 0x70);
  EXPECT_EQ(screen.At(80, 6).attribute, 0x70);
  EXPECT_EQ(screen.RowText(7, 1, 79), std::string(79, 'G'));
  EXPECT_EQ(screen.CursorColumn(), 30);
  EXPECT_EQ(screen.CursorRow(), 6);
}

TEST(TextScreen, DeleteRowMovesTheRowsBelowUpAndBlanksRow25) {
  for (int deleted : {1, 10, 25}) {
    TextScreen screen = Lettered();
    screen.SetAttribute(0x07);
    screen.GotoXY(40, deleted);
    screen.DeleteRow();
    for (int row = 1; row < deleted; ++row) EXPECT_EQ(screen.At(1, row).character, 'A' + row - 1) << deleted;
    for (int row = deleted; row < 25; ++row) {
      EXPECT_EQ(screen.At(1, row).character, 'A' + row) << deleted;
      EXPECT_EQ(screen.At(1, row).attribute, row + 1) << deleted;
    }
    EXPECT_EQ(screen.RowText(25), Row(' ')) << deleted;
    EXPECT_EQ(screen.At(1, 25).attribute, 0x07);
    EXPECT_EQ(screen.CursorColumn(), 40);
    EXPECT_EQ(screen.CursorRow(), deleted);
  }
}

TEST(TextScreen, ClearScreenBlanksEveryCellAndHomesTheCursor) {
  TextScreen screen = Lettered();
  screen.SetAttribute(0x70);
  screen.ClearScreen();
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(screen.RowText(row), Row(' '));
    // Lettered() never wrote column 80, so 0x70 there comes from the clear.
    EXPECT_EQ(screen.At(80, row).attribute, 0x70);
  }
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 1);
}

}  // namespace
}  // namespace bldosrt
