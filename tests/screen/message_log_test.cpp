/*
 * Exercises the log window on a MemoryTerminal: logging, browsing, holding the view, typed input
 * and the fatal stop. LogTop is the index of the log line on row 3 of the 21 window rows, and
 * LogCap is the limit up to which it follows new lines. A test queues its keys before it calls a
 * function that waits for them. If the function is not meant to return, the used-up script throws
 * KeyScriptExhausted, and the test then looks at the screen as it stood during the wait.
 */
#include "screen/message_log.h"

#include <gtest/gtest.h>

#include "platform/memory_terminal.h"
#include "screen/end_run_request.h"

namespace bldosrt {
namespace {

constexpr std::uint8_t kFrame = 0x1F;
constexpr std::uint8_t kGrey = 0x70;

// A piece of a row: its characters and the one attribute they all have.
struct Span {
  int row;
  int column;
  std::string text;
  std::uint8_t attribute;
};

void ExpectSpans(const TextScreen& screen, const std::vector<Span>& spans) {
  for (const Span& span : spans) {
    // One byte is one column: the 25 characters of " Processing castle.blx..." from column 2 end
    // at column 26.
    const int last = span.column + static_cast<int>(span.text.size()) - 1;
    EXPECT_EQ(screen.RowText(span.row, span.column, last), span.text) << "row " << span.row;
    for (int column = span.column; column <= last; ++column) {
      EXPECT_EQ(screen.At(column, span.row).attribute, span.attribute)
          << "row " << span.row << " column " << column;
    }
  }
}

std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }
// A stored log line is its attribute as the first byte, then the text, so its size is one more
// than that of the text.
std::string Line(std::uint8_t attribute, const std::string& text) {
  return std::string(1, static_cast<char>(attribute)) + text;
}

class MessageLogTest : public ::testing::Test {
 protected:
  MessageLogTest() : crt_(terminal_), console_(crt_) { InitScreen(console_); }

  // With first equal to the length of the log, the number in a line is its index there, so the
  // text on a row tells the value of LogTop.
  void LogNumbered(int count, int first = 0) {
    for (int i = first; i < first + count; ++i)
      LogLine(console_, "line " + std::to_string(i), log_attr::kMessage);
  }
  const TextScreen& Screen() const { return crt_.Screen(); }
  // BrowseLog on the keys, ended by Enter (go allowed).
  void Browse(const std::vector<int>& keys) {
    for (int key : keys) terminal_.PushKeys({key});
    // Must come last: the browse returns at Enter and would leave later keys unread.
    terminal_.PushKeys({dos_key::kEnter});
    BrowseLog(console_, true);
  }
  // The text shown on a row of the log window, without the trailing blanks.
  std::string TextOnRow(int row) const {
    std::string text = Screen().RowText(row, 3, 79);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
    // empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  // Column 80 of rows 3 and 23 is border and indicator in one: 186 is the border, 30 the arrow up,
  // 31 the arrow down.
  std::uint8_t IndicatorUp() const { return Screen().At(80, 3).character; }
  std::uint8_t IndicatorDown() const { return Screen().At(80, 23).character; }

  // Declared in the order in which each is built from the one before; the constructor relies on
  // it.
  MemoryTerminal terminal_;
  Crt crt_;
  Console console_;
};

TEST_F(MessageLogTest, InitScreenDrawsTheBannerTheFrameAndTheStatusRowExactly) {
  std::vector<Span> spans = {
      {1, 1, "  ", 0x77},
      {1, 3, " BRIMLOCK   Dos Run-time ", 0x74},
      {1, 28, "     version 2.8" + Blanks(37), kGrey},
      {2, 1, "\xC9" + std::string(78, '\xCD') + "\xBB", kFrame},
      {24, 1, "\xC8" + std::string(78, '\xCD') + "\xBC", kFrame},
      {25, 1, " Working, please wait..." + Blanks(56), kGrey},
  };
  // The empty log: 21 empty rows in 0x1F, the vertical border in both indicator places.
  for (int row = 3; row <= 23; ++row) spans.push_back({row, 1, "\xBA" + Blanks(78) + "\xBA", kFrame});
  ExpectSpans(Screen(), spans);
  EXPECT_EQ(Screen().CursorColumn(), 1);
  EXPECT_EQ(Screen().CursorRow(), 1);
  EXPECT_EQ(console_.LogTop, 0);
  // The value of LogCap while no hold limits the view.
  EXPECT_EQ(console_.LogCap, 32767);
  EXPECT_TRUE(console_.log.lines.empty());
}

TEST_F(MessageLogTest, InitScreenEmptiesTheLogAndResetsTheView) {
  // Thirty lines move LogTop to 9 and the hold sets LogCap to 30, so both differ from the values
  // that the reset has to restore.
  LogNumbered(30);
  HoldLogView(console_);
  InitScreen(console_);
  EXPECT_TRUE(console_.log.lines.empty());
  EXPECT_EQ(console_.LogTop, 0);
  EXPECT_EQ(console_.LogCap, 32767);
  EXPECT_EQ(Screen().RowText(23), "\xBA" + Blanks(78) + "\xBA");
}

TEST_F(MessageLogTest, ALineIsDrawnBehindABlankInItsOwnAttributeToColumn79) {
  LogLine(console_, "Processing castle.blx...", log_attr::kHeading);
  LogLine(console_, "", log_attr::kSeparator);
  LogLine(console_, std::string(100, 'x'), log_attr::kItem);
  ExpectSpans(Screen(), {
                            {3, 1, "\xBA", kFrame},
                            {3, 2, " Processing castle.blx..." + Blanks(53), 0x0E},
                            {3, 80, "\xBA", kFrame},
                            // an empty 0x10 line is solid blue from column 2 to 79
                            {4, 2, Blanks(78), 0x10},
                            // 77 text characters are shown; the line is stored whole
                            {5, 2, " " + std::string(77, 'x'), 0x1F},
                            {6, 2, Blanks(78), kFrame},
                        });
  EXPECT_EQ(console_.log.lines[2].size(), 101u);
  EXPECT_EQ(console_.log.lines[0], Line(0x0E, "Processing castle.blx..."));
}

TEST_F(MessageLogTest, ALineIsStoredCutTo255CharactersInAll) {
  LogLine(console_, std::string(300, 'y'), log_attr::kMessage);
  // The limit of 255 counts the attribute byte, which leaves 254 of the 300 characters.
  EXPECT_EQ(console_.log.lines.back(), Line(0x1E, std::string(254, 'y')));
}

TEST_F(MessageLogTest, LogLineShowsTheNewestLinesAndTheIndicatorsFollow) {
  // Without a hold LogLine sets LogTop to the number of lines less 21, but not below 0: 22 lines
  // give 1 and 100 give 79, which puts the newest line on row 23.
  struct Case {
    int lines;
    int log_top;
    std::uint8_t up;
    std::uint8_t down;
  } cases[] = {
      {1, 0, 186, 186},
      {20, 0, 186, 186},
      // exactly 21 lines: LogTop stays 0, yet the down indicator shows, since browsing can still
      // go one line down
      {21, 0, 186, 31},
      {22, 1, 30, 31},
      {100, 79, 30, 31},
  };
  for (const Case& c : cases) {
    InitScreen(console_);
    LogNumbered(c.lines);
    EXPECT_EQ(console_.LogTop, c.log_top) << c.lines << " lines";
    EXPECT_EQ(IndicatorUp(), c.up) << c.lines << " lines";
    EXPECT_EQ(IndicatorDown(), c.down) << c.lines << " lines";
    EXPECT_EQ(Screen().At(80, 3).attribute, c.up == 186 ? kFrame : 0xB0);
    EXPECT_EQ(Screen().At(80, 23).attribute, c.down == 186 ? kFrame : 0xB0);
    EXPECT_EQ(TextOnRow(3), "line " + std::to_string(c.log_top));
    EXPECT_EQ(TextOnRow(3 + c.lines - 1 - c.log_top), "line " + std::to_string(c.lines - 1));
  }
}

TEST_F(MessageLogTest, BrowseKeysMoveLogTopByTwentyLinePagesAndClampToTheLastLineOnRow22) {
  // A 0 announces that the next key is a scan code. Browsing can go to the number of lines less
  // 20, one further than LogLine does, and a page of 20 keeps one of the 21 lines in view. With 50
  // lines a case starts at LogTop 29 unless Home or End comes first.
  struct Case {
    int lines;
    std::vector<int> keys;
    int log_top;
  } cases[] = {
      {50, {0, 71}, 0},                 // Home
      {50, {0, 71, 0, 72}, 0},          // Up at the top
      {50, {0, 71, 0, 80}, 1},          // Down
      {50, {0, 71, 0, 81}, 20},         // PgDn
      {50, {0, 71, 0, 81, 0, 81}, 30},  // PgDn stops at 50 - 20
      {50, {0, 79}, 30},                // End: one row lower than LogLine's 29
      {50, {0, 79, 0, 73}, 10},         // PgUp
      {50, {0, 79, 0, 73, 0, 73}, 0},   // PgUp stops at 0
      {50, {0, 80}, 30},                // Down from 29
      {50, {0, 75, 0, 59, 0, 82}, 29},  // other scan codes leave it
      {50, {'x', 9, 8, ' '}, 29},       // ordinary keys are ignored
      {10, {0, 79}, 0},                 // fewer than 21 lines: End keeps 0
      {10, {0, 81}, 0},
      {21, {0, 80}, 1},  // exactly 21 lines: one step down is possible
      {21, {0, 80, 0, 80}, 1},
  };
  for (const Case& c : cases) {
    // The log has to be emptied for each case, or the lines of the cases would add up.
    InitScreen(console_);
    LogNumbered(c.lines);
    Browse(c.keys);
    EXPECT_EQ(console_.LogTop, c.log_top) << c.lines << " lines, keys ending " << c.keys.back();
    EXPECT_EQ(terminal_.KeysLeft(), 0u);
  }
}

TEST_F(MessageLogTest, AtTheLowestPositionRow23IsEmptyAndTheDownIndicatorGoes) {
  LogNumbered(21);
  // LogTop goes from 0 to 1, so the last line, index 20, moves from row 23 to row 22.
  Browse({0, 80});
  EXPECT_EQ(console_.LogTop, 1);
  ExpectSpans(Screen(), {
                            {3, 80, "\x1E", 0xB0},
                            {22, 2, " line 20" + Blanks(70), 0x1E},
                            {23, 1, "\xBA" + Blanks(78) + "\xBA", kFrame},
                        });
}

TEST_F(MessageLogTest, TheBrowseKeyBarNamesTheKeysInTheirColours) {
  for (bool go_allowed : {true, false}) {
    InitScreen(console_);
    LogNumbered(3);
    // Esc ends the browse in both modes; Enter would not when going on is not allowed.
    terminal_.PushKeys({dos_key::kEsc});
    EXPECT_THROW(BrowseLog(console_, go_allowed), EndRunRequest);
    const TextScreen& shown = terminal_.Shown();
    std::vector<Span> spans = {
        {25, 1, " ", kGrey},
        {25, 2, "   Esc", 0x74},
        {25, 8, "  Quit      ", kGrey},
        {25, 20, "\x18 \x19 PgUp PgDn Home End", 0x74},
        {25, 42, "  Scroll text      ", kGrey},
    };
    // Both endings fill the row from column 61 to 80, so neither can leave a piece of the other
    // behind.
    if (go_allowed) {
      spans.push_back({25, 61, "Enter", 0x74});
      spans.push_back({25, 66, "  GO !" + Blanks(9), kGrey});
    } else {
      spans.push_back({25, 61, "           ERROR", 0xF4});
      spans.push_back({25, 77, Blanks(4), kGrey});
    }
    ExpectSpans(shown, spans);
    EXPECT_EQ(shown.CursorColumn(), 1);
    EXPECT_EQ(shown.CursorRow(), 1);
  }
}

TEST_F(MessageLogTest, EscInBrowseLogEndsTheRunWithStop) {
  LogNumbered(3);
  terminal_.PushKeys({0, 71, dos_key::kEsc});
  try {
    BrowseLog(console_, true);
    FAIL() << "BrowseLog returned on Esc";
  } catch (const EndRunRequest& request) {
    EXPECT_EQ(request.exit_arguments, " /stop");
  }
}

TEST_F(MessageLogTest, InErrorModeEnterRingsTheBellOnEveryPressAndNeverLeaves) {
  LogNumbered(3);
  terminal_.PushKeys({13, 13, 0, 72, 13});
  // The exception comes from the used-up script, which shows that none of the three Enters made
  // BrowseLog return.
  EXPECT_THROW(BrowseLog(console_, false), KeyScriptExhausted);
  EXPECT_EQ(terminal_.Bells(), 3);
  terminal_.PushKeys({13, 27});
  EXPECT_THROW(BrowseLog(console_, false), EndRunRequest);
  // The terminal counts bells over both calls: three before, one now.
  EXPECT_EQ(terminal_.Bells(), 4);
  EXPECT_EQ(console_.log.lines.size(), 3u);
}

TEST_F(MessageLogTest, HoldLogViewKeepsTheViewUntilTheNextBrowseMovesIt) {
  for (int held : {0, 5, 30}) {
    InitScreen(console_);
    LogNumbered(held);
    HoldLogView(console_);
    // The hold caps LogTop at the number of lines logged so far, which is the index of the next
    // line.
    EXPECT_EQ(console_.LogCap, held);
    // The view follows until the first line logged after the hold stands on row 3.
    LogNumbered(10, held);
    // For 30 held lines and 10 more the view follows to 40 - 21 = 19, still below the cap of 30.
    // For 0 and 5 held lines everything fits the window and LogTop stays 0.
    EXPECT_EQ(console_.LogTop, std::min(held, std::max(held + 10 - 21, 0))) << held;
    LogNumbered(30, held + 10);
    // With 40 lines after the hold the view would follow to held + 19, but the cap stops it at
    // held.
    EXPECT_EQ(console_.LogTop, held) << held;
    EXPECT_EQ(TextOnRow(3), "line " + std::to_string(held));
    // Browsing lifts the cap without moving the view; the next key or line moves it.
    terminal_.PushKeys({dos_key::kEnter});
    BrowseLog(console_, true);
    EXPECT_EQ(console_.LogCap, 32767);
    EXPECT_EQ(console_.LogTop, held);
    LogLine(console_, "after", log_attr::kMessage);
    // 10 + 30 + 1 lines since the hold: with the cap lifted the view jumps to held + 20, which
    // puts "after" on row 23.
    EXPECT_EQ(console_.LogTop, held + 41 - 21);
  }
}

TEST_F(MessageLogTest, FatalErrorLiftsTheCapShowsTheMessageAndStopsOnEsc) {
  LogNumbered(5);
  HoldLogView(console_);
  LogNumbered(40, 5);
  // FatalError waits in error mode, so the Enter just rings the bell and the Esc ends the run.
  terminal_.PushKeys({13, 27});
  try {
    FatalError(console_, "Quake file not found : progs.dat");
    FAIL() << "FatalError returned";
  } catch (const EndRunRequest& request) {
    EXPECT_EQ(request.exit_arguments, " /stop");
  }
  EXPECT_EQ(console_.log.lines.back(), Line(0x4E, "Quake file not found : progs.dat"));
  EXPECT_EQ(console_.LogTop, 46 - 21);
  EXPECT_EQ(console_.LogCap, 32767);
  EXPECT_EQ(terminal_.Bells(), 1);
  ExpectSpans(terminal_.Shown(), {
                                     {23, 2, " Quake file not found : progs.dat" + Blanks(45), 0x4E},
                                     {25, 61, "           ERROR", 0xF4},
                                 });
}

TEST_F(MessageLogTest, MarkLastLinePutsTheSunInTheFirstTextPlaceAtTheNextRedraw) {
  // Begins with two blanks, the first of which gives its place to the mark, so the text behind it
  // does not shift.
  LogLine(console_, "  these maps need rebuilding", log_attr::kMessage);
  MarkLastLine(console_);
  EXPECT_EQ(console_.log.lines.back(), Line(0x1E, "\x0F these maps need rebuilding"));
  // MarkLastLine changes the stored line alone; column 3 of the screen keeps its blank until
  // RedrawLog.
  EXPECT_EQ(Screen().At(3, 3).character, ' ');
  RedrawLog(console_);
  EXPECT_EQ(Screen().RowText(3, 2, 30), " \x0F these maps need rebuilding");
}

// Adds the place of the typed text to the fixture: the prompt has 18 characters from column 3 to
// 20, so the text begins at column 21. kTextColumn holds for kPrompt only and has to change with
// it.
class ReadLogInputTest : public MessageLogTest {
 protected:
  static constexpr const char* kPrompt = "Enter directory : ";
  // The prompt's text begins at column 3; the typed text follows it.
  static constexpr int kTextColumn = 3 + 18;
};

TEST_F(ReadLogInputTest, EnterReturnsTheTypedTextAndThePromptLineKeepsIt) {
  LogLine(console_, "Where is Quake ?", log_attr::kItem);
  // The prompt must be the last log line when ReadLogInput is called, because the answer is added
  // to that line and not logged as a new one.
  LogLine(console_, kPrompt, log_attr::kMessage);
  terminal_.PushText("/opt/quakx");
  // Backspace removes the wrong "x", the scan code 75 does nothing, and "e" completes the path.
  terminal_.PushKeys({8, 0, 75, 'e', 13});
  // Content from before the call, which must not appear in the answer.
  std::string text = "old";
  EXPECT_TRUE(ReadLogInput(console_, text));
  EXPECT_EQ(text, "/opt/quake");
  EXPECT_EQ(console_.log.lines.size(), 2u);
  EXPECT_EQ(console_.log.lines.back(), Line(0x1E, std::string(kPrompt) + "/opt/quake"));
  ExpectSpans(Screen(), {
                            {4, 2, " Enter directory : /opt/quake" + Blanks(49), 0x1E},
                            {25, 1, " Working, please wait..." + Blanks(56), kGrey},
                        });
}

TEST_F(ReadLogInputTest, WhileTypingTheTextStandsBehindThePromptInBrightWhite) {
  LogLine(console_, kPrompt, log_attr::kMessage);
  terminal_.PushText("abc");
  terminal_.PushKeys({8});
  std::string text;
  // No Enter or Esc is queued, so the call ends in the middle of the typing and the screen can be
  // checked in that state.
  EXPECT_THROW(ReadLogInput(console_, text), KeyScriptExhausted);
  const TextScreen& shown = terminal_.Shown();
  ExpectSpans(shown, {
                         {3, 2, " Enter directory : ", 0x1E},
                         // the blank behind the text erased the character removed by Backspace
                         {3, kTextColumn, "ab ", 0x1F},
                         {25, 1, " ", kGrey},
                         {25, 2, "   Esc", 0x74},
                         {25, 8, "  Quit" + Blanks(67), kGrey},
                     });
  // Right behind "ab", on the blank that erased the "c".
  EXPECT_EQ(shown.CursorColumn(), kTextColumn + 2);
  EXPECT_EQ(shown.CursorRow(), 3);
}

TEST_F(ReadLogInputTest, EscReturnsFalseAndThePromptLineKeepsWhatWasTyped) {
  LogNumbered(30);
  LogLine(console_, kPrompt, log_attr::kMessage);
  terminal_.PushText("half");
  terminal_.PushKeys({27});
  std::string text;
  EXPECT_FALSE(ReadLogInput(console_, text));
  // The text is filled on Esc as well, so the return value alone tells a cancelled input from a
  // finished one.
  EXPECT_EQ(text, "half");
  EXPECT_EQ(console_.log.lines.back(), Line(0x1E, std::string(kPrompt) + "half"));
  // With a full window the prompt stands on row 23.
  EXPECT_EQ(Screen().RowText(23, 2, 24), " Enter directory : half");
  EXPECT_EQ(Screen().RowText(25, 1, 24), " Working, please wait...");
}

TEST_F(ReadLogInputTest, ALongPromptIsCutTo77CharactersAndTheTextTo255) {
  LogLine(console_, std::string(90, 'p'), log_attr::kMessage);
  terminal_.PushText(std::string(300, 't'));
  terminal_.PushKeys({13});
  std::string text;
  EXPECT_TRUE(ReadLogInput(console_, text));
  // The answer has a limit of its own, apart from that of the log line. In the line the attribute
  // byte, 76 characters of prompt and 178 of text make up 255.
  EXPECT_EQ(text, std::string(255, 't'));
  // The prompt as cut (76 text characters) and the text, the whole line cut to 255.
  EXPECT_EQ(console_.log.lines.back(), Line(0x1E, std::string(76, 'p') + std::string(178, 't')));
}

TEST_F(ReadLogInputTest, ALongAnswerShowsItsEndInsideTheFrameAndIsKeptWhole) {
  LogLine(console_, kPrompt, log_attr::kMessage);
  const std::string answer = "/home/player/games/quake/" + std::string(60, 'x') + "/end";
  terminal_.PushText(answer);
  std::string text;
  EXPECT_THROW(ReadLogInput(console_, text), KeyScriptExhausted);
  const TextScreen& shown = terminal_.Shown();
  // Columns 21 to 78 give 58 places, and column 79 is kept for the cursor. The answer has 89
  // characters, so its first 31 are out of view.
  const std::size_t room = 79 - kTextColumn;
  EXPECT_EQ(shown.RowText(3, kTextColumn, 78), answer.substr(answer.size() - room));
  EXPECT_EQ(shown.At(80, 3).character, 186);  // the frame stays
  // A write past column 80 would go on at the start of the next row; the plain border and blanks
  // here show that none did.
  EXPECT_EQ(shown.RowText(4, 1, 3), "\xBA  ");
  EXPECT_EQ(shown.CursorColumn(), 79);
}

TEST_F(MessageLogTest, ABurstOfLinesIsDrawnFarFewerTimesThanLoggedAndItsEndAtTheNextWait) {
  terminal_.SetClockStep(std::chrono::milliseconds(1));
  const int before = terminal_.Shows();
  LogNumbered(10000);
  // The two bounds together: the screen keeps up while the lines come in, but is not shown anew
  // for each of the 10000 lines.
  EXPECT_GT(terminal_.Shows() - before, 100);
  EXPECT_LT(terminal_.Shows() - before, 1000);
  Browse({});
  EXPECT_EQ(terminal_.Shown().RowText(23, 2, 11), " line 9999");
  EXPECT_EQ(terminal_.Shown().RowText(25, 61, 66), "Enter ");
}

TEST_F(MessageLogTest, AFullLogRefusesLinesButStillShowsAFatalError) {
  // Leaves room for one line: "last" takes it, and "refused" then finds the log full and is
  // dropped without an error.
  console_.log.lines.assign(MessageLog::kMaxLines - 1, Line(0x1E, "old"));
  LogLine(console_, "last", log_attr::kMessage);
  LogLine(console_, "refused", log_attr::kMessage);
  EXPECT_EQ(console_.log.lines.size(), MessageLog::kMaxLines);
  EXPECT_EQ(console_.log.lines.back(), Line(0x1E, "last"));
  terminal_.PushKeys({27});
  EXPECT_THROW(FatalError(console_, "boom"), EndRunRequest);
  EXPECT_EQ(console_.log.lines.size(), MessageLog::kMaxLines);
  // The message takes the place of the last line, so the log does not grow past its limit and
  // "last" is lost.
  EXPECT_EQ(console_.log.lines.back(), Line(0x4E, "boom"));
  EXPECT_EQ(terminal_.Shown().RowText(23, 2, 6), " boom");
}

}  // namespace
}  // namespace bldosrt
