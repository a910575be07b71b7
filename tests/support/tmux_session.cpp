/*
 * Runs a program in a real terminal pane under tmux and reads back what the pane shows.
 * TmuxSession issues tmux commands through RunProgram, all to the server on its own socket.
 * Capture hands the escaped text to PaneCapture, which replays it into cells, and
 * CompareWithScreen holds those against what ShownAs expects for a text screen. TerminalRun types
 * the path of a generated script into the session's shell; the script leaves its findings as files
 * in the session's private directory, where the accessors read them. The exit code file appears
 * last, so once Exited is true the other files are finished.
 */
#include "support/tmux_session.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "platform/cp437.h"
#include "support/package_builder.h"

namespace bldosrt::test {
namespace {

// A wait gives up after this many looks at the pane, a short pause apart.
constexpr int kPollTries = 2000;
// 2000 tries at 10 ms make a wait last at least 20 seconds before it fails, plus the time that the
// condition itself takes.
constexpr std::chrono::milliseconds kPollPause{10};

// DOS colour numbers as the terminal's colour numbers.
constexpr int kTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Nothing can be escaped inside single quotes, so each quote closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A file that does not exist reads as empty text, which ExitCode and ProcessId count on.
std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Moves i past the whole character. The lead byte tells how many bytes follow and the rest give
// six bits each: E2 94 80 starts as 2, becomes 0x94, then 0x2500, the horizontal line. Text that
// ends in mid-character stops the loop early.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t glyph = extra == 0 ? lead : lead & (0x3F >> extra);
  for (; extra > 0 && i < text.size(); --extra)
    glyph = (glyph << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  return glyph;
}

// Applies one SGR sequence's parameters to the pen.
void ApplySgr(const std::vector<int>& parameters, PaneCell& pen) {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const int p = parameters[i];
    // A reset clears colours and blink but keeps the line-drawing state, which is chosen by other
    // sequences than SGR.
    if (p == 0)
      pen = PaneCell{.line_drawing = pen.line_drawing};
    else if (p == 5 || p == 6)
      pen.blink = true;
    else if (p == 25)
      pen.blink = false;
    else if (p >= 30 && p <= 37)
      pen.foreground = p - 30;
    else if (p >= 90 && p <= 97)
      pen.foreground = p - 90 + 8;
    else if (p == 39)
      pen.foreground = -1;
    else if (p >= 40 && p <= 47)
      pen.background = p - 40;
    else if (p >= 100 && p <= 107)
      pen.background = p - 100 + 8;
    else if (p == 49)
      pen.background = -1;
    else if ((p == 38 || p == 48) && i + 2 < parameters.size() && parameters[i + 1] == 5) {
      (p == 38 ? pen.foreground : pen.background) = parameters[i + 2];
      // Steps over the 5 and the colour number. Otherwise 38;5;9 would set foreground 9 and then
      // turn on blink because of its 5.
      i += 2;
    } else if ((p == 38 || p == 48) && i + 4 < parameters.size() && parameters[i + 1] == 2) {
      (p == 38 ? pen.foreground : pen.background) = 1000;  // direct colour: never one of the 16
      // Skips the 2 and the three colour components, which would otherwise be read as parameters
      // of their own.
      i += 4;
    }
  }
}

// Reads an escape sequence starting at text[i] (the ESC); SGR sequences and the choice of the
// line-drawing set or ASCII change the pen.
void ReadEscape(std::string_view text, std::size_t& i, PaneCell& pen) {
  // From here on i only moves forward, past whatever was recognized, so the caller's loop cannot
  // stall on an escape.
  ++i;
  if (i + 1 < text.size() && text[i] == '(') {
    if (text[i + 1] == '0') pen.line_drawing = true;
    if (text[i + 1] == 'B') pen.line_drawing = false;
    i += 2;
    return;
  }
  // For any other kind of escape only the ESC is dropped; the characters after it are then read as
  // text.
  if (i >= text.size() || text[i] != '[') return;
  ++i;
  // The list starts with one 0, so ESC [ m acts as the reset ESC [ 0 m. ESC [ 5 ; 31 m gives 5 and
  // 31.
  std::vector<int> parameters{0};
  while (i < text.size() && !(text[i] >= 0x40 && text[i] <= 0x7E)) {
    if (text[i] >= '0' && text[i] <= '9')
      parameters.back() = parameters.back() * 10 + (text[i] - '0');
    else if (text[i] == ';' || text[i] == ':')
      parameters.push_back(0);
    ++i;
  }
  // The final byte is consumed whatever it is, but only an m changes the pen.
  if (i < text.size() && text[i++] == 'm') ApplySgr(parameters, pen);
}

std::string Utf8(char32_t glyph) { return GlyphToUtf8(glyph); }

std::string Describe(const PaneCell& cell) {
  std::ostringstream text;
  text << "'" << Utf8(cell.glyph) << "'" << (cell.line_drawing ? " line-drawing" : "") << " fg " << cell.foreground
       << " bg " << cell.background << (cell.blink ? " blink" : "");
  return text.str();
}

}  // namespace

PaneCapture::PaneCapture(std::string_view captured, int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {
  // The pen lives outside the loop because a newline does not reset colours or character set.
  PaneCell pen;
  int row = 1;
  int column = 1;
  for (std::size_t i = 0; i < captured.size() && row <= rows_;) {
    const char c = captured[i];
    if (c == '\n') {
      ++row;
      column = 1;
      ++i;
    } else if (c == '\x1b') {
      ReadEscape(captured, i, pen);
    } else if (c == '\x0e' || c == '\x0f') {  // shift out to the line-drawing set, shift in
      pen.line_drawing = c == '\x0e';
      ++i;
    } else {
      PaneCell cell = pen;
      cell.glyph = DecodeUtf8(captured, i);
      // Glyphs beyond the right edge are dropped but still counted, so they do not spill into the
      // next row.
      if (column <= columns_) cells_[(row - 1) * columns_ + (column - 1)] = cell;
      ++column;
    }
  }
}

std::string PaneCapture::RowText(int row, int first, int last) const {
  if (last < 0) last = columns_;
  std::string text;
  for (int column = first; column <= last; ++column) text += Utf8(At(column, row).glyph);
  return text;
}

// For attribute 0x9E the low four bits are 14, so the foreground is entry 6 of the table, 3, plus
// 8 for bright, giving 11. Bits 4 to 6 are 1, so the background is 4, and the top bit sets blink.
PaneCell ShownAs(const Cell& cell, Glyphs glyphs) {
  PaneCell shown;
  shown.glyph = Cp437ToUnicode(cell.character);
  if (glyphs == Glyphs::kLineDrawingAndAscii) {
    // A key of 0 means that the character has no line-drawing counterpart, and its ASCII
    // substitute is expected instead.
    const char key = Cp437ToLineDrawing(cell.character);
    shown.line_drawing = key != 0;
    shown.glyph = static_cast<unsigned char>(key != 0 ? key : Cp437ToAscii(cell.character));
  }
  const int foreground = cell.attribute & 0x0F;
  shown.foreground = kTerminalColour[foreground & 7] + (foreground >= 8 ? 8 : 0);
  shown.background = kTerminalColour[(cell.attribute >> 4) & 7];
  shown.blink = (cell.attribute & 0x80) != 0;
  return shown;
}

std::string CompareWithScreen(const PaneCapture& pane, const TextScreen& screen, int first_screen_row,
                              int last_screen_row, int first_pane_row, Glyphs glyphs) {
  std::ostringstream differences;
  int count = 0;
  for (int row = first_screen_row; row <= last_screen_row; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      const PaneCell expected = ShownAs(screen.At(column, row), glyphs);
      // The two row ranges run in step: with first_screen_row 5 and first_pane_row 1, screen row 7
      // is looked up in pane row 3.
      const PaneCell& shown = pane.At(column, first_pane_row + row - first_screen_row);
      if (shown == expected) continue;
      // Only the first 8 differences are described, but counting goes on so that the last line can
      // give the total.
      if (++count <= 8) {
        differences << "row " << row << " column " << column << ": shown " << Describe(shown) << ", buffer "
                    << Describe(expected) << "\n";
      }
    }
  }
  if (count > 8) differences << "... " << count << " cells differ\n";
  return differences.str();
}

// socket_ and bell_file_ are built from private_, so private_ must stay declared before them. One
// tmux call carries all the commands, with the options and the bell hook ahead of new-session so
// that they already hold when the shell starts. The hook's command is quoted twice: inside for the
// shell that appends to the bell file, outside for tmux, which parses the command first.
TmuxSession::TmuxSession(const std::string& directory, int columns, int rows)
    : socket_(private_ / "tmux.socket"), bell_file_(private_ / "bells") {
  WriteFile(bell_file_, "");
  Tmux({"start-server",
        ";",
        "set-option",
        "-g",
        "default-terminal",
        "tmux-256color",
        ";",
        "set-option",
        "-g",
        "status",
        "off",
        ";",
        "set-option",
        "-g",
        "bell-action",
        "any",
        ";",
        "set-hook",
        "-g",
        "alert-bell",
        "run-shell " + ShellQuoted("echo bell >> " + ShellQuoted(bell_file_)),
        ";",
        "new-session",
        "-d",
        "-s",
        "e2e",
        "-x",
        std::to_string(columns),
        "-y",
        std::to_string(rows),
        "-c",
        directory,
        "-e",
        "PS1=" + std::string(kPrompt),
        "-e",
        "ENV=",
        "-e",
        "LC_ALL=C.UTF-8",
        "-e",
        "HISTFILE=",
        "sh",
        "-i"});
}

// The body runs before the members are destroyed, so the server is told to stop while its socket
// still exists, before private_ removes the directory.
TmuxSession::~TmuxSession() { Tmux({"kill-server"}); }

// The socket must be named in every call, as it is what leads to this session's server. TMUX is
// taken out of the environment so that tests can be started from inside another tmux pane.
ProgramResult TmuxSession::Tmux(const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv = {"env", "-u",    "TMUX", "LC_ALL=C.UTF-8", "tmux", "-u",
                                   "-S",  socket_, "-f",   "/dev/null"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProgram(argv);
}

void TmuxSession::SendKeys(const std::vector<std::string>& key_names) {
  std::vector<std::string> arguments = {"send-keys", "-t", "e2e"};
  arguments.insert(arguments.end(), key_names.begin(), key_names.end());
  Tmux(arguments);
}

// With -l tmux looks up no key names, so the text "Enter" is typed as five letters.
void TmuxSession::SendText(const std::string& text) { Tmux({"send-keys", "-t", "e2e", "-l", text}); }

std::string TmuxSession::CaptureText(bool with_history) const {
  std::vector<std::string> arguments = {"capture-pane", "-p", "-t", "e2e"};
  if (with_history) arguments.insert(arguments.end(), {"-S", "-"});
  std::string text = Tmux(arguments).output;
  // Only the newline that ends the output goes; blank rows at the bottom of the pane stay as empty
  // lines.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

PaneCapture TmuxSession::Capture() const {
  // The leading 0 keeps std::stoi from throwing on an empty reply: "080" is 80, and "0" alone is
  // 0.
  const int columns = std::stoi("0" + Display("#{pane_width}"));
  const int rows = std::stoi("0" + Display("#{pane_height}"));
  // -e keeps the colour sequences and -N the trailing spaces, without which coloured blanks at the
  // end of a row would be lost.
  return PaneCapture(Tmux({"capture-pane", "-p", "-e", "-N", "-t", "e2e"}).output, columns, rows);
}

std::string TmuxSession::Display(const std::string& format) const {
  std::string text = Tmux({"display-message", "-p", "-t", "e2e", format}).output;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

void TmuxSession::Resize(int columns, int rows) {
  Tmux({"resize-window", "-t", "e2e", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

// The hook appends one line for each bell from a process of its own, so the count can lag behind
// the pane; poll it with WaitUntil.
int TmuxSession::Bells() const {
  const std::string bells = FileText(bell_file_);
  int count = 0;
  for (char c : bells) count += c == '\n';
  return count;
}

bool TmuxSession::WaitUntil(const std::function<bool()>& condition) const {
  for (int attempt = 0; attempt < kPollTries; ++attempt) {
    if (condition()) return true;
    std::this_thread::sleep_for(kPollPause);
  }
  // One more look, for a condition that came true during the last pause.
  return condition();
}

// Searches the visible rows only; text that has scrolled off the top is not found.
bool TmuxSession::WaitForText(const std::string& text) const {
  return WaitUntil([&] { return CaptureText().find(text) != std::string::npos; });
}

TerminalRun::TerminalRun(const std::string& directory, const std::string& binary, int columns, int rows)
    : directory_(directory), binary_(binary), session_(directory, columns, rows) {}

void TerminalRun::Start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                        const std::string& redirection) {
  // The script shrugs off the signals that the tests send, so it records how the program ended;
  // the program itself starts with the ordinary signal actions.
  std::string program;
  // env applies the settings to the program alone, so the script's own stty and mv run without
  // them.
  if (!environment.empty()) {
    program = "env";
    for (const std::string& setting : environment) program += " " + ShellQuoted(setting);
    program += " ";
  }
  program += ShellQuoted(binary_);
  for (const std::string& argument : arguments) program += " " + ShellQuoted(argument);
  // The inner sh gets the pid file as $0 and the program as "$@"; it writes its own process id and
  // then execs, which keeps that id for the program. The trap runs ":" because a caught signal
  // returns to its default action on exec, whereas an ignored one would stay ignored in the
  // program. The redirection goes in unquoted, as the shell has to interpret it. The exit code is
  // written under another name and then moved, so exit_code never exists half written.
  const std::string script =
      "#!/bin/sh\n"
      "trap : INT TERM QUIT\n"
      "ulimit -c 0\n"
      "stty -a > " +
      ShellQuoted(PrivateFile("modes_before")) +
      "\n"
      "sh -c 'echo $$ > \"$0\"; exec \"$@\"' " +
      ShellQuoted(PrivateFile("pid")) + " " + program + " " + redirection + " 2> " +
      ShellQuoted(PrivateFile("stderr")) +
      "\n"
      "status=$?\n"
      "stty -a > " +
      ShellQuoted(PrivateFile("modes_after")) +
      "\n"
      "echo $status > " +
      ShellQuoted(PrivateFile("exit_code.new")) +
      "\n"
      "mv " +
      ShellQuoted(PrivateFile("exit_code.new")) + " " + ShellQuoted(PrivateFile("exit_code")) + "\n";
  const std::string script_path = PrivateFile("run");
  WriteFile(script_path, script);
  chmod(script_path.c_str(), 0755);
  // Typing waits for the prompt, which shows that the shell is ready to read a command.
  session_.WaitForText(TmuxSession::kPromptMark);
  session_.SendText(script_path);
  session_.SendKeys({"Enter"});
}

// Existence is enough, since the script moves the file into place complete.
bool TerminalRun::Exited() const { return PathExists(PrivateFile("exit_code")); }

bool TerminalRun::WaitForExit() const {
  return session_.WaitUntil([&] { return Exited(); });
}

// Gives -1 while the program has not ended, so call WaitForExit first.
int TerminalRun::ExitCode() const {
  const std::string code = FileText(PrivateFile("exit_code"));
  return code.empty() ? -1 : std::stoi(code);
}

int TerminalRun::ProcessId() const {
  std::string pid;
  // The file exists, empty, before echo fills it; the closing newline shows that the whole number
  // is there.
  session_.WaitUntil([&] {
    pid = FileText(PrivateFile("pid"));
    return !pid.empty() && pid.back() == '\n';
  });
  return pid.empty() ? -1 : std::stoi(pid);
}

std::string TerminalRun::Stderr() const { return FileText(PrivateFile("stderr")); }
std::string TerminalRun::ModesBefore() const { return FileText(PrivateFile("modes_before")); }
// Finished only once the program has exited, unlike modes_before, which the script writes before
// it starts the program.
std::string TerminalRun::ModesAfter() const { return FileText(PrivateFile("modes_after")); }

}  // namespace bldosrt::test
