#pragma once

// What the end-to-end tests share: a player's installation in a temporary directory, the
// program started in tmux on it, the screen that the program's cell buffer holds at a given
// point (the same run in-process on the in-memory terminal), and the checks that the terminal
// was given back in its normal state.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/run_main.h"
#include "e2e/held_program.h"
#include "platform/memory_terminal.h"
#include "support/bsp_builder.h"
#include "support/map_builder.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace bldosrt::test {

// BL.BAT naming a Quake directory that holds an executable `quake` and a tool directory that
// holds `qbsp`, BLDOSRT.TEX, and BLDOSRT~.BAT holding one line.
class Installation {
 public:
  Installation() {
    MakeDirs(dir_ / "quake/id1");
    MakeDirs(dir_ / "tools");
    for (const std::string& program : {dir_ / "quake/quake", dir_ / "tools/qbsp"}) {
      WriteFile(program, "#!/bin/sh\n");
      chmod(program.c_str(), 0755);
    }
    WriteBatch(Quake());
    WriteFile(dir_ / "BLDOSRT.TEX", TextureListFile({}));
    WriteFile(dir_ / "BLDOSRT~.BAT", kExitBatchStart);
  }

  static constexpr const char* kExitBatchStart = "@echo off\r\n";

  const std::string& Root() const { return dir_.Path(); }
  std::string At(const std::string& name) const { return dir_ / name; }
  std::string Quake() const { return dir_ / "quake"; }
  std::string ExitBatch() const { return ReadText(dir_ / "BLDOSRT~.BAT"); }
  void WriteBatch(const std::string& quake_directory) const {
    WriteFile(dir_ / "BL.BAT",
              "@echo off\r\nset QUAKE=" + quake_directory + "\r\nset TOOLDIR=" + (dir_ / "tools") + "\r\n");
  }
  // castle.blx: a map of one box whose texture, from Quake's e1m1, takes 87,080 bytes in the WAD.
  void WriteCastleWithLargeTexture() const {
    const Bytes lump = TextureLumpData({Miptex{"big", 256, 256, 2}});
    WriteFile(Quake() + "/id1/pak0.pak", PakArchive({{"maps/e1m1.bsp", QuakeMapBsp(lump)}}));
    WriteFile(dir_ / "BLDOSRT.TEX", TextureListFile({"big=e1m1"}));
    PackageBuilder()
        .Add("castle", EntryType::kMap,
             MapEntryData("castle", BrushEntity("", {BoxBrush({0, 0, 0}, {64, 64, 64}, "big")})))
        .WriteTo(dir_ / "castle.blx");
  }
  // castle.blx: a plain file and a map, plus `extra_files` more plain files to make the log long.
  void WriteCastle(int extra_files = 0) const {
    PackageBuilder builder;
    builder.Add("readme", EntryType::kFileDef,
                FileDefData("Welcome to the castle.\r\n", "castle/readme.txt"));
    for (int i = 0; i < extra_files; ++i) {
      const std::string name = "note" + std::to_string(i);
      builder.Add(name, EntryType::kFileDef, FileDefData("note\r\n", "castle/" + name + ".txt"));
    }
    builder.Add("castle", EntryType::kMap, MapHead("castle")).WriteTo(dir_ / "castle.blx");
  }

 private:
  TempDir dir_;
};

// The same run in-process on the in-memory terminal, in the installation at `root`: the screen
// shown at the first wait for a key after `keys`, or the final screen when the keys end the run.
inline TextScreen BufferScreen(const std::string& root, const std::vector<std::string>& arguments,
                               const std::vector<int>& keys = {}) {
  ScopedChdir chdir(root);
  // The exit line that this run may append is not the program's: the batch is put back.
  const bool had_batch = PathExists("BLDOSRT~.BAT");
  const Bytes batch = had_batch ? ReadFile("BLDOSRT~.BAT") : Bytes{};
  MemoryTerminal terminal;
  for (int key : keys) terminal.PushKeys({key});
  Run run(terminal, arguments);
  try {
    run.Execute();
  } catch (const KeyScriptExhausted&) {
  }
  if (had_batch) WriteFile("BLDOSRT~.BAT", batch);
  return terminal.Shown();
}
inline TextScreen BufferScreen(const Installation& installation, const std::vector<std::string>& arguments,
                               const std::vector<int>& keys = {}) {
  return BufferScreen(installation.Root(), arguments, keys);
}

// A locale the program may run in, and how its screen reaches the terminal there.
struct TerminalLocale {
  const char* name;
  const char* lc_all;
  Glyphs glyphs;
  std::string Setting() const { return std::string("LC_ALL=") + lc_all; }
};
inline void PrintTo(const TerminalLocale& locale, std::ostream* out) { *out << locale.name; }
// The two kinds that the terminal kit is run in: UTF-8, and a locale without it.
inline const TerminalLocale kTerminalLocales[] = {{"Utf8", "C.UTF-8", Glyphs::kUnicode},
                                                  {"C", "C", Glyphs::kLineDrawingAndAscii}};

// An end-to-end test: an installation and the program in tmux on it at 80 x 25 (or another size).
class EndToEnd : public ::testing::Test {
 protected:
  void StartProgram(const std::vector<std::string>& arguments, int columns = 80, int rows = 25,
                    const std::vector<std::string>& environment = {}, const std::string& redirection = "") {
    run_ = std::make_unique<TerminalRun>(installation_.Root(), BLDOSRT_BINARY, columns, rows);
    run_->Start(arguments, environment, redirection);
  }
  TerminalRun& Program() { return *run_; }
  TmuxSession& Tmux() { return run_->Session(); }

  bool WaitForAlternateScreen() {
    return Tmux().WaitUntil([&] { return Tmux().Display("#{alternate_on}") == "1"; });
  }
  // Waits until the pane shows the screen rows as the cell buffer holds them; the difference
  // when it never does.
  std::string WaitForScreen(const TextScreen& screen, int first_row = 1, int last_row = TextScreen::kRows,
                            int first_pane_row = 1, Glyphs glyphs = Glyphs::kUnicode) {
    std::string difference;
    Tmux().WaitUntil([&] {
      difference = CompareWithScreen(Tmux().Capture(), screen, first_row, last_row, first_pane_row, glyphs);
      return difference.empty();
    });
    return difference;
  }
  // Sends keys and waits until the program has read them from the terminal: it has made read
  // calls since and the terminal holds no input. What the test does next (a resize, more keys)
  // then reaches the program after the keys, however busy the machine.
  bool SendKeysAndWaitUntilRead(const std::vector<std::string>& key_names) {
    const ProcessView process(Program().ProcessId());
    const long calls_before = process.Calls();
    const int tty = open(Tmux().Display("#{pane_tty}").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (tty < 0) return false;
    Tmux().SendKeys(key_names);
    const bool read = Tmux().WaitUntil([&] {
      int waiting = -1;
      return process.Calls() > calls_before && ioctl(tty, FIONREAD, &waiting) == 0 && waiting == 0;
    });
    close(tty);
    return read;
  }
  std::string Cursor() { return Tmux().Display("#{cursor_x},#{cursor_y}"); }
  static std::string CursorOf(const TextScreen& screen) {
    return std::to_string(screen.CursorColumn() - 1) + "," + std::to_string(screen.CursorRow() - 1);
  }

  // After the program ended: the normal screen, the shell's terminal modes, keypad transmit off,
  // the cursor visible, and a shell that runs the next command.
  void ExpectTerminalGivenBack() {
    EXPECT_EQ(Tmux().Display("#{alternate_on} #{keypad_cursor_flag} #{keypad_flag} #{cursor_flag}"),
              "0 0 0 1");
    EXPECT_FALSE(Program().ModesBefore().empty());
    EXPECT_EQ(Program().ModesAfter(), Program().ModesBefore());
    Tmux().SendText("echo next-$((6*7))");
    Tmux().SendKeys({"Enter"});
    EXPECT_TRUE(Tmux().WaitForText("\nnext-42\n")) << Tmux().CaptureText();
  }

  Installation installation_;
  std::unique_ptr<TerminalRun> run_;
};

}  // namespace bldosrt::test
