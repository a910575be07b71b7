#pragma once

// What the tests of the Windows programs under wine share: the Windows build that make
// test-windows names, wine's settings for its prefix, bldosrt.exe started in tmux from the
// session's shell as a player starts it in a console, BL.BAT run by wine's cmd.exe, and the
// comparison of the console's picture with the cell buffer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "e2e/sample_run.h"

namespace bldosrt::test {

// The Windows build (bldosrt.exe, bldosrt-texture-list.exe, standins/, wine-prefix/), or an
// empty text when BLDOSRT_WINDOWS_BUILD is not set.
inline std::string WindowsBuild() {
  const char* build = std::getenv("BLDOSRT_WINDOWS_BUILD");
  return build != nullptr ? build : "";
}

// wine in the Windows build's own prefix, saying nothing of its own.
inline std::vector<std::string> WineEnvironment() {
  return {"WINEPREFIX=" + WindowsBuild() + "/wine-prefix", "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml="};
}

// The sample that make demo-windows plays, written by make_sample --windows into `directory`.
inline bool MakeWindowsSample(const std::string& directory) {
  return RunProgram({MakeSampleBinary(), "--windows", WindowsBuild(), directory}).exit_code == 0;
}

// What a run of wine's cmd.exe gave: its exit code and its two outputs, lines ended by LF.
struct BatchResult {
  int exit_code = -1;
  std::string output;
  std::string errors;
};

// `wine cmd /c COMMAND...` in `directory`, without a console.
BatchResult RunCmd(const std::string& directory, const std::vector<std::string>& command);

// The differences between the console's picture in the pane and the screen's rows, as
// CompareWithScreen gives them, except that a cell whose attribute has bit 7 may show either with
// the bright background that the console gives that bit or with none (its own test pins which),
// and that the terminal's default colours stand for light grey and white, which wine's console
// draws as those at times.
std::string CompareWithConsole(const PaneCapture& pane, const TextScreen& screen, int first_screen_row = 1,
                               int last_screen_row = TextScreen::kRows, int first_pane_row = 1);

// The first pane row that shows this text from its first column, or 0.
int PaneRowStarting(const PaneCapture& pane, const std::string& text);

// An end-to-end test of bldosrt.exe under wine: the installation of EndToEnd with the probes
// that the Windows program looks for, QUAKE.EXE and QBSP.EXE.
class WineEndToEnd : public EndToEnd {
 protected:
  void SetUp() override {
    ASSERT_FALSE(WindowsBuild().empty()) << "BLDOSRT_WINDOWS_BUILD names no Windows build: make test-windows sets it";
    WriteFile(installation_.Quake() + "/QUAKE.EXE", "");
    WriteFile(installation_.At("tools/QBSP.EXE"), "");
  }

  // `wine PROGRAM ARGUMENTS...` from the session's shell in `directory` (the installation's).
  // `environment` is added to wine's own settings.
  void StartWine(const std::string& program, const std::vector<std::string>& arguments, int columns = 80,
                 int rows = 25, const std::string& directory = "", const std::vector<std::string>& environment = {}) {
    std::vector<std::string> command = {program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<std::string> settings = WineEnvironment();
    settings.insert(settings.end(), environment.begin(), environment.end());
    run_ = std::make_unique<TerminalRun>(directory.empty() ? installation_.Root() : directory, "wine", columns, rows);
    run_->Start(command, settings);
  }
  void StartWindowsProgram(const std::vector<std::string>& arguments, int columns = 80, int rows = 25) {
    StartWine(WindowsBuild() + "/bldosrt.exe", arguments, columns, rows);
  }

  // Waits until the console shows the screen rows as the cell buffer holds them; the difference
  // when it never does.
  std::string WaitForConsole(const TextScreen& screen, int first_row = 1, int last_row = TextScreen::kRows,
                             int first_pane_row = 1) {
    std::string difference;
    Tmux().WaitUntil([&] {
      difference = CompareWithConsole(Tmux().Capture(), screen, first_row, last_row, first_pane_row);
      return difference.empty();
    });
    return difference;
  }

  // After the program ended: the console's own screen buffer again, with the last picture moved
  // up one row on rows 1 to 24 above the shell's prompt, and a shell that reads and runs the next
  // command, its keys echoed as before.
  void ExpectConsoleGivenBack(const TextScreen& last) {
    ASSERT_TRUE(Tmux().WaitForText(TmuxSession::kPromptMark));
    const PaneCapture pane = Tmux().Capture();
    const int top = PaneRowStarting(pane, "\xE2\x95\x94");  // the frame's corner
    ASSERT_GT(top, 0) << Tmux().CaptureText();
    EXPECT_EQ(CompareWithConsole(pane, last, 1, 24, top), "");
    ExpectTerminalGivenBack();
  }
};

}  // namespace bldosrt::test
