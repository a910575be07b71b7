#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace bldosrt {

// One cell of the text screen: a code page 437 character and its attribute (bits 0-3
// foreground, 4-6 background, 7 blink).
struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

// The 80 x 25 colour text screen as a cell buffer: the truth that the terminal shows and that
// tests read. Columns and rows count from 1. Every write uses the attribute set last; every byte
// is a glyph (no control characters).
class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  TextScreen() { ClearScreen(); }

  void SetAttribute(std::uint8_t attribute) { attribute_ = attribute; }
  std::uint8_t Attribute() const { return attribute_; }

  // Moves the cursor; positions outside the screen are ignored.
  void GotoXY(int column, int row);
  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }

  // Writes the text at the cursor. Past column 80 the cursor goes to the start of the next row;
  // past row 25 the screen scrolls up one row.
  void Write(std::string_view text);
  void WriteChar(std::uint8_t character);
  // Blank, in the current attribute, from the cursor to column 80; the cursor stays.
  void ClearToEndOfRow();
  // Blank screen in the current attribute, cursor at column 1, row 1.
  void ClearScreen();
  // Deletes the cursor's row: the rows below move up and row 25 becomes blank.
  void DeleteRow();

  const Cell& At(int column, int row) const { return cells_[row - 1][column - 1]; }
  // Counts the changes to the cells and the cursor: equal counts, nothing to draw in between.
  std::uint64_t Revision() const { return revision_; }
  // The characters of a row, columns `first` to `last`, as a string.
  std::string RowText(int row, int first = 1, int last = kColumns) const;

 private:
  void ScrollUp();

  std::array<std::array<Cell, kColumns>, kRows> cells_{};
  std::uint8_t attribute_ = 0x07;
  int column_ = 1;
  int row_ = 1;
  std::uint64_t revision_ = 0;
};

}  // namespace bldosrt
