// The Windows console as the player's terminal: the cell buffer drawn into a screen buffer of its
// own with its attributes (the console's colour bits are the DOS ones), and the console's key
// events turned into DOS keys. It draws at the top left of a window of 80 x 25 or more (a smaller
// one shows why instead); bit 7 of an attribute, blink on DOS, shows as the console shows it: a
// bright background.
#include <cwchar>
#include <deque>
#include <vector>

#include "platform/console_keys.h"
#include "platform/cp437.h"
#include "platform/player_terminal.h"
#include "platform/win_host.h"

namespace bldosrt {
namespace {

// The exit codes that a shell reports for a program ended by Ctrl+C and by a hangup, as the POSIX
// build ends with them; Ctrl+Break counts as Ctrl+C.
constexpr int kInterruptedExitCode = 130;
constexpr int kClosedExitCode = 129;
// The make code of Ctrl, which Ctrl+C gives in the key box when the console reports it as an event
// and not as keys.
constexpr int kCtrlMakeCode = 29;
// How long the console control handler waits for the run to take a Ctrl+C at its next wait for a
// key or drawing, before it gives the console back and ends the process itself.
constexpr DWORD kInterruptGraceMs = 1000;
// How often the window's size is looked at while the run waits for a key.
constexpr DWORD kSizeLookMs = 200;

// What the console control handler shares with the run: written before the handler is installed,
// the events made once for the process, as a handler thread may still hold them after the run.
struct ConsoleControl {
  HANDLE shown = nullptr;  // the screen buffer to show again
  HANDLE input = nullptr;
  DWORD input_mode = 0;
  HANDLE interrupt = nullptr;  // set by the handler at Ctrl+C and Ctrl+Break
  HANDLE taken = nullptr;      // set by the run when it has taken the interrupt
};
ConsoleControl console_control;

void GiveTheConsoleBack() {
  SetConsoleActiveScreenBuffer(console_control.shown);
  SetConsoleMode(console_control.input, console_control.input_mode);
}

// Ctrl+C and Ctrl+Break are handed to the run, which ends by its own way out (or takes the key in
// the key box); a run that does not take them in time, and closing the window, which ends the
// process when the handler returns, give the console back from here.
BOOL WINAPI OnConsoleControl(DWORD event) {
  int exit_code = kClosedExitCode;
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    SetEvent(console_control.interrupt);
    if (WaitForSingleObject(console_control.taken, kInterruptGraceMs) == WAIT_OBJECT_0) return TRUE;
    exit_code = kInterruptedExitCode;
  } else if (event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  GiveTheConsoleBack();
  // Ended at once, as a signal ends the POSIX build: the run's thread may hold any lock.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exit_code));
  return TRUE;
}

// Keys one by one and not echoed, and the window's size changes; Ctrl+C ends the run as it does
// on the console, except while every key is a key.
constexpr DWORD kKeyMode = ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT | ENABLE_PROCESSED_INPUT;
constexpr DWORD kEveryKeyMode = ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT;

bool IsConsole(HANDLE handle) {
  DWORD mode;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

// A handle on the console: the standard handle when it is the console (kStandardFirst), else the
// console's own device, opened here and closed with it, as a redirected run still shows its
// screen and reads its keys.
class ConsoleHandle {
 public:
  enum class Source { kStandardFirst, kDevice };

  ConsoleHandle(DWORD standard, const wchar_t* device, Source source)
      : handle_(source == Source::kStandardFirst ? GetStdHandle(standard) : INVALID_HANDLE_VALUE) {
    if (IsConsole(handle_)) return;
    handle_ = CreateFileW(device, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    opened_ = handle_ != INVALID_HANDLE_VALUE;
    if (!IsConsole(handle_)) {
      if (opened_) CloseHandle(handle_);
      throw TerminalError("the terminal: not a terminal");
    }
  }
  ~ConsoleHandle() {
    if (opened_) CloseHandle(handle_);
  }
  ConsoleHandle(const ConsoleHandle&) = delete;
  ConsoleHandle& operator=(const ConsoleHandle&) = delete;

  operator HANDLE() const { return handle_; }

 private:
  HANDLE handle_;
  bool opened_ = false;
};

HANDLE ProcessEvent() {
  const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (event == nullptr) throw TerminalError("the terminal: cannot watch for Ctrl+C");
  return event;
}

class ConsoleTerminal : public Terminal {
 public:
  // The screen buffer shown at the start is opened as CONOUT$, the buffer itself: wine's standard
  // output stands for whichever buffer is active, so making it active again would change nothing.
  explicit ConsoleTerminal(const TerminalOptions& options)
      : options_(options),
        input_(STD_INPUT_HANDLE, L"CONIN$", ConsoleHandle::Source::kStandardFirst),
        shown_(STD_OUTPUT_HANDLE, L"CONOUT$", ConsoleHandle::Source::kDevice) {
    GetConsoleMode(input_, &input_mode_);
    screen_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (screen_ == INVALID_HANDLE_VALUE) throw TerminalError("the terminal: cannot show an 80 x 25 screen");
    if (console_control.interrupt == nullptr) {
      console_control.interrupt = ProcessEvent();
      console_control.taken = ProcessEvent();
    }
    console_control.shown = shown_;
    console_control.input = input_;
    console_control.input_mode = input_mode_;
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    SetConsoleMode(input_, kKeyMode);
    SetConsoleActiveScreenBuffer(screen_);
  }
  ~ConsoleTerminal() override { Leave(); }
  ConsoleTerminal(const ConsoleTerminal&) = delete;
  ConsoleTerminal& operator=(const ConsoleTerminal&) = delete;

  // A Ctrl+C pressed while the run works ends it here, at its next drawing.
  void Show(const TextScreen& screen) override {
    if (!every_key_ && WaitForSingleObject(console_control.interrupt, 0) == WAIT_OBJECT_0) TakeInterrupt();
    Draw(screen);
  }

  int ReadKey() override {
    while (pending_.empty()) {
      if (!TakeNextRecord(true)) throw TerminalError("the terminal: no more input");
    }
    return PopKey();
  }

  bool KeyWaiting() override {
    while (pending_.empty()) {
      if (!TakeNextRecord(false)) return false;
    }
    return true;
  }

  // The key event's own scan code, so that Shift, Ctrl and Alt, which give no DOS key, are keys
  // too. An extended key (the grey cursor block, the right Ctrl and Alt) has the scan code of
  // its twin, which is the make code that its binding names. A key without a scan code is read
  // as its DOS keys.
  std::optional<int> ReadMakeCode() override {
    while (pending_.empty()) {
      INPUT_RECORD record;
      if (!NextRecord(true, record)) throw TerminalError("the terminal: no more input");
      if (record.EventType == KEY_EVENT && record.Event.KeyEvent.wVirtualKeyCode == kInterruptKey) {
        return kCtrlMakeCode;
      }
      if (IsKeyPress(record) && FitsScreen()) {
        const int scan_code = record.Event.KeyEvent.wVirtualScanCode;
        if (scan_code > 0 && scan_code < 0x80) return scan_code;
      }
      TakeRecord(record);
    }
    return std::nullopt;
  }

  // In the key box Ctrl+C is the Ctrl key, to be bound like any other.
  void TakeEveryKey(bool on) override {
    every_key_ = on;
    if (active_) SetConsoleMode(input_, on ? kEveryKeyMode : kKeyMode);
  }

  // MessageBeep sounds nothing in a console; Beep rings its bell.
  void Bell() override { Beep(800, 100); }

  bool DrawsDuringWork() const override { return options_.draw_during_work; }

  // The last screen stays in the console: every row but the empty last one, colours included,
  // written where the console's own cursor stands, the cursor left on the line below.
  void Finish(const TextScreen& screen) override {
    if (!active_) return;
    Draw(screen);
    Leave();
    CONSOLE_SCREEN_BUFFER_INFO before;
    const bool known = GetConsoleScreenBufferInfo(shown_, &before);
    for (int row = 1; row < TextScreen::kRows; ++row) {
      for (int column = 1; column <= TextScreen::kColumns; ++column) {
        const Cell& cell = screen.At(column, row);
        SetConsoleTextAttribute(shown_, cell.attribute);
        const WCHAR glyph = static_cast<WCHAR>(Cp437ToUnicode(cell.character));
        DWORD written;
        WriteConsoleW(shown_, &glyph, 1, &written, nullptr);
      }
      if (known) SetConsoleTextAttribute(shown_, before.wAttributes);
      DWORD written;
      // An 80-column window has wrapped already after the last cell.
      CONSOLE_SCREEN_BUFFER_INFO now;
      if (!GetConsoleScreenBufferInfo(shown_, &now) || now.dwCursorPosition.X != 0) {
        WriteConsoleW(shown_, L"\r\n", 2, &written, nullptr);
      }
    }
  }

 private:
  // A key event that no console sends, standing for the Ctrl+C that the console reported as an
  // event while every key is a key.
  static constexpr WORD kInterruptKey = 0xFFFF;

  static COORD CursorAt(const TextScreen& screen) {
    return COORD{static_cast<SHORT>(screen.CursorColumn() - 1), static_cast<SHORT>(screen.CursorRow() - 1)};
  }

  static bool IsKeyPress(const INPUT_RECORD& record) {
    return record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown;
  }

  bool FitsScreen() const {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen_, &info)) return true;
    return info.srWindow.Right - info.srWindow.Left + 1 >= TextScreen::kColumns &&
           info.srWindow.Bottom - info.srWindow.Top + 1 >= TextScreen::kRows;
  }

  void Draw(const TextScreen& screen) {
    wanted_ = screen;
    if (!active_) return;
    const bool fits = FitsScreen();
    // The message stays as it was drawn: clearing and writing it again at every drawing of the
    // run would only make it flicker.
    if (!fits && !fitted_) return;
    fitted_ = fits;
    if (!fits) return DrawTooSmall();
    std::vector<CHAR_INFO> cells(TextScreen::kColumns * TextScreen::kRows);
    for (int row = 1; row <= TextScreen::kRows; ++row) {
      for (int column = 1; column <= TextScreen::kColumns; ++column) {
        const Cell& cell = screen.At(column, row);
        CHAR_INFO& shown = cells[static_cast<std::size_t>((row - 1) * TextScreen::kColumns + column - 1)];
        shown.Char.UnicodeChar = static_cast<WCHAR>(Cp437ToUnicode(cell.character));
        shown.Attributes = cell.attribute;
      }
    }
    SMALL_RECT region{0, 0, TextScreen::kColumns - 1, TextScreen::kRows - 1};
    WriteConsoleOutputW(screen_, cells.data(), COORD{TextScreen::kColumns, TextScreen::kRows}, COORD{0, 0}, &region);
    SetConsoleCursorPosition(screen_, CursorAt(screen));
  }

  // A console smaller than the screen shows why instead of a cut-off screen, until it grows.
  void DrawTooSmall() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen_, &info)) return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD written;
    FillConsoleOutputCharacterW(screen_, L' ', cells, COORD{0, 0}, &written);
    FillConsoleOutputAttribute(screen_, 0x07, cells, COORD{0, 0}, &written);
    SetConsoleTextAttribute(screen_, 0x07);
    const wchar_t* const lines[] = {L"bldosrt needs a terminal of at least 80 x 25.",
                                    L"Make this one larger to go on."};
    SHORT row = 0;
    for (const wchar_t* line : lines) {
      SetConsoleCursorPosition(screen_, COORD{0, row++});
      WriteConsoleW(screen_, line, static_cast<DWORD>(wcslen(line)), &written, nullptr);
    }
  }

  // Waits (or, without `wait`, looks) for the next console event; false when there is none to take
  // without waiting, or the console is gone. A Ctrl+C reported as an event ends the run here, or
  // comes as kInterruptKey while every key is a key.
  bool NextRecord(bool wait, INPUT_RECORD& record) {
    const HANDLE waits[] = {console_control.interrupt, input_};
    DWORD woken = WaitForMultipleObjects(2, waits, FALSE, wait ? kSizeLookMs : 0);
    // A console tells of a new buffer size, not of a window resized over the same buffer: the
    // window's size is looked at while the run waits, and the screen drawn again when that
    // changes whether it fits.
    while (wait && woken == WAIT_TIMEOUT) {
      if (FitsScreen() != fitted_) Draw(wanted_);
      woken = WaitForMultipleObjects(2, waits, FALSE, kSizeLookMs);
    }
    if (woken == WAIT_OBJECT_0) {
      TakeInterrupt();
      record = INPUT_RECORD{};
      record.EventType = KEY_EVENT;
      record.Event.KeyEvent.bKeyDown = TRUE;
      record.Event.KeyEvent.wVirtualKeyCode = kInterruptKey;
      return true;
    }
    if (woken != WAIT_OBJECT_0 + 1) return false;
    DWORD count = 0;
    return ReadConsoleInputW(input_, &record, 1, &count) && count == 1;
  }

  // The run takes the Ctrl+C: the handler waits no longer. Outside the key box it ends the run.
  void TakeInterrupt() {
    SetEvent(console_control.taken);
    if (!every_key_) throw RunInterrupted{kInterruptedExitCode};
  }

  // Takes the next console event, as NextRecord gives it; false when there was none.
  bool TakeNextRecord(bool wait) {
    INPUT_RECORD record;
    if (!NextRecord(wait, record)) return false;
    TakeRecord(record);
    return true;
  }

  void TakeRecord(const INPUT_RECORD& record) {
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      // A new buffer is drawn whole, the message too.
      fitted_ = true;
      return Draw(wanted_);
    }
    // While the screen does not fit, the player sees only the message: a key pressed then would
    // answer a question that is not on view.
    if (!IsKeyPress(record) || !FitsScreen()) return;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    if (key.wVirtualKeyCode == kInterruptKey) return pending_.push_back(kCtrlC);
    const ConsoleKey fields{key.wVirtualKeyCode, key.wVirtualScanCode, static_cast<char16_t>(key.uChar.UnicodeChar),
                            key.dwControlKeyState, key.wRepeatCount};
    for (const int code : DosKeysOf(fields)) pending_.push_back(code);
  }

  int PopKey() {
    const int key = pending_.front();
    pending_.pop_front();
    return key;
  }

  void Leave() {
    if (!active_) return;
    active_ = false;
    SetConsoleActiveScreenBuffer(shown_);
    SetConsoleMode(input_, input_mode_);
    SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    CloseHandle(screen_);
  }

  // The DOS key of Ctrl+C.
  static constexpr int kCtrlC = 3;

  TerminalOptions options_;
  ConsoleHandle input_;
  ConsoleHandle shown_;
  HANDLE screen_ = INVALID_HANDLE_VALUE;
  DWORD input_mode_ = 0;
  bool active_ = true;
  bool every_key_ = false;
  // Whether the screen fitted the window at the last drawing; else the message is on view.
  bool fitted_ = true;
  TextScreen wanted_;  // the screen last asked for, drawn again when the window's size changes
  std::deque<int> pending_;
};

}  // namespace

std::unique_ptr<Terminal> OpenPlayerTerminal(const TerminalOptions& options) {
  return std::make_unique<ConsoleTerminal>(options);
}

}  // namespace bldosrt
