#include "platform/curses_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <signal.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/terminal_modes.h"

namespace bldosrt {
namespace {

// DOS colour numbers in the order of the terminal's colour numbers.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
// The same as ANSI colour digits, for the picture left on the normal screen.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::size_t kCaughtSignalCount = sizeof kCaughtSignals / sizeof kCaughtSignals[0];

// What the signal handler needs, prepared before any signal can come: the terminal, the modes to
// put back and the escape sequence that turns keypad transmit off, leaves the alternate screen
// and shows the cursor. The modes are those of the shell, taken before curses starts: newterm
// already turns off echo and the CR/LF translations.
struct SignalRestore {
  int descriptor = STDOUT_FILENO;
  termios modes{};
  bool have_modes = false;
  char sequence[256] = {};
  std::size_t sequence_length = 0;
  struct sigaction previous[kCaughtSignalCount] = {};
  bool caught[kCaughtSignalCount] = {};
};
SignalRestore signal_restore;  // written before the handlers are installed, then only read

extern "C" void RestoreAndDie(int signal_number) {
  if (signal_restore.sequence_length > 0) {
    ssize_t ignored = write(signal_restore.descriptor, signal_restore.sequence, signal_restore.sequence_length);
    (void)ignored;
  }
  if (signal_restore.have_modes) tcsetattr(signal_restore.descriptor, TCSANOW, &signal_restore.modes);
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void SaveShellModes(int descriptor) {
  signal_restore.descriptor = descriptor;
  signal_restore.have_modes = tcgetattr(descriptor, &signal_restore.modes) == 0;
}

// A terminal capability string, empty when the terminal has none.
std::string Capability(const char* name) {
  const char* text = tigetstr(const_cast<char*>(name));
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return {};
  return text;
}

// The report for a terminal that cannot show the screen, with its type as the environment names it.
std::string CannotShowScreen() {
  const char* type = std::getenv("TERM");
  return std::string("the terminal: cannot show an 80 x 25 screen (TERM=") + (type != nullptr ? type : "") + ")";
}

// The screen needs cursor addressing: a terminal type that terminfo does not know (TERM unset
// included), a hard-copy or generic one, or one without "cup" cannot show it. Looks at the
// terminal's description only, so a refused terminal is left exactly as it was.
void RefuseTerminalWithoutAddressing(int descriptor) {
  int status = 0;
  if (setupterm(nullptr, descriptor, &status) != OK) throw TerminalError(CannotShowScreen());
  const bool addressable = !Capability("cup").empty() && tigetflag(const_cast<char*>("hc")) <= 0 &&
                           tigetflag(const_cast<char*>("gn")) <= 0;
  del_curterm(cur_term);
  if (!addressable) throw TerminalError(CannotShowScreen());
}

void PrepareSignalRestore() {
  std::string sequence;
  for (const char* capability : {"rmkx", "sgr0", "rmcup", "cnorm"}) sequence += Capability(capability);
  sequence += "\r\n";
  sequence.resize(std::min(sequence.size(), sizeof signal_restore.sequence));
  std::memcpy(signal_restore.sequence, sequence.data(), sequence.size());
  signal_restore.sequence_length = sequence.size();
}

// A signal that was ignored when the program started stays ignored, as the caller asked.
void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = RestoreAndDie;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kCaughtSignalCount; ++i) {
    struct sigaction& previous = signal_restore.previous[i];
    signal_restore.caught[i] =
        sigaction(kCaughtSignals[i], nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN;
    if (signal_restore.caught[i]) sigaction(kCaughtSignals[i], &action, nullptr);
  }
}

void ResetSignalHandlers() {
  for (std::size_t i = 0; i < kCaughtSignalCount; ++i) {
    if (signal_restore.caught[i]) sigaction(kCaughtSignals[i], &signal_restore.previous[i], nullptr);
    signal_restore.caught[i] = false;
  }
}

// The DOS scan code of a terminal function key, or 0.
int ScanCodeOf(int key) {
  switch (key) {
    case KEY_HOME: return 71;
    case KEY_UP: return 72;
    case KEY_PPAGE: return 73;
    case KEY_LEFT: return 75;
    case KEY_RIGHT: return 77;
    case KEY_END: return 79;
    case KEY_DOWN: return 80;
    case KEY_NPAGE: return 81;
    case KEY_IC: return 82;
    case KEY_DC: return 83;
    case KEY_F(11): return 133;
    case KEY_F(12): return 134;
    default: break;
  }
  if (key >= KEY_F(1) && key <= KEY_F(10)) return 59 + (key - KEY_F(1));
  return 0;
}

// The DOS scan code of a terminal function key held with Alt, or 0.
int AltScanCodeOf(int key) {
  switch (key) {
    case KEY_ENTER: return 28;
    case KEY_BACKSPACE: return 14;
    case KEY_HOME: return 151;
    case KEY_UP: return 152;
    case KEY_PPAGE: return 153;
    case KEY_LEFT: return 155;
    case KEY_RIGHT: return 157;
    case KEY_END: return 159;
    case KEY_DOWN: return 160;
    case KEY_NPAGE: return 161;
    case KEY_IC: return 162;
    case KEY_DC: return 163;
    case KEY_F(11): return 139;
    case KEY_F(12): return 140;
    default: break;
  }
  if (key >= KEY_F(1) && key <= KEY_F(10)) return 104 + (key - KEY_F(1));
  return 0;
}

// The DOS scan code of a character key held with Alt, on the US layout and in either shift state
// (Alt+A and Alt+Shift+A are the same key), or 0 for a character that gives none.
int AltScanCodeOfCharacter(int character) {
  struct KeyRow {
    std::string_view keys;
    std::string_view shifted;
    int first_scan_code;
  };
  // Alt with the digit row gives codes of its own; the other keys give their position.
  static constexpr KeyRow kRows[] = {
      {"1234567890-=", "!@#$%^&*()_+", 120}, {"qwertyuiop[]", "QWERTYUIOP{}", 16},
      {"asdfghjkl;'`", "ASDFGHJKL:\"~", 30}, {"\\zxcvbnm,./", "|ZXCVBNM<>?", 43},
  };
  switch (character) {
    case 27: return 1;
    case 127:
    case 8: return 14;
    case 9: return 165;
    case '\n':
    case '\r': return 28;
    default: break;
  }
  if (character <= ' ' || character >= 127) return 0;
  for (const KeyRow& row : kRows) {
    for (const std::string_view keys : {row.keys, row.shifted}) {
      const std::size_t at = keys.find(static_cast<char>(character));
      if (at != std::string_view::npos) return row.first_scan_code + static_cast<int>(at);
    }
  }
  return 0;
}

// A cell's character for a terminal without Unicode: a glyph of its line-drawing set, or ASCII.
// curses itself puts ASCII in place of line-drawing glyphs that the terminal lacks.
chtype NarrowGlyph(std::uint8_t character) {
  if (const char key = Cp437ToLineDrawing(character)) return NCURSES_ACS(key);
  return static_cast<unsigned char>(Cp437ToAscii(character));
}

std::string AnsiAttribute(std::uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  std::string sequence = "\x1b[0;";
  sequence += std::to_string((foreground >= 8 ? 90 : 30) + kAnsiColour[foreground & 7]);
  sequence += ";" + std::to_string(40 + kAnsiColour[background]);
  if (attribute & 0x80) sequence += ";5";
  return sequence + "m";
}

}  // namespace

CursesTerminal::CursesTerminal(const TerminalOptions& options) : options_(options) {
  // Only the character type follows the environment (for the terminal's UTF-8); the reasons in
  // error reports stay in the C locale, plain ASCII.
  std::setlocale(LC_CTYPE, "");
  RefuseTerminalWithoutAddressing(device_.Descriptor());
  SaveShellModes(device_.Descriptor());
  curses_screen_ = newterm(nullptr, device_.Output(), device_.Input());
  if (curses_screen_ == nullptr) throw TerminalError(CannotShowScreen());
  set_term(curses_screen_);
  active_ = true;
  alternate_screen_ = !Capability("smcup").empty();
  // Outside a UTF-8 locale the terminal cannot be sent Unicode: its line-drawing set and ASCII
  // stand in.
  unicode_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  enter_line_drawing_ = Capability("smacs");
  leave_line_drawing_ = Capability("rmacs");
  PrepareSignalRestore();
  InstallSignalHandlers();
  cbreak();
  noecho();
  nonl();
  // Ctrl+S and Ctrl+Q are keys for the whole run: with flow control on, Ctrl+S would freeze the
  // screen with no sign of why. curses keeps the modes it sets from now on.
  TurnOffFlowControl(device_.Descriptor());
  def_prog_mode();
  keypad(stdscr, TRUE);
  set_escdelay(50);
  // A drawing is never cut short by keys typed ahead: a key pressed while the run works waits
  // for its question, and the screen meanwhile stays whole.
  typeahead(-1);
  if (has_colors()) {
    start_color();
    many_colours_ = COLORS >= 16 && COLOR_PAIRS > 128;
    for (int attribute = 0; attribute < 128; ++attribute) {
      const short pair = PairFor(static_cast<std::uint8_t>(attribute));
      if (pair == 0) continue;
      const int foreground = attribute & 0x0F;
      const short fg = static_cast<short>(kCursesColour[foreground & 7] + (many_colours_ && foreground >= 8 ? 8 : 0));
      init_pair(pair, fg, kCursesColour[(attribute >> 4) & 7]);
    }
  }
}

CursesTerminal::~CursesTerminal() {
  Leave();
  if (curses_screen_ != nullptr) delscreen(curses_screen_);
}

void CursesTerminal::Leave() {
  if (!active_) return;
  endwin();
  ResetSignalHandlers();
  active_ = false;
}

short CursesTerminal::PairFor(std::uint8_t attribute) const {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  if (many_colours_) return static_cast<short>(1 + foreground * 8 + background);
  // Eight colours give 64 combinations for 63 pairs: light grey on black is the terminal's own.
  const int combination = (foreground & 7) * 8 + background;
  const int plain = 7 * 8 + 0;
  if (combination == plain) return 0;
  return static_cast<short>(combination < plain ? combination + 1 : combination);
}

bool CursesTerminal::FitsScreen() const { return COLS >= TextScreen::kColumns && LINES >= TextScreen::kRows; }

void CursesTerminal::DrawTooSmall() {
  erase();
  mvaddstr(0, 0, "bldosrt needs a terminal of at least 80 x 25.");
  mvaddstr(1, 0, "Make this one larger to go on.");
  refresh();
  drawn_.reset();
}

void CursesTerminal::DrawCell(int column, int row, const Cell& cell) {
  attr_t attributes = (cell.attribute & 0x80) ? A_BLINK : A_NORMAL;
  if (!many_colours_ && (cell.attribute & 0x08)) attributes |= A_BOLD;
  const short pair = PairFor(cell.attribute & 0x7F);
  if (!unicode_) {
    mvaddch(row - 1, column - 1, NarrowGlyph(cell.character) | attributes | COLOR_PAIR(pair));
    return;
  }
  wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.character)), L'\0'};
  cchar_t wide;
  setcchar(&wide, glyph, attributes, pair, nullptr);
  mvadd_wch(row - 1, column - 1, &wide);
}

std::string CursesTerminal::PictureGlyph(std::uint8_t character) const {
  if (unicode_) return Cp437ToUtf8(std::string(1, static_cast<char>(character)));
  const chtype glyph = NarrowGlyph(character);
  const std::string text(1, static_cast<char>(glyph & A_CHARTEXT));
  if ((glyph & A_ALTCHARSET) == 0 || enter_line_drawing_.empty()) return text;
  return enter_line_drawing_ + text + leave_line_drawing_;
}

void CursesTerminal::DrawAll() {
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      const Cell& cell = wanted_.At(column, row);
      if (!drawn_ || !(drawn_->At(column, row) == cell)) DrawCell(column, row, cell);
    }
  }
  move(wanted_.CursorRow() - 1, wanted_.CursorColumn() - 1);
  refresh();
  drawn_ = wanted_;
}

void CursesTerminal::Show(const TextScreen& screen) {
  wanted_ = screen;
  if (!active_) return;
  if (!FitsScreen()) {
    DrawTooSmall();
    return;
  }
  DrawAll();
}

void CursesTerminal::QueueKey(int key, bool function_key) {
  if (function_key && key == KEY_RESIZE) {
    if (!FitsScreen()) {
      DrawTooSmall();
    } else {
      clear();
      drawn_.reset();
      DrawAll();
    }
    return;
  }
  // While the screen does not fit, the player sees only the message: a key pressed then would
  // answer a question that is not on view.
  if (!FitsScreen()) return;
  if (function_key) {
    if (key == KEY_ENTER) return pending_.push_back(13);
    if (key == KEY_BACKSPACE) return pending_.push_back(8);
    if (const int scan = ScanCodeOf(key)) {
      pending_.push_back(0);
      pending_.push_back(scan);
    }
    return;
  }
  if (key == '\n' || key == '\r') return pending_.push_back(13);
  if (key == 127) return pending_.push_back(8);
  // A NUL (Ctrl-Space) would read as the start of an extended key and swallow the next key.
  if (key == 0) return;
  if (key < 127) return pending_.push_back(key);
  const int character = UnicodeToCp437(static_cast<char32_t>(key));
  if (character >= 0) pending_.push_back(character);
}

void CursesTerminal::QueueEscape(bool wait) {
  // curses gives an Esc only after the Esc wait, or at once when another key came with it: that
  // key, already at hand, is the one held with Alt. Nothing at hand means a lone Esc.
  timeout(0);
  wint_t next;
  const int kind = get_wch(&next);
  timeout(wait ? -1 : 0);
  const bool function_key = kind == KEY_CODE_YES;
  if (kind == ERR || (function_key && next == KEY_RESIZE)) {
    QueueKey(dos_key::kEsc, false);
    if (kind != ERR) QueueKey(static_cast<int>(next), true);
    return;
  }
  if (!FitsScreen()) return;
  // Alt with a key that DOS gives no code for gives no key at all.
  const int code = static_cast<int>(next);
  const int scan = function_key ? AltScanCodeOf(code) : AltScanCodeOfCharacter(code);
  if (scan != 0) {
    pending_.push_back(dos_key::kExtended);
    pending_.push_back(scan);
  }
}

void CursesTerminal::ReadInput(bool wait) {
  if (!active_) return;
  timeout(wait ? -1 : 0);
  do {
    wint_t key;
    errno = 0;
    const int kind = get_wch(&key);
    if (kind == ERR) {
      // A blocking read fails for good when the terminal is gone; only a signal retries it.
      if (!wait || errno != EINTR) return;
      continue;
    }
    if (kind == OK && key == dos_key::kEsc) {
      QueueEscape(wait);
    } else {
      QueueKey(static_cast<int>(key), kind == KEY_CODE_YES);
    }
  } while (wait && pending_.empty());
}

int CursesTerminal::ReadKey() {
  if (pending_.empty()) ReadInput(true);
  if (pending_.empty()) throw TerminalError("the terminal: no more input");
  const int key = pending_.front();
  pending_.pop_front();
  return key;
}

bool CursesTerminal::KeyWaiting() {
  if (pending_.empty()) ReadInput(false);
  return !pending_.empty();
}

void CursesTerminal::TakeEveryKey(bool on) {
  if (!active_) return;
  SetControlKeysAsKeys(device_.Descriptor(), on);
  def_prog_mode();
}

void CursesTerminal::Bell() {
  if (active_) beep();
}

void CursesTerminal::Finish(const TextScreen& screen) {
  if (!active_) return;
  Show(screen);
  Leave();
  // Without an alternate screen the last screen is still where it was drawn.
  if (!alternate_screen_) return;
  // The last screen stays on the normal screen: every row but the empty last one, colours
  // included, with the cursor left on the line below.
  std::string picture;
  for (int row = 1; row < TextScreen::kRows; ++row) {
    int last_attribute = -1;
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      const Cell& cell = screen.At(column, row);
      if (cell.attribute != last_attribute) picture += AnsiAttribute(cell.attribute);
      last_attribute = cell.attribute;
      picture += PictureGlyph(cell.character);
    }
    picture += "\x1b[0m\r\n";
  }
  std::fwrite(picture.data(), 1, picture.size(), device_.Output());
  std::fflush(device_.Output());
}

std::unique_ptr<Terminal> OpenPlayerTerminal(const TerminalOptions& options) {
  return std::make_unique<CursesTerminal>(options);
}

}  // namespace bldosrt
