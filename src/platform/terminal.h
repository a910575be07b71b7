#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/text_screen.h"

namespace bldosrt {

// DOS key codes as the keyboard services give them: an ordinary key is its character (Enter 13,
// Esc 27, Backspace 8, Tab 9); an extended key is 0 followed by its scan code.
namespace dos_key {
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kEsc = 27;
inline constexpr int kExtended = 0;
// Scan codes of extended keys.
inline constexpr int kF1 = 59;
inline constexpr int kF2 = 60;
inline constexpr int kF10 = 68;
inline constexpr int kHome = 71;
inline constexpr int kUp = 72;
inline constexpr int kPgUp = 73;
inline constexpr int kLeft = 75;
inline constexpr int kRight = 77;
inline constexpr int kEnd = 79;
inline constexpr int kDown = 80;
inline constexpr int kPgDn = 81;
inline constexpr int kIns = 82;
inline constexpr int kDel = 83;
inline constexpr int kF11 = 133;
inline constexpr int kF12 = 134;
}  // namespace dos_key

// Where the text screen is shown and keys come from: the terminal, or a script in tests.
class Terminal {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~Terminal() = default;
  // Brings what the player sees up to date with the cell buffer.
  virtual void Show(const TextScreen& screen) = 0;
  // The time that paces the drawings during work.
  virtual Clock::time_point Now() { return Clock::now(); }
  // False when the screen is to be drawn only at the waits for a key and at the end, as a
  // benchmark's baseline does.
  virtual bool DrawsDuringWork() const { return true; }
  // Waits for a key and returns one DOS key code byte; an extended key gives 0 on one call and
  // its scan code on the next.
  virtual int ReadKey() = 0;
  virtual bool KeyWaiting() = 0;
  // While on, every key comes as a key, also those that the terminal would otherwise act on
  // itself (Ctrl+C, Ctrl+\, Ctrl+Z); off again, they do what they usually do (Ctrl+C ends the
  // run with the terminal restored).
  virtual void TakeEveryKey(bool on) { (void)on; }
  // Waits for the next key pressed and gives its set-1 make code, when this terminal knows keys by
  // their scan codes (Shift, Ctrl and Alt included, as keys of their own). Gives nothing when it
  // knows the key only as DOS keys: they are then read with ReadKey. Reads nothing by default.
  virtual std::optional<int> ReadMakeCode() { return std::nullopt; }
  virtual void Bell() = 0;
  // Leaves the terminal at the end of the run, the final screen staying visible.
  virtual void Finish(const TextScreen& screen) = 0;
};

// The text screen and keyboard of the run: a cell buffer shown on a terminal. The screen is
// shown at once before each wait for a key and at the end; while the run works, Update shows it
// when it has changed, at most once per kDrawInterval, so the player sees the log grow at a
// cost that stays small however fast the lines come.
class Crt {
 public:
  static constexpr std::chrono::milliseconds kDrawInterval{30};

  explicit Crt(Terminal& terminal) : terminal_(terminal) {}

  TextScreen& Screen() { return screen_; }
  const TextScreen& Screen() const { return screen_; }
  int ReadKey() {
    Show();
    return terminal_.ReadKey();
  }
  bool KeyWaiting() { return terminal_.KeyWaiting(); }
  void TakeEveryKey(bool on) { terminal_.TakeEveryKey(on); }
  std::optional<int> ReadMakeCode() {
    Show();
    return terminal_.ReadMakeCode();
  }
  void Bell() { terminal_.Bell(); }
  void Finish() { terminal_.Finish(screen_); }
  // Shows the screen now.
  void Show();
  // Called where the screen is whole during work: shows it when it changed since the last
  // drawing and that drawing is at least kDrawInterval old; the first screen is shown at once.
  void Update();

  // Shorthands for the screen operations.
  void SetAttribute(std::uint8_t attribute) { screen_.SetAttribute(attribute); }
  void GotoXY(int column, int row) { screen_.GotoXY(column, row); }
  void Write(std::string_view text) { screen_.Write(text); }
  void ClearToEndOfRow() { screen_.ClearToEndOfRow(); }

 private:
  void ShowAt(Terminal::Clock::time_point now);

  Terminal& terminal_;
  TextScreen screen_;
  std::optional<std::uint64_t> shown_revision_;  // the screen's revision when last shown
  Terminal::Clock::time_point shown_at_{};
};

}  // namespace bldosrt
