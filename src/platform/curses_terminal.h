#pragma once

#include <deque>
#include <optional>
#include <string>

#include "platform/cp437.h"
#include "platform/player_terminal.h"
#include "platform/terminal.h"
#include "platform/terminal_device.h"

// The backend's screen as curses knows it; only the backend looks inside.
struct screen;

namespace bldosrt {

// The terminal backend: draws the cell buffer at the top left with ncursesw (code page 437 as
// Unicode, the 16 DOS colours, bit 7 as blink) sending only what changed, and turns terminal keys
// into DOS keys. The terminal is restored on every way out, signals included.
class CursesTerminal : public Terminal {
 public:
  // Throws TerminalError when there is no terminal, or one that cannot show the screen: then the
  // terminal is left as it was.
  explicit CursesTerminal(const TerminalOptions& options = {});
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  void Show(const TextScreen& screen) override;
  int ReadKey() override;
  bool KeyWaiting() override;
  void TakeEveryKey(bool on) override;
  void Bell() override;
  void Finish(const TextScreen& screen) override;
  bool DrawsDuringWork() const override { return options_.draw_during_work; }

 private:
  // Reads terminal input until it yields DOS key codes, queued in pending_.
  void ReadInput(bool wait);
  void QueueKey(int wide_key, bool function_key);
  // After an Esc from the terminal: a lone Esc, or the key that came with it held with Alt.
  void QueueEscape(bool wait);
  bool FitsScreen() const;
  void DrawTooSmall();
  void DrawAll();
  void DrawCell(int column, int row, const Cell& cell);
  // A cell's character as bytes for the terminal, for the picture left after the run.
  std::string PictureGlyph(std::uint8_t character) const;
  short PairFor(std::uint8_t attribute) const;
  void Leave();

  TerminalOptions options_;
  TerminalDevice device_;
  ::screen* curses_screen_ = nullptr;
  std::deque<int> pending_;
  TextScreen wanted_;               // the screen as it should be shown
  std::optional<TextScreen> drawn_;  // what the terminal shows now, when known
  bool active_ = false;
  bool many_colours_ = false;
  bool alternate_screen_ = false;  // the terminal switches to an alternate screen for curses
  bool unicode_ = true;            // the locale's character set is UTF-8
  std::string enter_line_drawing_;  // the terminal's switches to its line-drawing set and back
  std::string leave_line_drawing_;
};

}  // namespace bldosrt
