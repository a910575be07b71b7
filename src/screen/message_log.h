#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/output_budget.h"
#include "platform/terminal.h"

namespace bldosrt {

// Colour attributes that callers pass to LogLine.
namespace log_attr {
inline constexpr std::uint8_t kSeparator = 0x10;  // empty separator lines
inline constexpr std::uint8_t kHeading = 0x0E;
inline constexpr std::uint8_t kLinked = 0x0C;    // linked packages
inline constexpr std::uint8_t kMessage = 0x1E;   // ordinary messages, progress, prompts
inline constexpr std::uint8_t kItem = 0x1F;      // listed items and questions
inline constexpr std::uint8_t kRejected = 0x14;  // a rejected answer
inline constexpr std::uint8_t kDone = 0x1A;      // the end of the key-binding list
inline constexpr std::uint8_t kWarning = 0x5E;
inline constexpr std::uint8_t kFatal = 0x4E;     // set by FatalError only
}  // namespace log_attr

// Attributes of the fixed parts of the screen.
namespace screen_attr {
inline constexpr std::uint8_t kBackground = 0x70;
inline constexpr std::uint8_t kBannerLead = 0x77;
inline constexpr std::uint8_t kKeyName = 0x74;
inline constexpr std::uint8_t kFrame = 0x1F;
inline constexpr std::uint8_t kIndicator = 0xB0;
inline constexpr std::uint8_t kError = 0xF4;
inline constexpr std::uint8_t kBox = 0x6E;
}  // namespace screen_attr

// Code page 437 characters drawn besides text.
namespace glyph {
inline constexpr char kMark = 15;        // log line mark (sun)
inline constexpr char kCursorMark = 16;  // right-pointing triangle
inline constexpr char kArrowUp = 24;
inline constexpr char kArrowDown = 25;
inline constexpr char kIndicatorUp = 30;
inline constexpr char kIndicatorDown = 31;
}  // namespace glyph

// The MessageLog: lines appended at the end only. A line's first character is its attribute,
// the rest its text; the whole line holds at most 255 characters.
struct MessageLog {
  static constexpr std::size_t kMaxLines = 16380;
  static constexpr std::size_t kMaxLineLength = 255;
  std::vector<std::string> lines;
};

inline constexpr std::int16_t kNoLogCap = 32767;
inline constexpr int kLogRows = 21;

// The screen of the run: the frame, the log window onto the MessageLog and the status row.
struct Console {
  // Past the output budget the run stops with a fatal error, as it does past any other limit.
  explicit Console(Crt& crt_in);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Crt& crt;
  // What the run may still write into files; every writer charges it.
  OutputBudget output_budget;
  MessageLog log;
  std::int16_t LogTop = 0;  // index of the line shown on row 3
  std::int16_t LogCap = kNoLogCap;  // highest LogTop that LogLine chooses

  int LineCount() const { return static_cast<int>(log.lines.size()); }
};

// Draws the whole screen and empties the log. The terminal shows it at once, and the log as it
// grows while the run works.
void InitScreen(Console& console);
// Appends a line and redraws the window so the newest lines show (unless HoldLogView capped it).
void LogLine(Console& console, std::string_view text, std::uint8_t attribute);
void RedrawLog(Console& console);
// Holds the view: LogLine follows new lines only until the first line logged after this call
// stands on row 3.
void HoldLogView(Console& console);
// Puts the mark character in the first text position of the last line; shown at the next redraw.
void MarkLastLine(Console& console);
// Logs the message as a fatal error and lets the player scroll; Esc ends the run with " /stop".
[[noreturn]] void FatalError(Console& console, std::string_view message);
// Lets the player scroll the log. Returns only when go-allowed and Enter was pressed; Esc ends
// the run with " /stop".
void BrowseLog(Console& console, bool go_allowed);
// The player types after the prompt that the caller logged last. True on Enter, false on Esc;
// `text` holds what was typed either way, and the prompt line keeps it.
bool ReadLogInput(Console& console, std::string& text);
// Row 25 as it stands while the run works.
void ShowWorking(Console& console);

}  // namespace bldosrt
