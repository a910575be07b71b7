/*
 * Runs the key binding editor on scripted keys and checks the screens, the log lines and the file
 * it writes. The list holds three strings for a binding (a key line that begins with 0xFF, the
 * action, the command) and single strings for plain lines. A test queues its keys first, then
 * calls Edit() if Enter on Done is to end the editor, or EditUntilStop() if Esc is. ScreenAt(n) is
 * the screen on view when key burst n, counted from 0, is about to be read, so ScreenAt(0) shows
 * the editor before the first key.
 */
#include "screen/key_bindings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/io_error.h"
#include "screen/end_run_request.h"
#include "screen/scripted_keyboard.h"
#include "screen/screen_spans.h"
#include "support/log_text.h"
#include "support/temp_dir.h"

namespace bldosrt {
namespace {

using test::Span;

constexpr std::uint8_t kGrey = 0x70;
constexpr std::uint8_t kRed = 0x74;
// Also the attribute of the binding rows and of the window rows below the last log line.
constexpr std::uint8_t kFrame = 0x1F;

std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }
// The text of a log window row from column 2 to 79: a blank, the text, blanks.
std::string WindowRow(const std::string& text) { return " " + text + Blanks(77 - static_cast<int>(text.size())); }
std::string KeyLine(const std::string& name) { return "\xFF" + name; }

// What the compiler leaves for three bindings: a function without a parameter, one with a
// parameter (its two alias lines follow), a console command, and an AUTOEXEC line.
std::vector<std::string> CastleBindings() {
  // Twelve strings, but three table rows: the alias lines and the last line get no row and still
  // go to the file in their places.
  return {KeyLine("f"),  "Flash the light", "impulse 100",
          KeyLine("g"),  "Grab",            "+impulse101",
          "alias +impulse101 \"impulse 101\"",
          "alias -impulse101 \"impulse 102\"",
          KeyLine("F1"), "Help",            "echo help",
          "echo a; impulse 103; echo b"};
}
// Log lines of the castle table: the binding rows are lines 4 to 6, the empty line 7, "  Done" 8.
constexpr int kCastleDone = 8;

// Bindings of the keys k1, k2, ... to "action 1", "action 2", ...
std::vector<std::string> NumberedBindings(int count) {
  std::vector<std::string> list;
  for (int i = 1; i <= count; ++i) {
    list.push_back(KeyLine("k" + std::to_string(i)));
    list.push_back("action " + std::to_string(i));
    list.push_back("cmd " + std::to_string(i));
  }
  return list;
}

// The text behind the cursor mark (column 3 of the log window), trimmed; empty without a mark.
std::string CursorRowText(const TextScreen& screen) {
  // Rows 3 to 23 are the log window. The mark is character 16, written \x10 in the expected rows;
  // the text is read from column 4 so that the mark is not part of it.
  for (int row = 3; row <= 23; ++row) {
    if (screen.At(3, row).character != 16) continue;
    std::string text = screen.RowText(row, 4, 79);
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
  }
  return "";
}

// One run of the editor after the log of a run, with a scripted keyboard and a working directory.
struct EditorRun {
  EditorRun() : crt(keyboard), console(crt) {
    // InitScreen empties the log, so it has to come before the line is logged. That line later
    // tells whether the table has replaced the log.
    InitScreen(console);
    LogLine(console, "Everything went O.K. Press Enter to launch Quake.", log_attr::kHeading);
  }
  std::string CfgPath() const { return dir / "BrlkExec.cfg"; }
  void Edit(std::vector<std::string> bindings) {
    // Kept in a member and not in a local, so that a test can check after the return that the
    // editor emptied the list.
    list = std::move(bindings);
    EditKeyBindings(console, list, CfgPath());
  }
  // Runs the editor until the player's Esc and returns the exit arguments of the stop.
  std::string EditUntilStop(std::vector<std::string> bindings) {
    // An exception other than EndRunRequest passes through to the test. ADD_FAILURE records the
    // failure but does not leave the function, hence the return after it.
    try {
      Edit(std::move(bindings));
    } catch (const EndRunRequest& request) {
      return request.exit_arguments;
    }
    ADD_FAILURE() << "the editor returned";
    return "";
  }
  bool CfgExists() const { return test::PathExists(CfgPath()); }
  std::string Cfg() const {
    // Binary mode keeps \r\n as it is in the file. A missing file also reads as an empty string,
    // so a test that must tell the two apart asks CfgExists() as well.
    std::ifstream in(CfgPath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The line is an index into the log, from 0. Character 0 of a stored line is its attribute and
  // character 1 the place before the field, so the field is characters 2 to 12: ten blanks and "f"
  // for the first castle row. An index past the end throws.
  std::string KeyField(int line) const { return console.log.lines.at(static_cast<std::size_t>(line)).substr(2, 11); }

  test::TempDir dir;
  // crt is built from keyboard and console from crt, and members are built in the order of their
  // declaration, so these three must keep this order.
  test::ScriptedKeyboard keyboard;
  Crt crt;
  Console console;
  std::vector<std::string> list;
};

TEST(KeyBindingsTest, TheTableReplacesTheLogWithTheCursorOnDone) {
  EditorRun run;
  run.keyboard.PressKey(dos_key::kEsc);
  run.EditUntilStop(CastleBindings());
  // In the log text Done has a blank where the screen below shows the cursor mark \x10.
  EXPECT_EQ(test::LogText(run.console),
            "Key binding\n"
            "\n"
            "        Key \xB3  Action\n"
            "  " + std::string(10, '\xC4') + "\xC1" + std::string(34, '\xC4') + "\n"
            "           f   Flash the light\n"
            "           g   Grab\n"
            "          F1   Help\n"
            "\n"
            "  Done\n");
  const TextScreen& screen = run.keyboard.ScreenAt(0);
  test::ExpectSpans(screen, {
      {3, 2, WindowRow("Key binding"), 0x0E},
      {4, 2, Blanks(78), 0x10},
      {5, 2, WindowRow("        Key \xB3  Action"), 0x1E},
      {6, 2, WindowRow("  " + std::string(10, '\xC4') + "\xC1" + std::string(34, '\xC4')), 0x1E},
      {7, 2, WindowRow("           f   Flash the light"), 0x1F},
      {8, 2, WindowRow("           g   Grab"), 0x1F},
      // F1 has nine blanks in front in its key field
      {9, 2, WindowRow("          F1   Help"), 0x1F},
      {10, 2, Blanks(78), 0x10},
      {11, 2, WindowRow("\x10 Done"), 0x1A},
      {12, 2, Blanks(78), kFrame},
  });
  // Nothing was written: Esc ended the run.
  EXPECT_FALSE(run.CfgExists());
}

TEST(KeyBindingsTest, TheKeyBarOffersLaunchOnDoneAndChangeOrEditOnABindingRow) {
  EditorRun run;
  // Up steps over the empty line to the row of F1 and Down goes back, so screens 0 and 2 show Done
  // and screen 1 a binding row.
  run.keyboard.PressExtended(dos_key::kUp);
  run.keyboard.PressExtended(dos_key::kDown);
  run.keyboard.PressKey(dos_key::kEsc);
  run.EditUntilStop(CastleBindings());
  // Both bars are the same up to column 45, where "Enter" ends; they differ from column 46 on.
  const std::vector<Span> common = {
      {25, 1, " ", kGrey},
      {25, 2, "   Esc", kRed},
      {25, 8, "  Quit     ", kGrey},
      {25, 19, "\x18 \x19 ", kRed},
      {25, 23, "  Move cursor     ", kGrey},
      {25, 41, "Enter", kRed},
  };
  // The 14 characters of "  Launch Quake" and 21 blanks fill columns 46 to 80, so a remnant of
  // "F2" at column 64 would show.
  for (int burst : {0, 2}) {
    SCOPED_TRACE(burst);
    test::ExpectSpans(run.keyboard.ScreenAt(burst), common);
    // Back on Done the longer bar of a binding row is cleared away.
    test::ExpectSpans(run.keyboard.ScreenAt(burst), {{25, 46, "  Launch Quake" + Blanks(21), kGrey}});
  }
  test::ExpectSpans(run.keyboard.ScreenAt(1), common);
  test::ExpectSpans(run.keyboard.ScreenAt(1), {
      {25, 46, "  Change key      ", kGrey},
      {25, 64, "F2", kRed},
      {25, 66, "  Edit key" + Blanks(5), kGrey},
  });
}

TEST(KeyBindingsTest, MovementKeysMoveTheCursorAndStepOverTheEmptyLine) {
  constexpr int kHome = dos_key::kHome, kUp = dos_key::kUp, kPgUp = dos_key::kPgUp, kEnd = dos_key::kEnd,
                kDown = dos_key::kDown, kPgDn = dos_key::kPgDn;
  struct Case {
    int bindings;
    std::vector<int> scan_codes;
    std::string cursor_row;
  };
  const std::vector<Case> cases = {
      {3, {}, "Done"},
      {3, {kUp}, "k3   action 3"},
      {3, {kUp, kDown}, "Done"},
      {3, {kDown}, "Done"},
      {3, {kUp, kUp, kUp}, "k1   action 1"},
      {3, {kUp, kUp, kUp, kUp, kUp}, "k1   action 1"},
      {3, {kPgUp}, "k1   action 1"},
      {3, {kHome}, "k1   action 1"},
      {3, {kHome, kEnd}, "Done"},
      {3, {kHome, kPgDn}, "Done"},
      {3, {kUp, dos_key::kLeft, dos_key::kRight, dos_key::kIns}, "k3   action 3"},
      // 30 rows: the lines 4 to 33, the empty line 34, Done 35
      {30, {kPgUp}, "k22   action 22"},
      {30, {kPgUp, kPgUp, kPgUp}, "k2   action 2"},
      {30, {kPgUp, kPgUp, kPgUp, kPgUp}, "k1   action 1"},
      {30, {kHome, kPgDn}, "k11   action 11"},
      // from k21 ten lines down is the empty line: the cursor goes on to Done
      {30, {kPgUp, kUp, kPgDn}, "Done"},
      {30, {kPgUp, kPgDn}, "Done"},
      {30, {kEnd, kUp}, "k30   action 30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.scan_codes) + " in " + std::to_string(c.bindings));
    EditorRun run;
    for (int scan_code : c.scan_codes) run.keyboard.PressExtended(scan_code);
    run.keyboard.PressKey(dos_key::kEsc);
    run.EditUntilStop(NumberedBindings(c.bindings));
    // The last burst is the Esc, so its screen shows where all the scan codes before it have led,
    // also when there are none.
    EXPECT_EQ(CursorRowText(run.keyboard.ScreenAt(run.keyboard.Bursts() - 1)), c.cursor_row);
  }
}

TEST(KeyBindingsTest, TheViewScrollsToKeepTheCursorInTheWindow) {
  EditorRun run;
  run.keyboard.PressExtended(dos_key::kHome);
  run.keyboard.PressExtended(dos_key::kDown);
  run.keyboard.PressExtended(dos_key::kEnd);
  run.keyboard.PressKey(dos_key::kEsc);
  run.EditUntilStop(NumberedBindings(30));
  // The table of 36 lines starts with Done on row 23.
  EXPECT_EQ(run.keyboard.ScreenAt(0).RowText(23, 3, 8), "\x10 Done");
  // Home brings the first row to row 3, with more above it.
  const TextScreen& home = run.keyboard.ScreenAt(1);
  EXPECT_EQ(home.RowText(3, 3, 14), "\x10         k1");
  EXPECT_EQ(home.At(80, 3).character, 30);
  // A step down inside the window does not scroll.
  EXPECT_EQ(run.keyboard.ScreenAt(2).RowText(4, 3, 14), "\x10         k2");
  EXPECT_EQ(run.keyboard.ScreenAt(2).RowText(3, 3, 14), "          k1");
  EXPECT_EQ(run.keyboard.ScreenAt(3).RowText(23, 3, 8), "\x10 Done");
}

TEST(KeyBindingsTest, EnterOnARowShowsTheBoxUntilAKeyIsPressedAndTheNextRedrawRemovesIt) {
  EditorRun run;
  run.keyboard.PressExtended(dos_key::kUp);
  run.keyboard.PressKey(dos_key::kEnter);
  run.keyboard.PressKey('j');
  run.keyboard.PressKey(dos_key::kEsc);
  run.EditUntilStop(CastleBindings());
  // Up and Enter are bursts 0 and 1, so screen 2 is on view while the box waits for "j", and
  // screen 3 follows the redraw.
  const TextScreen& box = run.keyboard.ScreenAt(2);
  // The box is 28 columns wide, 26 to 53, on rows 12 to 14. The spans left and right of it on row
  // 12 end at column 25 and begin at column 54.
  test::ExpectSpans(box, {
      {12, 26, "\xDA" + std::string(26, '\xC4') + "\xBF", 0x6E},
      {13, 26, "\xB3     Press the new key    \xB3", 0x6E},
      {14, 26, "\xC0" + std::string(26, '\xC4') + "\xD9", 0x6E},
      // the log around the box stays
      {12, 2, Blanks(24), kFrame},
      {12, 54, Blanks(26), kFrame},
      // the screen is not redrawn for the box
      {9, 2, WindowRow("\x10" "         F1   Help"), 0x1F},
      {25, 2, "   Esc", kRed},
      {25, 8, "  Quit" + Blanks(67), kGrey},
  });
  EXPECT_EQ(box.CursorColumn(), 1);
  EXPECT_EQ(box.CursorRow(), 1);
  const TextScreen& after = run.keyboard.ScreenAt(3);
  // Done stands on row 11, so the rows that the box covered lie below the log and return to plain
  // blanks.
  test::ExpectSpans(after, {
      {12, 2, Blanks(78), kFrame},
      {13, 2, Blanks(78), kFrame},
      {14, 2, Blanks(78), kFrame},
      // the editor goes on, the cursor still on the changed row
      {9, 2, WindowRow("\x10" "          j   Help"), 0x1F},
      {25, 46, "  Change key      ", kGrey},
  });
}

TEST(KeyBindingsTest, TheCapturedKeyBecomesTheKeyFieldByItsName) {
  struct Case {
    std::vector<int> press;
    std::string key_field;
  };
  // Each press is what one key delivers: a character, or 0 and a scan code. The name belongs to
  // the key and not to the character, so "!" gives 1 and both ";" and ":" give SEMICOLON. Names
  // are padded on the left to eleven characters.
  const std::vector<Case> cases = {
      {{'j'}, "          j"},
      {{'J'}, "          j"},
      {{'!'}, "          1"},
      {{';'}, "  SEMICOLON"},
      {{':'}, "  SEMICOLON"},
      {{'\\'}, "          \\"},
      {{' '}, "      Space"},
      {{dos_key::kEnter}, "      Enter"},
      {{dos_key::kTab}, "        Tab"},
      {{dos_key::kBackspace}, "  BackSpace"},
      {{1}, "       Ctrl"},  // Ctrl-A: Ctrl went down first
      {{0, dos_key::kF1}, "         F1"},
      {{0, dos_key::kF10}, "        F10"},
      {{0, dos_key::kF11}, "        F11"},
      {{0, dos_key::kF12}, "        F12"},
      {{0, dos_key::kUp}, "    UpArrow"},
      {{0, dos_key::kPgDn}, "       PgDn"},
      {{0, dos_key::kDel}, "        Del"},
      // Esc and keys without a name leave the key as it was.
      {{dos_key::kEsc}, "          g"},
      {{130}, "          g"},
      {{0, 200}, "          g"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.press));
    EditorRun run;
    run.keyboard.PressExtended(dos_key::kUp);
    run.keyboard.PressExtended(dos_key::kUp);
    run.keyboard.PressKey(dos_key::kEnter);
    run.keyboard.Press(c.press);
    run.keyboard.PressExtended(dos_key::kEnd);
    run.keyboard.PressKey(dos_key::kEnter);
    run.Edit(CastleBindings());
    EXPECT_EQ(run.KeyField(5), c.key_field);
    // The field goes into the file with its leading blanks, behind "bind" and one blank.
    EXPECT_NE(run.Cfg().find("bind " + c.key_field + " \"+impulse101\"\r\n"), std::string::npos) << run.Cfg();
    // No keys left means that the editor did not return before the last Enter of the script.
    EXPECT_EQ(run.keyboard.KeysLeft(), 0u);
  }
}

TEST(KeyBindingsTest, QuakesConsoleKeyIsRefusedWithABeepAndTheKeyStays) {
  // Both characters come from one key, so each has to be refused.
  for (const int console_key : {'`', '~'}) {
    SCOPED_TRACE(console_key);
    EditorRun run;
    run.keyboard.PressExtended(dos_key::kUp);
    run.keyboard.PressExtended(dos_key::kUp);
    run.keyboard.PressKey(dos_key::kEnter);
    run.keyboard.PressKey(console_key);
    // Reaches the editor, as the refused key has closed the box. A box still waiting would capture
    // End and make it the key of g.
    run.keyboard.PressExtended(dos_key::kEnd);
    run.keyboard.PressKey(dos_key::kEnter);
    run.Edit(CastleBindings());
    EXPECT_EQ(run.KeyField(5), "          g");
    EXPECT_EQ(run.keyboard.Bells(), 1);
    EXPECT_NE(run.Cfg().find("bind           g \"+impulse101\"\r\n"), std::string::npos) << run.Cfg();
  }
}

TEST(KeyBindingsTest, KeysTypedAheadOfTheCaptureAndAfterTheCapturedKeyAreDropped) {
  {
    SCOPED_TRACE("typed ahead of the box");
    EditorRun run;
    run.keyboard.PressExtended(dos_key::kUp);
    // One burst: the first Enter opens the box, and the rest is already waiting at that moment and
    // is dropped. The "j" comes in a burst of its own and is the key that counts.
    run.keyboard.Press({dos_key::kEnter, dos_key::kEnter, 'x', 0, dos_key::kF12});
    run.keyboard.PressKey('j');
    run.keyboard.PressKey(dos_key::kEsc);
    run.EditUntilStop(CastleBindings());
    EXPECT_EQ(run.KeyField(6), "          j");
  }
  {
    SCOPED_TRACE("Esc typed ahead ends the capture at once");
    EditorRun run;
    run.keyboard.PressExtended(dos_key::kUp);
    // The "x" is dropped and the Esc closes the box with F1 unchanged. This Esc does not reach the
    // editor, where it would end the run.
    run.keyboard.Press({dos_key::kEnter, 'x', dos_key::kEsc, 'y'});
    // The editor reads these again: Up goes to the row of g.
    run.keyboard.PressExtended(dos_key::kUp);
    run.keyboard.PressKey(dos_key::kEsc);
    run.EditUntilStop(CastleBindings());
    EXPECT_EQ(run.KeyField(6), "         F1");
    // The cursor on g shows that the second Up moved the cursor; an open box would have captured
    // it as UpArrow.
    EXPECT_EQ(CursorRowText(run.keyboard.ScreenAt(run.keyboard.Bursts() - 1)), "g   Grab");
  }
  {
    SCOPED_TRACE("after the captured key");
    EditorRun run;
    run.keyboard.PressExtended(dos_key::kUp);
    run.keyboard.PressKey(dos_key::kEnter);
    // An Esc that reached the editor would end the run.
    run.keyboard.Press({'j', dos_key::kEsc, 0, dos_key::kUp});
    // From F1 this leads over the empty line to Done, where Enter writes the file. Had the Up at
    // the end of the burst counted, the cursor would come from g to F1 and Enter would open the
    // box again.
    run.keyboard.PressExtended(dos_key::kDown);
    run.keyboard.PressKey(dos_key::kEnter);
    run.Edit(CastleBindings());
    EXPECT_EQ(run.KeyField(6), "          j");
  }
}

TEST(KeyBindingsTest, F2TakesATypedNameRightAlignedAndCutToElevenCharacters) {
  struct Case {
    std::string typed;
    std::string key_field;
  };
  // The 16 letters from A to P are cut after K, the eleventh. An empty name confirmed by Enter is
  // taken too and leaves eleven blanks, not the old key.
  const std::vector<Case> cases = {
      {"MOUSE2", "     MOUSE2"},
      {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJK"},
      {"JOY1", "       JOY1"},
      {"", Blanks(11)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EditorRun run;
    run.keyboard.PressExtended(dos_key::kUp);
    run.keyboard.PressExtended(dos_key::kF2);
    run.keyboard.Type(c.typed);
    run.keyboard.PressKey(dos_key::kEnter);
    run.keyboard.PressKey(dos_key::kEsc);
    run.EditUntilStop(CastleBindings());
    EXPECT_EQ(run.KeyField(6), c.key_field);
    // The prompt lines are gone; the table is as long as before.
    EXPECT_EQ(run.console.LineCount(), kCastleDone + 1);
  }
}

TEST(KeyBindingsTest, F2ShowsThePromptBelowTheTableAndEscThereChangesNothing) {
  // The same run without F2, whose log serves as the reference for the one below.
  EditorRun plain;
  plain.keyboard.PressExtended(dos_key::kUp);
  plain.keyboard.PressKey(dos_key::kEsc);
  plain.EditUntilStop(CastleBindings());

  EditorRun run;
  run.keyboard.PressExtended(dos_key::kUp);
  run.keyboard.PressExtended(dos_key::kF2);
  run.keyboard.Type("MOU");
  // The first Esc leaves the prompt and the editor goes on; the second ends the run.
  run.keyboard.PressKey(dos_key::kEsc);
  run.keyboard.PressKey(dos_key::kEsc);
  EXPECT_EQ(run.EditUntilStop(CastleBindings()), " /stop");
  // Type() sends one burst for each character. Up, F2 and "M" are bursts 0 to 2, so here "M" is
  // typed and "O" is not yet read.
  const TextScreen& typing = run.keyboard.ScreenAt(3);
  // The prompt takes two lines below Done on row 11: an empty one on row 12 and the question on
  // row 13. The question ends at column 19, so the typed name begins at column 20, with one blank
  // behind it in the same attribute.
  test::ExpectSpans(typing, {
      {12, 2, Blanks(78), 0x10},
      {13, 2, " Enter key name : ", 0x1E},
      {13, 20, "M ", 0x1F},
      {13, 22, Blanks(58), 0x1E},
      {25, 2, "   Esc", kRed},
      {25, 8, "  Quit" + Blanks(67), kGrey},
  });
  // Equal logs show that both prompt lines were taken out again and that the half-typed name
  // reached no row.
  EXPECT_EQ(run.console.log.lines, plain.console.log.lines);
  const TextScreen& after = run.keyboard.ScreenAt(run.keyboard.Bursts() - 1);
  test::ExpectSpans(after, {
      {9, 2, WindowRow("\x10" "         F1   Help"), 0x1F},
      {12, 2, Blanks(78), kFrame},
      {13, 2, Blanks(78), kFrame},
  });
}

TEST(KeyBindingsTest, F2OnDoneAsksNothing) {
  EditorRun run;
  run.keyboard.PressExtended(dos_key::kF2);
  run.keyboard.PressKey(dos_key::kEsc);
  run.EditUntilStop(CastleBindings());
  EXPECT_EQ(run.console.LineCount(), kCastleDone + 1);
  EXPECT_EQ(CursorRowText(run.keyboard.ScreenAt(1)), "Done");
  // Row 12 is where the empty line above the prompt would stand in 0x10; it still has the
  // attribute of an unused row.
  test::ExpectSpans(run.keyboard.ScreenAt(1), {{12, 2, Blanks(78), kFrame}});
}

TEST(KeyBindingsTest, EscEndsTheRunWithStopAndLeavesAnEarlierFileAsItWas) {
  EditorRun run;
  {
    // The block ends the stream's life, which writes and closes the file before the editor runs.
    std::ofstream old(run.CfgPath(), std::ios::binary);
    old << "bind x \"old\"\r\n";
  }
  run.keyboard.PressExtended(dos_key::kUp);
  run.keyboard.PressKey(dos_key::kEnter);
  run.keyboard.PressKey('j');
  run.keyboard.PressKey(dos_key::kEsc);
  EXPECT_EQ(run.EditUntilStop(CastleBindings()), " /stop");
  // The change to "j" was made in the table; without Enter on Done it does not get to the file.
  EXPECT_EQ(run.Cfg(), "bind x \"old\"\r\n");
}

TEST(KeyBindingsTest, EnterOnDoneWritesTheFileFromTheKeyFieldsInListOrder) {
  EditorRun run;
  // f becomes j by its key, g becomes MOUSE2 by its name, F1 stays.
  run.keyboard.PressExtended(dos_key::kHome);
  run.keyboard.PressKey(dos_key::kEnter);
  run.keyboard.PressKey('j');
  run.keyboard.PressExtended(dos_key::kDown);
  run.keyboard.PressExtended(dos_key::kF2);
  run.keyboard.Type("MOUSE2");
  run.keyboard.PressKey(dos_key::kEnter);
  // The cursor is still on g after the typed name: the first Down reaches F1, the second steps
  // over the empty line to Done.
  run.keyboard.PressExtended(dos_key::kDown);
  run.keyboard.PressExtended(dos_key::kDown);
  run.keyboard.PressKey(dos_key::kEnter);
  run.Edit(CastleBindings());
  // The new key changes just the bind line. The alias lines stay behind the binding they belong
  // to, and +impulse101 keeps its name whatever key calls it.
  EXPECT_EQ(run.Cfg(),
            "bind           j \"impulse 100\"\r\n"
            "bind      MOUSE2 \"+impulse101\"\r\n"
            "alias +impulse101 \"impulse 101\"\r\n"
            "alias -impulse101 \"impulse 102\"\r\n"
            "bind          F1 \"echo help\"\r\n"
            "echo a; impulse 103; echo b\r\n");
  EXPECT_TRUE(run.list.empty());
  EXPECT_EQ(run.keyboard.KeysLeft(), 0u);
  // The table stays in the log, with the changed keys.
  EXPECT_EQ(test::LogText(run.console).substr(0, 12), "Key binding\n");
  EXPECT_EQ(run.KeyField(4), "          j");
}

TEST(KeyBindingsTest, AListOfPlainLinesOnlyShowsNoTableAndWritesThoseLines) {
  EditorRun run;
  const std::vector<std::string> log_before = run.console.log.lines;
  const TextScreen screen_before = run.crt.Screen();
  // No keys are scripted: without a key line the editor writes the file at once and waits for
  // nothing. The empty string becomes an empty line of the file.
  run.Edit({"alias +impulse100 \"impulse 100\"", "", "echo a; impulse 100"});
  EXPECT_EQ(run.console.log.lines, log_before);
  EXPECT_EQ(run.crt.Screen().RowText(3), screen_before.RowText(3));
  EXPECT_EQ(run.Cfg(), "alias +impulse100 \"impulse 100\"\r\n\r\necho a; impulse 100\r\n");
  EXPECT_TRUE(run.list.empty());
}

TEST(KeyBindingsTest, AnEmptyListWritesAnEmptyFile) {
  EditorRun run;
  run.Edit({});
  // Asked separately because Cfg() is empty for a missing file as well.
  EXPECT_TRUE(run.CfgExists());
  EXPECT_EQ(run.Cfg(), "");
  EXPECT_EQ(test::LogText(run.console), "Everything went O.K. Press Enter to launch Quake.\n");
}

TEST(KeyBindingsTest, ALongKeyNameIsShownWholeButOnlyItsFirstElevenCharactersReachTheFile) {
  EditorRun run;
  run.keyboard.PressKey(dos_key::kEsc);
  run.EditUntilStop({KeyLine("VeryLongKeyName1"), "Long one", "cmd 1", KeyLine("ElevenChars"), "Exact", "cmd 2"});
  // The name of 16 characters pushes its action to the right, while ElevenChars fills the field
  // exactly and leaves the columns in line.
  test::ExpectSpans(run.keyboard.ScreenAt(0), {
      {7, 2, WindowRow(" VeryLongKeyName1   Long one"), 0x1F},
      {8, 2, WindowRow(" ElevenChars   Exact"), 0x1F},
  });

  EditorRun done;
  done.keyboard.PressKey(dos_key::kEnter);
  done.Edit({KeyLine("VeryLongKeyName1"), "Long one", "cmd 1", KeyLine("ElevenChars"), "Exact", "cmd 2"});
  // The file takes eleven characters of the key: VeryLongKeyName1 becomes VeryLongKey.
  EXPECT_EQ(done.Cfg(), "bind VeryLongKey \"cmd 1\"\r\nbind ElevenChars \"cmd 2\"\r\n");
}

TEST(KeyBindingsTest, AFailedWriteOfTheFileIsAnIoError) {
  EditorRun run;
  std::vector<std::string> list = {"echo a"};
  // The path given is the directory itself, which cannot be opened as a file for writing. A list
  // with one plain line gets to the write without a key.
  EXPECT_THROW(EditKeyBindings(run.console, list, run.dir.Path()), IoError);
}

TEST(KeyBindingsTest, BindingsBeyondWhatTheLogHoldsKeepTheirKeysAndTheLastRowCanBeEdited) {
  // Four heading lines, the empty line and Done take six of the eight; the other two are as many
  // as the F2 prompt adds below the table.
  constexpr int kRowsTheLogHolds = static_cast<int>(MessageLog::kMaxLines) - 8;
  EditorRun run;
  // Goes from Done to the last binding that has a row, not to the one beyond it.
  run.keyboard.PressExtended(dos_key::kUp);
  run.keyboard.PressExtended(dos_key::kF2);
  run.keyboard.Type("x");
  run.keyboard.PressKey(dos_key::kEnter);
  run.keyboard.PressExtended(dos_key::kDown);
  run.keyboard.PressKey(dos_key::kEnter);
  run.Edit(NumberedBindings(kRowsTheLogHolds + 1));
  // One binding more than fits was given, yet the table has just the rows that fit and its six
  // other lines.
  EXPECT_EQ(run.console.LineCount(), kRowsTheLogHolds + 6);
  const std::string last = std::to_string(kRowsTheLogHolds);
  const std::string beyond = std::to_string(kRowsTheLogHolds + 1);
  const std::string cfg = run.Cfg();
  EXPECT_NE(cfg.find("bind           x \"cmd " + last + "\"\r\n"), std::string::npos);
  // The binding without a row is written with its key padded like the others. The five blanks in
  // front of "k" fit a number of five digits; another log size may need another count here.
  EXPECT_NE(cfg.find("bind      k" + beyond + " \"cmd " + beyond + "\"\r\n"), std::string::npos);
}

}  // namespace
}  // namespace bldosrt
