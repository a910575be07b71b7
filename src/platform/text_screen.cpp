/*
 * Keeps the cells and the cursor in step. GotoXY refuses positions off the screen and WriteChar
 * wraps at once, so the writes can index cells_ by the cursor without a check. Changes to either
 * raise the revision, by which Crt decides whether to draw.
 */
#include "platform/text_screen.h"

#include <string>

namespace bldosrt {

void TextScreen::GotoXY(int column, int row) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  column_ = column;
  row_ = row;
  ++revision_;
}

void TextScreen::WriteChar(std::uint8_t character) {
  cells_[row_ - 1][column_ - 1] = Cell{character, attribute_};
  ++revision_;
  if (++column_ > kColumns) {
    column_ = 1;
    // Writing at column 80 of row 25 scrolls at once: that character ends up in row 24, the cursor
    // at column 1 of row 25.
    if (++row_ > kRows) {
      row_ = kRows;
      ScrollUp();
    }
  }
}

void TextScreen::Write(std::string_view text) {
  for (char c : text) WriteChar(static_cast<std::uint8_t>(c));
}

void TextScreen::ClearToEndOfRow() {
  for (int column = column_; column <= kColumns; ++column) {
    cells_[row_ - 1][column - 1] = Cell{' ', attribute_};
  }
  ++revision_;
}

void TextScreen::ClearScreen() {
  for (auto& row : cells_) row.fill(Cell{' ', attribute_});
  column_ = 1;
  row_ = 1;
  ++revision_;
}

void TextScreen::DeleteRow() {
  // cells_ counts from 0, so cells_[row] is the row below; on row 25 nothing moves and the row is
  // just blanked.
  for (int row = row_; row < kRows; ++row) cells_[row - 1] = cells_[row];
  cells_[kRows - 1].fill(Cell{' ', attribute_});
  ++revision_;
}

void TextScreen::ScrollUp() {
  for (int row = 1; row < kRows; ++row) cells_[row - 1] = cells_[row];
  cells_[kRows - 1].fill(Cell{' ', attribute_});
  ++revision_;
}

// The row and columns must lie on the screen; `first` past `last` gives an empty string.
std::string TextScreen::RowText(int row, int first, int last) const {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text += static_cast<char>(cells_[row - 1][column - 1].character);
  }
  return text;
}

}  // namespace bldosrt
