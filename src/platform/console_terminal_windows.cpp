// The Windows console as the player's terminal: the cell buffer drawn into a screen buffer of its
// own with its attributes (the console's colour bits are the DOS ones), and the console's key
// events turned into DOS keys. It draws at the top left whatever the window's size; bit 7 of an
// attribute, blink on DOS, shows as the console shows it: a bright background.
#include <deque>
#include <vector>

#include "platform/console_keys.h"
#include "platform/cp437.h"
#include "platform/player_terminal.h"
#include "platform/win_host.h"

namespace bldosrt {
namespace {

// What the console control handler needs to give the console back when Ctrl+C, Ctrl+Break or
// closing the window ends the process: written before the handler is installed, then only read.
struct ConsoleRestore {
  HANDLE output = nullptr;
  HANDLE input = nullptr;
  DWORD input_mode = 0;
};
ConsoleRestore console_restore;

BOOL WINAPI GiveTheConsoleBack(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
    SetConsoleActiveScreenBuffer(console_restore.output);
    SetConsoleMode(console_restore.input, console_restore.input_mode);
  }
  // The system's own handler then ends the process.
  return FALSE;
}

// Keys one by one and not echoed; Ctrl+C ends the run as it does on the console, except while
// every key is a key.
constexpr DWORD kKeyMode = ENABLE_EXTENDED_FLAGS | ENABLE_PROCESSED_INPUT;
constexpr DWORD kEveryKeyMode = ENABLE_EXTENDED_FLAGS;

bool IsConsole(HANDLE handle) {
  DWORD mode;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

// Standard input or output when it is the console, else the console itself (opened here, and
// closed with it), as a redirected run still shows its screen and reads its keys.
class ConsoleHandle {
 public:
  ConsoleHandle(DWORD standard, const wchar_t* device) : handle_(GetStdHandle(standard)) {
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

class ConsoleTerminal : public Terminal {
 public:
  explicit ConsoleTerminal(const TerminalOptions& options)
      : options_(options),
        input_(ConsoleHandle(STD_INPUT_HANDLE, L"CONIN$")),
        output_(ConsoleHandle(STD_OUTPUT_HANDLE, L"CONOUT$")) {
    GetConsoleMode(input_, &input_mode_);
    screen_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (screen_ == INVALID_HANDLE_VALUE) throw TerminalError("the terminal: cannot show an 80 x 25 screen");
    console_restore = ConsoleRestore{output_, input_, input_mode_};
    SetConsoleCtrlHandler(GiveTheConsoleBack, TRUE);
    SetConsoleMode(input_, kKeyMode);
    SetConsoleActiveScreenBuffer(screen_);
  }
  ~ConsoleTerminal() override { Leave(); }
  ConsoleTerminal(const ConsoleTerminal&) = delete;
  ConsoleTerminal& operator=(const ConsoleTerminal&) = delete;

  void Show(const TextScreen& screen) override {
    if (!active_) return;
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

  int ReadKey() override {
    while (pending_.empty()) {
      if (!ReadEvent(true)) throw TerminalError("the terminal: no more input");
    }
    const int key = pending_.front();
    pending_.pop_front();
    return key;
  }

  bool KeyWaiting() override {
    while (pending_.empty()) {
      if (!ReadEvent(false)) return false;
    }
    return true;
  }

  // In the key box Ctrl+C is the Ctrl key, to be bound like any other.
  void TakeEveryKey(bool on) override {
    if (active_) SetConsoleMode(input_, on ? kEveryKeyMode : kKeyMode);
  }

  // MessageBeep sounds nothing in a console; Beep rings its bell.
  void Bell() override { Beep(800, 100); }

  bool DrawsDuringWork() const override { return options_.draw_during_work; }

  // The last screen stays in the console: every row but the empty last one, colours included,
  // written where the console's own cursor stands, the cursor left on the line below.
  void Finish(const TextScreen& screen) override {
    if (!active_) return;
    Show(screen);
    Leave();
    CONSOLE_SCREEN_BUFFER_INFO before;
    const bool known = GetConsoleScreenBufferInfo(output_, &before);
    for (int row = 1; row < TextScreen::kRows; ++row) {
      for (int column = 1; column <= TextScreen::kColumns; ++column) {
        const Cell& cell = screen.At(column, row);
        SetConsoleTextAttribute(output_, cell.attribute);
        const WCHAR glyph = static_cast<WCHAR>(Cp437ToUnicode(cell.character));
        DWORD written;
        WriteConsoleW(output_, &glyph, 1, &written, nullptr);
      }
      if (known) SetConsoleTextAttribute(output_, before.wAttributes);
      DWORD written;
      // An 80-column window has wrapped already after the last cell.
      CONSOLE_SCREEN_BUFFER_INFO now;
      if (!GetConsoleScreenBufferInfo(output_, &now) || now.dwCursorPosition.X != 0) {
        WriteConsoleW(output_, L"\r\n", 2, &written, nullptr);
      }
    }
  }

 private:
  static COORD CursorAt(const TextScreen& screen) {
    return COORD{static_cast<SHORT>(screen.CursorColumn() - 1), static_cast<SHORT>(screen.CursorRow() - 1)};
  }

  // Takes one console event and queues the DOS key it gives; false when there was none to take
  // without waiting (or the console is gone).
  bool ReadEvent(bool wait) {
    DWORD count = 0;
    if (!wait && (!GetNumberOfConsoleInputEvents(input_, &count) || count == 0)) return false;
    INPUT_RECORD record;
    if (!ReadConsoleInputW(input_, &record, 1, &count) || count == 0) return false;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) QueueKey(record.Event.KeyEvent);
    return true;
  }

  void QueueKey(const KEY_EVENT_RECORD& key) {
    const ConsoleKey fields{key.wVirtualKeyCode, key.wVirtualScanCode, static_cast<char16_t>(key.uChar.UnicodeChar),
                            key.dwControlKeyState, key.wRepeatCount};
    for (const int code : DosKeysOf(fields)) pending_.push_back(code);
  }

  void Leave() {
    if (!active_) return;
    active_ = false;
    SetConsoleActiveScreenBuffer(output_);
    SetConsoleMode(input_, input_mode_);
    SetConsoleCtrlHandler(GiveTheConsoleBack, FALSE);
    CloseHandle(screen_);
  }

  TerminalOptions options_;
  ConsoleHandle input_;
  ConsoleHandle output_;
  HANDLE screen_ = INVALID_HANDLE_VALUE;
  DWORD input_mode_ = 0;
  bool active_ = true;
  std::deque<int> pending_;
};

}  // namespace

std::unique_ptr<Terminal> OpenPlayerTerminal(const TerminalOptions& options) {
  return std::make_unique<ConsoleTerminal>(options);
}

}  // namespace bldosrt
