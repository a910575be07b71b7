/*
 * Keeps the run's text log and shows 21 lines of it in a framed window, with the key hints on row
 * 25. LogLine stores a line behind its colour character, moves LogTop to follow it and redraws;
 * BrowseLog moves LogTop by key instead, and ReadLogInput extends the last line with typed text.
 * They share the Console, from whose lines and LogTop RedrawLog paints the window. InitScreen has
 * to come first, since it draws the frame, of which RedrawLog repaints only two cells.
 */
#include "screen/message_log.h"

#include <algorithm>

#include "screen/end_run_request.h"

namespace bldosrt {
namespace {

constexpr int kFirstLogRow = 3;
constexpr int kLastLogRow = 23;
constexpr int kStatusRow = 25;
constexpr int kPageStep = 20;

void WriteIn(Crt& crt, std::uint8_t attribute, std::string_view text) {
  crt.SetAttribute(attribute);
  crt.Write(text);
}

std::string Repeat(char c, int count) { return std::string(static_cast<std::size_t>(count), c); }

void DrawFrame(Crt& crt) {
  // Starts where the caller put the cursor, at column 1 of row 2. Each row is exactly 80
  // characters and nothing moves the cursor in between, so the frame relies on the output running
  // on into the next row.
  crt.SetAttribute(screen_attr::kFrame);
  crt.Write("\xC9" + Repeat('\xCD', 78) + "\xBB");
  for (int row = kFirstLogRow; row <= kLastLogRow; ++row) crt.Write("\xBA" + Repeat(' ', 78) + "\xBA");
  crt.Write("\xC8" + Repeat('\xCD', 78) + "\xBC");
}

void AppendLine(Console& console, std::string line) {
  if (line.size() > MessageLog::kMaxLineLength) line.resize(MessageLog::kMaxLineLength);
  auto& lines = console.log.lines;
  // A full log keeps what it holds; only a fatal error still shows, in place of the last line.
  if (lines.size() >= MessageLog::kMaxLines) {
    // The line has a first character even when its text is empty, because both callers pass at
    // least the attribute.
    if (static_cast<std::uint8_t>(line[0]) != log_attr::kFatal) return;
    lines.back() = std::move(line);
    return;
  }
  lines.push_back(std::move(line));
}

void ClampBrowseTop(Console& console, int top) {
  // With 100 lines, End asks for 32767 and gets 80, which leaves one empty row below the last
  // line. Fewer than 20 lines make this limit negative, so the cut at 0 has to come after it.
  top = std::min(top, console.LineCount() - kPageStep);
  console.LogTop = static_cast<std::int16_t>(std::max(top, 0));
}

void ScrollByKey(Console& console, int scan_code) {
  int top = console.LogTop;
  switch (scan_code) {
    case dos_key::kHome: top = 0; break;
    case dos_key::kUp: top -= 1; break;
    case dos_key::kPgUp: top -= kPageStep; break;
    case dos_key::kEnd: top = kNoLogCap; break;
    case dos_key::kDown: top += 1; break;
    case dos_key::kPgDn: top += kPageStep; break;
    default: break;
  }
  ClampBrowseTop(console, top);
}

void DrawBrowseKeyBar(Crt& crt, bool go_allowed) {
  crt.GotoXY(2, kStatusRow);
  WriteIn(crt, screen_attr::kKeyName, "   Esc");
  WriteIn(crt, screen_attr::kBackground, "  Quit      ");
  WriteIn(crt, screen_attr::kKeyName, std::string{glyph::kArrowUp, ' ', glyph::kArrowDown} +
                                           " PgUp PgDn Home End");
  WriteIn(crt, screen_attr::kBackground, "  Scroll text      ");
  if (go_allowed) {
    WriteIn(crt, screen_attr::kKeyName, "Enter");
    WriteIn(crt, screen_attr::kBackground, "  GO !");
  } else {
    WriteIn(crt, screen_attr::kError, "           ERROR");
  }
  crt.GotoXY(1, 1);
}

// The part of the typed text shown behind the prompt: all of it while it fits the log window,
// else its end, so that a long directory never runs over the frame (the whole text is kept).
std::string_view VisibleInput(const std::string& text, int prompt_end) {
  // `prompt_end` is the column of the first typed character. For "Enter key name : " it is 20,
  // which leaves 59 columns, 20 to 78; column 79 stays free for the cursor and the blank that
  // wipes a deleted character.
  const auto room = static_cast<std::size_t>(std::max(0, 79 - prompt_end));
  return text.size() <= room ? std::string_view(text) : std::string_view(text).substr(text.size() - room);
}

}  // namespace

void InitScreen(Console& console) {
  Crt& crt = console.crt;
  crt.SetAttribute(screen_attr::kBackground);
  crt.Screen().ClearScreen();
  crt.GotoXY(1, 1);
  WriteIn(crt, screen_attr::kBannerLead, "  ");
  WriteIn(crt, screen_attr::kKeyName, " BRIMLOCK   Dos Run-time ");
  WriteIn(crt, screen_attr::kBackground, "     version 2.8");
  crt.GotoXY(1, 2);
  DrawFrame(crt);
  ShowWorking(console);
  console.LogTop = 0;
  console.LogCap = kNoLogCap;
  console.log.lines.clear();
  RedrawLog(console);
  crt.Update();
}

void ShowWorking(Console& console) {
  console.crt.GotoXY(1, kStatusRow);
  WriteIn(console.crt, screen_attr::kBackground, " Working, please wait...");
}

void RedrawLog(Console& console) {
  Crt& crt = console.crt;
  const int count = console.LineCount();
  for (int i = 0; i < kLogRows; ++i) {
    const int row = kFirstLogRow + i;
    crt.GotoXY(2, row);
    const int index = console.LogTop + i;
    if (index >= 0 && index < count) {
      const std::string& line = console.log.lines[static_cast<std::size_t>(index)];
      crt.SetAttribute(static_cast<std::uint8_t>(line[0]));
      crt.Write(" ");
      crt.Write(std::string_view(line).substr(1, 77));
    } else {
      crt.SetAttribute(screen_attr::kFrame);
    }
    // Fills up to column 79 in the line's own colour, over whatever stood there: a text of 10
    // characters leaves the cursor in column 13, so 67 blanks follow.
    crt.Write(Repeat(' ', 80 - crt.Screen().CursorColumn()));
    if (i == 0) {
      crt.GotoXY(80, row);
      if (console.LogTop != 0) WriteIn(crt, screen_attr::kIndicator, std::string(1, glyph::kIndicatorUp));
      else WriteIn(crt, screen_attr::kFrame, "\xBA");
    } else if (i == kLogRows - 1) {
      crt.GotoXY(80, row);
      if (console.LogTop + 20 < count) WriteIn(crt, screen_attr::kIndicator, std::string(1, glyph::kIndicatorDown));
      else WriteIn(crt, screen_attr::kFrame, "\xBA");
    }
  }
  crt.GotoXY(1, 1);
}

void LogLine(Console& console, std::string_view text, std::uint8_t attribute) {
  std::string line(1, static_cast<char>(attribute));
  line += text;
  AppendLine(console, std::move(line));
  // Puts the newest line on the last row: 30 lines give 9, so row 23 shows index 29. A smaller
  // LogCap wins over this, and a short log stays at 0.
  int top = console.LineCount() - kLogRows;
  top = std::min(top, static_cast<int>(console.LogCap));
  console.LogTop = static_cast<std::int16_t>(std::max(top, 0));
  RedrawLog(console);
  console.crt.Update();
}

void HoldLogView(Console& console) {
  console.LogCap = static_cast<std::int16_t>(std::min<int>(console.LineCount(), kNoLogCap));
}

void MarkLastLine(Console& console) {
  auto& lines = console.log.lines;
  if (lines.empty()) return;
  // A line logged with empty text holds only its attribute, so it first needs a blank at index 1
  // for the mark to replace.
  if (lines.back().size() < 2) lines.back().resize(2, ' ');
  lines.back()[1] = glyph::kMark;
}

Console::Console(Crt& crt_in) : crt(crt_in), output_budget([this] { FatalError(*this, kTooMuchOutput); }) {}

void FatalError(Console& console, std::string_view message) {
  // Under a cap left by HoldLogView the message could land below the window.
  console.LogCap = kNoLogCap;
  LogLine(console, message, log_attr::kFatal);
  BrowseLog(console, false);
  // BrowseLog without go only ends through Esc.
  RequestEndRun(kStopArguments);
}

void BrowseLog(Console& console, bool go_allowed) {
  Crt& crt = console.crt;
  console.LogCap = kNoLogCap;
  DrawBrowseKeyBar(crt, go_allowed);
  int key = 0;
  for (;;) {
    // An Enter from the previous pass is still here only when go is not allowed; otherwise it has
    // returned.
    if (key == dos_key::kEnter) crt.Bell();
    key = crt.ReadKey();
    if (key == dos_key::kEsc) RequestEndRun(kStopArguments);
    if (key == dos_key::kEnter && go_allowed) return;
    if (key != dos_key::kExtended) continue;
    ScrollByKey(console, crt.ReadKey());
    RedrawLog(console);
  }
}

bool ReadLogInput(Console& console, std::string& text) {
  Crt& crt = console.crt;
  crt.GotoXY(2, kStatusRow);
  WriteIn(crt, screen_attr::kKeyName, "   Esc");
  WriteIn(crt, screen_attr::kBackground, "  Quit");
  crt.ClearToEndOfRow();
  RedrawLog(console);
  std::string prompt = console.log.lines.empty() ? std::string(1, '\0') : console.log.lines.back();
  if (prompt.size() > 77) prompt.resize(77);
  text.clear();
  crt.SetAttribute(log_attr::kItem);
  // Index LogTop stands on row 3, so the last line, index LineCount() - 1, stands here: 30 lines
  // with LogTop 9 give row 23.
  const int row = console.LineCount() + 2 - console.LogTop;
  const int prompt_end = static_cast<int>(prompt.size()) + 2;
  bool accepted = false;
  for (;;) {
    crt.GotoXY(prompt_end + static_cast<int>(VisibleInput(text, prompt_end).size()), row);
    const int key = crt.ReadKey();
    if (key == dos_key::kEnter) {
      accepted = true;
    } else if (key == dos_key::kEsc) {
      accepted = false;
    } else if (key == dos_key::kBackspace) {
      if (!text.empty()) text.pop_back();
    } else if (key == dos_key::kExtended) {
      // Takes the scan code that follows, which the next pass would otherwise read as a typed
      // character.
      crt.ReadKey();
    } else if (text.size() < 255) {
      text += static_cast<char>(key);
    }
    crt.GotoXY(prompt_end, row);
    crt.Write(std::string(VisibleInput(text, prompt_end)) + " ");
    if (key == dos_key::kEnter || key == dos_key::kEsc) break;
  }
  ShowWorking(console);
  // Removing the prompt first makes room for the longer line even in a full log. AppendLine may
  // cut that line at 255 characters, while `text` stays whole.
  if (!console.log.lines.empty()) console.log.lines.pop_back();
  AppendLine(console, prompt + text);
  RedrawLog(console);
  return accepted;
}

}  // namespace bldosrt
