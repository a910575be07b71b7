// bldosrt.exe in the wine console, driven in tmux at 80 x 25 as a player drives it, its picture
// compared cell by cell, colours included, with the cell buffer of the same run made in-process.
#include <gtest/gtest.h>

#include "e2e/held_program.h"
#include "e2e_windows/wine_fixture.h"
#include "support/large_package.h"

namespace bldosrt::test {
namespace {

constexpr const char* kTooSmall = "bldosrt needs a terminal of at least 80 x 25.";

// The sample of make demo-windows and, for the cell buffer, the POSIX sample of the same levels
// (the screens name no directory, so they are the same).
class WineSample : public WineEndToEnd {
 protected:
  void SetUp() override {
    WineEndToEnd::SetUp();
    ASSERT_TRUE(MakeWindowsSample(windows_sample_));
    ASSERT_EQ(RunProgram({MakeSampleBinary(), buffer_sample_}).exit_code, 0);
  }
  void StartSample(int columns = 80, int rows = 25) {
    StartWine(WindowsBuild() + "/bldosrt.exe", {"castle"}, columns, rows, windows_sample_);
  }
  TextScreen Buffer(const std::vector<int>& keys = {}) { return BufferScreen(buffer_sample_, {"castle"}, keys); }

  TempDir dir_;
  std::string windows_sample_ = dir_ / "windows";
  std::string buffer_sample_ = dir_ / "posix";
};

TEST_F(WineSample, TheWholeRunShowsTheDescriptionGoAndTheKeyTableAndLeavesTheLastPicture) {
  StartSample();
  ASSERT_TRUE(Tmux().WaitForText("Enter  GO !")) << Tmux().CaptureText();
  const TextScreen description = Buffer();
  EXPECT_EQ(WaitForConsole(description), "");
  EXPECT_EQ(Cursor(), CursorOf(description));
  EXPECT_NE(Tmux().CaptureText().find("║ Title                   : The Castle"), std::string::npos);

  Tmux().SendKeys({"Enter"});
  ASSERT_TRUE(Tmux().WaitForText("Enter  Launch Quake")) << Tmux().CaptureText();
  EXPECT_EQ(WaitForConsole(Buffer({13})), "");
  const std::string table = Tmux().CaptureText();
  EXPECT_NE(table.find("║            l   Lantern while held"), std::string::npos) << table;
  EXPECT_NE(table.find("║           F5   Where am I"), std::string::npos) << table;

  Tmux().SendKeys({"Enter"});
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  EXPECT_EQ(Program().ExitCode(), 0);
  EXPECT_EQ(Program().Stderr(), "");
  const std::string batch = ReadText(windows_sample_ + "/BLDOSRT~.BAT");
  EXPECT_EQ(batch.substr(batch.rfind("BL.BAT")), "BL.BAT /b castle /q +map castle\r\n");
  // The same run in-process to its end writes the same key bindings.
  ExpectConsoleGivenBack(Buffer({13, 13}));
  EXPECT_EQ(ReadText(windows_sample_ + "/quake/BrlkExec/BrlkExec.cfg"),
            ReadText(buffer_sample_ + "/quake/BrlkExec/BrlkExec.cfg"));
}

// A key pressed in the key-binding editor's box, as tmux sends it, and the binding it gives.
struct CaptureCase {
  const char* name;
  const char* key;    // tmux's name of the key
  const char* bound;  // Quake's name of the key that the binding gets
};
void PrintTo(const CaptureCase& c, std::ostream* out) { *out << c.name; }

class KeyCapture : public WineSample, public ::testing::WithParamInterface<CaptureCase> {
 protected:
  // Up twice to the lantern's binding, Enter, the key; then the table as the console shows it.
  void CaptureOnTheLanternRow(const CaptureCase& c) {
    StartSample();
    ASSERT_TRUE(Tmux().WaitForText("Enter  GO !")) << Tmux().CaptureText();
    Tmux().SendKeys({"Enter"});
    ASSERT_TRUE(Tmux().WaitForText("Enter  Launch Quake")) << Tmux().CaptureText();
    Tmux().SendKeys({"Up", "Up", "Enter"});
    ASSERT_TRUE(Tmux().WaitForText("Press the new key")) << Tmux().CaptureText();
    Tmux().SendKeys({c.key});
    const std::string name(c.bound);
    const std::string row = std::string(11 - name.size(), ' ') + name + "   Lantern while held";
    EXPECT_TRUE(Tmux().WaitUntil([&] {
      const std::string shown = Tmux().CaptureText();
      return shown.find(row) != std::string::npos && shown.find("Press the new key") == std::string::npos;
    })) << Tmux().CaptureText();
  }
  void LaunchAndExpectTheBinding(const CaptureCase& c) {
    Tmux().SendKeys({"Down", "Down", "Enter"});
    ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
    const std::string config = ReadText(windows_sample_ + "/quake/BrlkExec/BrlkExec.cfg");
    const std::string name(c.bound);
    EXPECT_EQ(config.substr(0, config.find("\r\n")), "bind " + std::string(11 - name.size(), ' ') + name +
                                                         " \"+impulse100\"");
  }
};

TEST_P(KeyCapture, TheKeyPressedBindsByItsScanCode) {
  const CaptureCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(CaptureOnTheLanternRow(c));
  // The cell buffer's run cannot press a key into the box (it drops the keys that were waiting
  // when the box opened), so it types the key's name after F2, which leaves the same table.
  std::vector<int> keys = {13, 0, 72, 0, 72, 0, 60};
  for (const char letter : std::string(c.bound)) keys.push_back(letter);
  keys.push_back(13);
  EXPECT_EQ(WaitForConsole(Buffer(keys)), "");
  LaunchAndExpectTheBinding(c);
}

INSTANTIATE_TEST_SUITE_P(WineSample, KeyCapture,
                         ::testing::Values(CaptureCase{"Letter", "g", "g"},
                                           CaptureCase{"F5", "F5", "F5"},
                                           CaptureCase{"F11", "F11", "F11"},
                                           CaptureCase{"CtrlWithALetter", "C-a", "Ctrl"},
                                           // wine's console sends Alt and Shift as key events
                                           // of their own before the key they go with, as a
                                           // keyboard does, and the first key pressed binds.
                                           CaptureCase{"AltWithALetter", "M-a", "Alt"},
                                           CaptureCase{"ShiftWithALetter", "A", "Shift"},
                                           // wine gives Ctrl+C as a console control event, not
                                           // as keys, whatever the input mode.
                                           CaptureCase{"CtrlC", "C-c", "Ctrl"},
                                           CaptureCase{"Up", "Up", "UpArrow"},
                                           // Esc is the box's cancel: the key stays as it was.
                                           CaptureCase{"EscLeavesTheKey", "Escape", "l"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WineEndToEnd, TheErrorScreenShowsAsTheBufferHoldsIt) {
  const TextScreen error = BufferScreen(installation_, {});
  StartWindowsProgram({});
  ASSERT_TRUE(Tmux().WaitForText("Type BL for more info.")) << Tmux().CaptureText();
  EXPECT_EQ(WaitForConsole(error), "");
  EXPECT_EQ(Cursor(), CursorOf(error));
  EXPECT_NE(Tmux().CaptureText().find("ERROR"), std::string::npos);
  EXPECT_FALSE(Program().Exited());
}

class WindowsConsole : public WineSample {
 protected:
  // Ctrl+C ends the run as it ends the POSIX build's: with the code that a shell reports for it,
  // no exit line, and the console's own screen buffer shown again with the shell's prompt on top.
  void PressCtrlCAndExpectTheRunEnded() {
    Tmux().SendKeys({"C-c"});
    ExpectTheRunEndedByCtrlC();
  }
  void ExpectTheRunEndedByCtrlC() {
    ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
    EXPECT_EQ(Program().ExitCode(), 130);
    EXPECT_EQ(Program().Stderr(), "");
    EXPECT_EQ(installation_.ExitBatch(), Installation::kExitBatchStart);
    ASSERT_TRUE(Tmux().WaitForText(TmuxSession::kPromptMark));
    const std::string shown = Tmux().CaptureText();
    EXPECT_EQ(shown.find("BRIMLOCK"), std::string::npos) << shown;
    EXPECT_EQ(shown.rfind(TmuxSession::kPromptMark, 0), 0u) << shown;
    ExpectTerminalGivenBack();
  }
};

// wine's console gives Esc as virtual key 27 with no character.
TEST_F(WindowsConsole, EscOnTheErrorScreenAppendsTheStopLineAndLeavesTheLastPicture) {
  const TextScreen last = BufferScreen(installation_, {}, {27});
  StartWindowsProgram({});
  ASSERT_TRUE(Tmux().WaitForText("Type BL for more info.")) << Tmux().CaptureText();
  Tmux().SendKeys({"Escape"});
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  EXPECT_EQ(Program().ExitCode(), 0);
  EXPECT_EQ(installation_.ExitBatch(), std::string(Installation::kExitBatchStart) + "BL.BAT /stop\r\n");
  ExpectConsoleGivenBack(last);
}

// MessageBeep would sound nothing in a console; Beep rings its bell.
TEST_F(WindowsConsole, EnterOnTheErrorScreenRingsTheBell) {
  StartWindowsProgram({});
  ASSERT_TRUE(Tmux().WaitForText("Type BL for more info.")) << Tmux().CaptureText();
  for (int press = 1; press <= 2; ++press) {
    Tmux().SendKeys({"Enter"});
    EXPECT_TRUE(Tmux().WaitUntil([&] { return Tmux().Bells() >= press; })) << "press " << press;
  }
}

// The cells are written with their attributes as they are.
TEST_F(WindowsConsole, ACellWithBit7ShowsABrightBackground) {
  StartSample();
  ASSERT_TRUE(Tmux().WaitForText("Enter  GO !")) << Tmux().CaptureText();
  // The scroll indicator blinks on DOS; the console shows the same bit as a bright background.
  const Cell indicator = Buffer().At(80, 3);
  ASSERT_NE(indicator.attribute & 0x80, 0);
  PaneCell expected = ShownAs(Cell{indicator.character, static_cast<std::uint8_t>(indicator.attribute & 0x7F)});
  expected.background += 8;
  EXPECT_TRUE(Tmux().WaitUntil([&] { return Tmux().Capture().At(80, 3) == expected; }))
      << "shown bg " << Tmux().Capture().At(80, 3).background << ", expected " << expected.background;
}

// Ctrl+C reaches wine's console from the terminal as a signal, which wine turns into a console
// control event whatever the input mode; the run takes it at its wait for a key and ends by its
// own way out. wine's console starts with an empty screen buffer of its own (it cannot know what
// the terminal showed before), so the console given back is empty but for the shell's next prompt.
TEST_F(WindowsConsole, CtrlCEndsTheRunAndGivesTheConsoleBack) {
  installation_.WriteCastle();
  StartWindowsProgram({"castle"});
  ASSERT_TRUE(Tmux().WaitForText("Everything went O.K.")) << Tmux().CaptureText();
  PressCtrlCAndExpectTheRunEnded();
}

// While the run works it takes the Ctrl+C at its next drawing, and ends there the same way. The
// run is held while Ctrl+C is pressed, so the Ctrl+C comes while it works however fast it is.
TEST_F(WindowsConsole, CtrlCWhileTheRunWorksEndsItAndGivesTheConsoleBack) {
  WriteLargePackage(installation_.At("large.blx"), LargePackage{400, 2000});
  StartWindowsProgram({"large"});
  ASSERT_TRUE(Tmux().WaitForText(" Working, please wait...")) << Tmux().CaptureText();
  HeldProgram held;
  ASSERT_TRUE(held.Stop(Program()));
  const std::string maps = installation_.Quake() + "/BrlkExec/maps/";
  ASSERT_FALSE(PathExists(maps + LargePackageMapName(399) + ".map")) << "the run was done before it was held";
  Tmux().SendKeys({"C-c"});
  held.Release();
  ExpectTheRunEndedByCtrlC();
  EXPECT_FALSE(PathExists(maps + LargePackageMapName(399) + ".map")) << "the run went on to its end";
}

// The message at the top left of an otherwise empty console, the run waiting behind it.
TEST_F(WindowsConsole, AConsoleSmallerThan80x25ShowsTheMessage) {
  StartSample(70, 20);
  ASSERT_TRUE(Tmux().WaitForText(kTooSmall)) << Tmux().CaptureText();
  const PaneCapture pane = Tmux().Capture();
  const auto row_of = [](const std::string& text) { return text + std::string(70 - text.size(), ' '); };
  EXPECT_EQ(pane.RowText(1), row_of(kTooSmall));
  EXPECT_EQ(pane.RowText(2), row_of("Make this one larger to go on."));
  for (int row = 3; row <= 20; ++row) EXPECT_EQ(pane.RowText(row), row_of("")) << "row " << row;
  EXPECT_FALSE(Program().Exited());
  Tmux().SendKeys({"C-c"});
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  EXPECT_EQ(Program().ExitCode(), 130);
}

// ---------------------------------------------------------------------------------------------
// What the Windows console does not do yet. Each test states what a player must see and names
// what the console lacks for it; make test-windows runs the suites named ...Lacks apart (tests/e2e_windows/run.sh) and
// reports them as expected failures while they fail, and loudly when one passes.

class WindowsConsoleLacks : public WineSample {};

// The console draws the screen again when it is told of a new window size; wine 8's console in a
// terminal never is: a resized terminal sends no WINDOW_BUFFER_SIZE_EVENT, and
// GetConsoleScreenBufferInfo keeps giving the size that the console started with.
TEST_F(WindowsConsoleLacks, TheScreenComesBackWhenTheConsoleGrowsTo80x25) {
  StartSample(70, 20);
  ASSERT_TRUE(Tmux().WaitForText(kTooSmall)) << Tmux().CaptureText();
  Tmux().Resize(80, 25);
  EXPECT_EQ(WaitForConsole(Buffer()), "");
}

}  // namespace
}  // namespace bldosrt::test
