/*
 * Runs batch commands under wine through a POSIX shell, and checks a captured pane against a
 * screen cell by cell. The comparison first evens out what wine's console may draw differently,
 * then reports the rest as text, empty when nothing differs. The row search finds where a picture
 * begins, which a caller can pass on as the comparison's first pane row.
 */
#include "e2e_windows/wine_fixture.h"

#include <sstream>

#include "platform/cp437.h"

namespace bldosrt::test {
namespace {

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  // Inside single quotes only the quote itself is special to sh, so it closes them, adds an
  // escaped quote and opens them again: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

}  // namespace

BatchResult RunCmd(const std::string& directory, const std::vector<std::string>& command) {
  const TempDir scratch;
  const std::string errors = scratch / "stderr";
  std::string line = "cd " + ShellQuoted(directory) + " && exec env";
  for (const std::string& setting : WineEnvironment()) line += " " + ShellQuoted(setting);
  line += " wine cmd /c";
  for (const std::string& word : command) line += " " + ShellQuoted(word);
  line += " 2> " + ShellQuoted(errors);
  const ProgramResult result = RunProgram({"sh", "-c", line});
  return {result.exit_code, WithoutCarriageReturns(result.output), WithoutCarriageReturns(ReadText(errors))};
}

std::string CompareWithConsole(const PaneCapture& pane, const TextScreen& screen, int first_screen_row,
                               int last_screen_row, int first_pane_row) {
  std::ostringstream differences;
  int count = 0;
  for (int row = first_screen_row; row <= last_screen_row; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      const Cell& cell = screen.At(column, row);
      const PaneCell expected = ShownAs(Cell{cell.character, static_cast<std::uint8_t>(cell.attribute & 0x7F)});
      // With screen rows from 1 and a first pane row of 3, screen row 5 is sought in pane row 7.
      PaneCell shown = pane.At(column, first_pane_row + row - first_screen_row);
      // A shown background of 12 counts as 4 here, and 4 passes as it is. Without bit 7 the 12
      // stays and is a difference.
      if ((cell.attribute & 0x80) != 0 && shown.background >= 8) shown.background -= 8;
      // wine's console draws on a terminal with ESC[m whenever the foreground becomes light grey,
      // and sends no background again when it stays the same, so a white background can come out
      // as the terminal's default from there on; the default colours stand for light grey and
      // white in this comparison.
      if (shown.foreground == -1 && expected.foreground == 7) shown.foreground = 7;
      if (shown.background == -1 && expected.background == 7) shown.background = 7;
      if (shown == expected) continue;
      // Counting goes on past the eighth difference, so the closing line gives the full number
      // while the text stays short.
      if (++count <= 8) {
        differences << "row " << row << " column " << column << ": shown '" << GlyphToUtf8(shown.glyph) << "' fg "
                     << shown.foreground << " bg " << shown.background << (shown.blink ? " blink" : "")
                     << ", buffer '" << GlyphToUtf8(expected.glyph) << "' fg " << expected.foreground << " bg "
                     << expected.background << "\n";
      }
    }
  }
  if (count > 8) differences << "... " << count << " cells differ\n";
  return differences.str();
}

int PaneRowStarting(const PaneCapture& pane, const std::string& text) {
  for (int row = 1; row <= pane.Rows(); ++row) {
    if (pane.RowText(row).starts_with(text)) return row;
  }
  return 0;
}

}  // namespace bldosrt::test
