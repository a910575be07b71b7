#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_screen.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace bldosrt::test {

// One terminal cell as tmux holds it: the glyph and the terminal's colour numbers (0-15 for the
// 16 colours, -1 the terminal's default colour). A glyph of the terminal's line-drawing set is
// the key that names it there ('q' the horizontal line, 'l' the upper left corner, ...).
struct PaneCell {
  char32_t glyph = U' ';
  int foreground = -1;
  int background = -1;
  bool blink = false;
  bool line_drawing = false;
  bool operator==(const PaneCell&) const = default;
};

// A pane's picture as `capture-pane -p -e -N` gives it: rows of UTF-8 text with SGR sequences
// and the shifts to the line-drawing set and back, the state carrying over from one row to the
// next. Cells that the text does not reach are blank in the default colours.
class PaneCapture {
 public:
  PaneCapture(std::string_view captured, int columns, int rows);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  // Columns and rows count from 1.
  const PaneCell& At(int column, int row) const { return cells_[(row - 1) * columns_ + (column - 1)]; }
  // The glyphs of a row from `first` to `last` as UTF-8.
  std::string RowText(int row, int first = 1, int last = -1) const;

 private:
  int columns_;
  int rows_;
  std::vector<PaneCell> cells_;
};

// How the glyphs reach the terminal: as Unicode in a UTF-8 locale, else through the terminal's
// line-drawing set and ASCII.
enum class Glyphs { kUnicode, kLineDrawingAndAscii };

// How the terminal backend shows a cell of the text screen on a 16-colour terminal.
PaneCell ShownAs(const Cell& cell, Glyphs glyphs = Glyphs::kUnicode);

// The differences between what the pane shows on rows `first_pane_row`... and the screen's rows
// `first_screen_row` to `last_screen_row` (a few cells described, with their row and column);
// empty when they agree, glyphs and colours included.
std::string CompareWithScreen(const PaneCapture& pane, const TextScreen& screen, int first_screen_row,
                              int last_screen_row, int first_pane_row, Glyphs glyphs = Glyphs::kUnicode);

// A private tmux server (its own socket in a directory of its own, no configuration file) with
// one session of one pane of the given size, running an interactive shell in `directory`, on a
// 256-colour terminal type so that the 16 colours arrive as they were sent. Bells in the pane are
// counted. The server is killed when the object goes, whatever the test's outcome.
class TmuxSession {
 public:
  static constexpr const char* kPrompt = "e2e$ ";
  static constexpr const char* kPromptMark = "e2e$";  // the prompt as a captured row ends

  TmuxSession(const std::string& directory, int columns = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux name: "Enter", "Escape", "Home", "PPage", "C-c"...
  void SendKeys(const std::vector<std::string>& key_names);
  // Characters typed as they stand.
  void SendText(const std::string& text);
  // The pane's rows as text, trailing blanks removed, joined by "\n"; with the rows that scrolled
  // off the top before them if asked.
  std::string CaptureText(bool with_history = false) const;
  PaneCapture Capture() const;
  // A tmux format such as "#{alternate_on}" expanded for the pane.
  std::string Display(const std::string& format) const;
  void Resize(int columns, int rows);
  // The bells rung in the pane so far.
  int Bells() const;

  // Polls until the condition holds, a bounded number of times; false if it never did.
  bool WaitUntil(const std::function<bool()>& condition) const;
  bool WaitForText(const std::string& text) const;

  // A directory of the session's own, removed with it.
  const TempDir& Private() const { return private_; }

 private:
  ProgramResult Tmux(const std::vector<std::string>& arguments) const;

  TempDir private_;
  std::string socket_;  // tmux leaves its socket behind; here it goes with the directory
  std::string bell_file_;
};

// The program started from the session's shell as a player starts it, through a small script
// that records the program's process id, the terminal modes before and after it, its standard
// error and its exit code (128 + the signal number when a signal ended it).
class TerminalRun {
 public:
  TerminalRun(const std::string& directory, const std::string& binary, int columns = 80, int rows = 25);

  // Starts the program with the arguments; `environment` holds settings such as "TERM=linux",
  // `redirection` shell redirections of its standard input and output such as "< /dev/null".
  void Start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
             const std::string& redirection = "");
  TmuxSession& Session() { return session_; }
  bool WaitForExit() const;
  bool Exited() const;
  int ExitCode() const;
  int ProcessId() const;
  std::string Stderr() const;
  // `stty -a` in the pane before the program started and after it ended.
  std::string ModesBefore() const;
  std::string ModesAfter() const;

 private:
  std::string PrivateFile(const std::string& name) const { return session_.Private() / name; }

  std::string directory_;
  std::string binary_;
  TmuxSession session_;
};

}  // namespace bldosrt::test
