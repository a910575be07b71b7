#include "screen/key_bindings.h"

#include <algorithm>
#include <string_view>

#include "platform/io_error.h"
#include "platform/streams.h"
#include "screen/end_run_request.h"
#include "screen/key_capture.h"
#include "screen/key_choices.h"
#include "screen/key_name_table.h"

namespace bldosrt {
namespace {

// The first character of a BindingTriple's key line.
constexpr char kTripleStart = '\xFF';
// A binding row as stored: the attribute character, the mark position, then the key field.
constexpr std::size_t kMarkPosition = 1;
constexpr std::size_t kKeyFieldStart = 2;
constexpr std::size_t kKeyFieldWidth = 11;
constexpr int kStatusRow = 25;
constexpr int kPageStep = 10;
constexpr int kCursorLast = 32767;
// "Key binding", the empty line, the header and the rule stand above the rows; the empty line and
// "  Done" below them; the two prompt lines of a key name typed after F2 come and go behind.
constexpr int kLinesAboveRows = 4;
constexpr int kLinesBelowRows = 2;
constexpr int kPromptLines = 2;
// The most binding rows that the log holds with everything around them.
constexpr int kMaxRows =
    static_cast<int>(MessageLog::kMaxLines) - kLinesAboveRows - kLinesBelowRows - kPromptLines;

// An entry of the BindingList: a plain console line, or a BindingTriple.
struct BindingEntry {
  bool is_triple = false;
  std::string_view line;  // a plain line as it stands
  std::string_view key;   // a triple's key name, without its character 255
  std::string_view description;
  std::string_view command;
};

std::vector<BindingEntry> ReadBindingList(const std::vector<std::string>& binding_list) {
  std::vector<BindingEntry> entries;
  for (std::size_t i = 0; i < binding_list.size(); ++i) {
    const std::string& text = binding_list[i];
    BindingEntry entry;
    if (text.empty() || text[0] != kTripleStart) {
      entry.line = text;
      entries.push_back(entry);
      continue;
    }
    entry.is_triple = true;
    entry.key = std::string_view(text).substr(1);
    // The compiler appends a triple's three lines at once; a list that ends early leaves the
    // missing ones empty.
    if (i + 1 < binding_list.size()) entry.description = binding_list[++i];
    if (i + 1 < binding_list.size()) entry.command = binding_list[++i];
    entries.push_back(entry);
  }
  return entries;
}

// The key name with blanks in front up to the width of the key field; a longer name stays whole.
std::string RightAligned(std::string_view name) {
  std::string text(kKeyFieldWidth - std::min(name.size(), kKeyFieldWidth), ' ');
  text += name;
  return text;
}

std::string KeyFieldOf(std::string_view name) { return RightAligned(name).substr(0, kKeyFieldWidth); }

void SetKeyField(std::string& row, std::string_view name) {
  row.replace(kKeyFieldStart, kKeyFieldWidth, KeyFieldOf(name));
}

// Where the table stands in the log: the binding rows from `first_row` on, then the empty line,
// then "  Done" as the last line.
struct BindingTable {
  int first_row = 0;
  int rows = 0;
  int LastRow() const { return first_row + rows - 1; }
  int EmptyLine() const { return first_row + rows; }
  int DoneLine() const { return first_row + rows + 1; }
};

// Replaces the log by the table: a row for each of the first triples, as many as `keys`, each
// starting with its key of `keys`.
BindingTable LogBindingTable(Console& console, const std::vector<BindingEntry>& entries,
                             const std::vector<std::string>& keys) {
  const int rows = static_cast<int>(keys.size());
  console.log.lines.clear();
  LogLine(console, "Key binding", log_attr::kHeading);
  LogLine(console, "", log_attr::kSeparator);
  LogLine(console, "        Key \xB3  Action", log_attr::kMessage);
  LogLine(console, "  " + std::string(10, '\xC4') + '\xC1' + std::string(34, '\xC4'), log_attr::kMessage);
  const BindingTable table{console.LineCount(), rows};
  int logged = 0;
  for (const BindingEntry& entry : entries) {
    if (!entry.is_triple || logged == rows) continue;
    LogLine(console, " " + RightAligned(keys[static_cast<std::size_t>(logged)]) + "   " + std::string(entry.description),
            log_attr::kItem);
    ++logged;
  }
  LogLine(console, "", log_attr::kSeparator);
  LogLine(console, "  Done", log_attr::kDone);
  return table;
}

void WriteIn(Crt& crt, std::uint8_t attribute, std::string_view text) {
  crt.SetAttribute(attribute);
  crt.Write(text);
}

void DrawEditorKeyBar(Crt& crt, bool on_done) {
  crt.GotoXY(2, kStatusRow);
  WriteIn(crt, screen_attr::kKeyName, "   Esc");
  WriteIn(crt, screen_attr::kBackground, "  Quit     ");
  WriteIn(crt, screen_attr::kKeyName, std::string{glyph::kArrowUp, ' ', glyph::kArrowDown, ' '});
  WriteIn(crt, screen_attr::kBackground, "  Move cursor     ");
  WriteIn(crt, screen_attr::kKeyName, "Enter");
  if (on_done) {
    WriteIn(crt, screen_attr::kBackground, "  Launch Quake");
  } else {
    WriteIn(crt, screen_attr::kBackground, "  Change key      ");
    WriteIn(crt, screen_attr::kKeyName, "F2");
    WriteIn(crt, screen_attr::kBackground, "  Edit key");
  }
  crt.ClearToEndOfRow();
}

void ScrollToCursor(Console& console, int cursor) {
  if (cursor < console.LogTop) console.LogTop = static_cast<std::int16_t>(cursor);
  const int last_shown = console.LogTop + kLogRows - 1;
  if (last_shown < cursor) console.LogTop = static_cast<std::int16_t>(cursor - (kLogRows - 1));
}

// The cursor after a movement key, back inside the table. The empty line is stepped over in the
// direction of the movement.
int MovedCursor(const BindingTable& table, int cursor, int scan_code, bool on_done) {
  switch (scan_code) {
    case dos_key::kHome: cursor = 0; break;
    case dos_key::kUp: cursor -= 1; break;
    case dos_key::kPgUp: cursor -= kPageStep; break;
    case dos_key::kEnd: cursor = kCursorLast; break;
    case dos_key::kDown: cursor += 1; break;
    case dos_key::kPgDn: cursor += kPageStep; break;
    default: break;
  }
  cursor = std::clamp(cursor, table.first_row, table.DoneLine());
  if (cursor == table.EmptyLine()) cursor = on_done ? table.LastRow() : table.DoneLine();
  return cursor;
}

std::string& LogLineAt(Console& console, int index) { return console.log.lines.at(static_cast<std::size_t>(index)); }

void DrawCaptureBox(Crt& crt) {
  crt.SetAttribute(screen_attr::kBox);
  crt.GotoXY(26, 12);
  crt.Write('\xDA' + std::string(26, '\xC4') + '\xBF');
  crt.GotoXY(26, 13);
  crt.Write("\xB3     Press the new key    \xB3");
  crt.GotoXY(26, 14);
  crt.Write('\xC0' + std::string(26, '\xC4') + '\xD9');
  crt.GotoXY(2, kStatusRow);
  WriteIn(crt, screen_attr::kKeyName, "   Esc");
  WriteIn(crt, screen_attr::kBackground, "  Quit");
  crt.ClearToEndOfRow();
  crt.GotoXY(1, 1);
}

// Enter on a binding row: the next key pressed becomes the row's key, unless it is Esc or a key
// without a name. Quake's console key cannot be bound: it beeps. The next redraw removes the box.
void CaptureKey(Console& console, int row) {
  DrawCaptureBox(console.crt);
  const int code = CaptureMakeCode(console.crt);
  if (code == make_code::kConsole) console.crt.Bell();
  const std::string_view name = KeyName(code);
  if (code > make_code::kEsc && !name.empty()) SetKeyField(LogLineAt(console, row), name);
}

// F2 on a binding row: the player types the key's name; Esc leaves the key as it was. The two
// prompt lines go again, so the table keeps its place at the end of the log.
void EditKeyName(Console& console, int row) {
  LogLine(console, "", log_attr::kSeparator);
  LogLine(console, "Enter key name : ", log_attr::kMessage);
  std::string name;
  const bool accepted = ReadLogInput(console, name);
  console.log.lines.resize(console.log.lines.size() - kPromptLines);
  if (accepted) SetKeyField(LogLineAt(console, row), name);
}

void RunEditor(Console& console, const BindingTable& table) {
  int cursor = table.DoneLine();
  for (;;) {
    const bool on_done = cursor == table.DoneLine();
    DrawEditorKeyBar(console.crt, on_done);
    ScrollToCursor(console, cursor);
    LogLineAt(console, cursor)[kMarkPosition] = glyph::kCursorMark;
    RedrawLog(console);
    const int key = console.crt.ReadKey();
    LogLineAt(console, cursor)[kMarkPosition] = ' ';
    if (key == dos_key::kEsc) RequestEndRun(kStopArguments);
    if (key == dos_key::kEnter) {
      if (on_done) return;
      CaptureKey(console, cursor);
    } else if (key == dos_key::kExtended) {
      const int scan_code = console.crt.ReadKey();
      if (scan_code == dos_key::kF2 && !on_done) EditKeyName(console, cursor);
      cursor = MovedCursor(table, cursor, scan_code, on_done);
    }
  }
}

// BrlkExec.cfg: the plain lines as they stand and a "bind" line per triple, in the list's order.
// A triple's key is its row's key field, all 11 characters; a triple beyond the rows that the log
// could hold keeps the key that the patch gave it.
void WriteBindingFile(const std::string& cfg_path, const std::vector<BindingEntry>& entries, Console& console,
                      const BindingTable& table) {
  // Written whole under a temporary name: an engine started by hand never loads a part of it.
  WriteStream output(&console.output_budget);
  if (!output.CreateReplacing(cfg_path)) ThrowIoError("creating " + cfg_path);
  int triple = 0;
  for (const BindingEntry& entry : entries) {
    if (!entry.is_triple) {
      output.WriteLine(entry.line);
      continue;
    }
    const std::string key_field =
        triple < table.rows ? LogLineAt(console, table.first_row + triple).substr(kKeyFieldStart, kKeyFieldWidth)
                            : KeyFieldOf(entry.key);
    ++triple;
    output.WriteLine("bind " + key_field + " \"" + std::string(entry.command) + "\"");
  }
  if (!output.Close()) ThrowIoError("writing " + cfg_path);
}

std::vector<OfferedBinding> OfferedBindings(const std::vector<BindingEntry>& entries) {
  std::vector<OfferedBinding> offered;
  for (const BindingEntry& entry : entries) {
    if (entry.is_triple) {
      offered.push_back({std::string(entry.key), std::string(entry.description), std::string(entry.command)});
    }
  }
  return offered;
}

// The keys the rows start from: the player's last choices for these bindings, else the package's.
std::vector<std::string> StartingKeys(const KeyChoicePlace& choices, const std::string& fingerprint,
                                      const std::vector<OfferedBinding>& offered, int rows) {
  const std::size_t count = static_cast<std::size_t>(rows);
  if (std::optional<std::vector<std::string>> chosen = LoadKeyChoices(choices, fingerprint, count)) return *chosen;
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < count; ++i) keys.push_back(offered[i].key);
  return keys;
}

// The rows' keys as the player left them. A key field that still shows the package's key gives that
// key whole, so a name longer than the field comes back as the package wrote it.
std::vector<std::string> RowKeys(Console& console, const BindingTable& table,
                                 const std::vector<OfferedBinding>& offered) {
  std::vector<std::string> keys;
  for (int row = 0; row < table.rows; ++row) {
    const std::string field = LogLineAt(console, table.first_row + row).substr(kKeyFieldStart, kKeyFieldWidth);
    const std::string& own = offered[static_cast<std::size_t>(row)].key;
    if (field == KeyFieldOf(own)) {
      keys.push_back(own);
    } else {
      const std::size_t start = field.find_first_not_of(' ');
      keys.push_back(start == std::string::npos ? std::string() : field.substr(start));
    }
  }
  return keys;
}

}  // namespace

void EditKeyBindings(Console& console, std::vector<std::string>& binding_list, const std::string& cfg_path,
                     const KeyChoicePlace& choices) {
  const std::vector<BindingEntry> entries = ReadBindingList(binding_list);
  const std::vector<OfferedBinding> offered = OfferedBindings(entries);
  const std::string fingerprint = BindingsFingerprint(offered);
  BindingTable table;
  if (!offered.empty()) {
    const int rows = std::min(static_cast<int>(offered.size()), kMaxRows);
    table = LogBindingTable(console, entries, StartingKeys(choices, fingerprint, offered, rows));
    RunEditor(console, table);
  }
  WriteBindingFile(cfg_path, entries, console, table);
  if (table.rows > 0) SaveKeyChoices(choices, fingerprint, RowKeys(console, table, offered));
  binding_list.clear();
}

}  // namespace bldosrt
