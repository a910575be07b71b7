// "~/" at the "Enter directory : " prompt is the player's home directory, as in a shell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "install/install_dir.h"
#include "platform/dos_files.h"
#include "platform/host_text.h"
#include "platform/memory_terminal.h"
#include "screen/end_run_request.h"
#include "support/batch_settings.h"
#include "support/host_system.h"
#include "support/log_text.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace bldosrt {
namespace {

using test::ReadText;
using test::WriteFile;

// HOME for the time of one test.
class ScopedHome {
 public:
  explicit ScopedHome(const std::string& home) {
    if (const char* old = std::getenv("HOME")) previous_ = old;
    test::SetEnvironment("HOME", home);
  }
  ~ScopedHome() {
    if (previous_) {
      test::SetEnvironment("HOME", *previous_);
    } else {
      test::UnsetEnvironment("HOME");
    }
  }

 private:
  std::optional<std::string> previous_;
};

class HomeDirectoryTest : public ::testing::Test {
 protected:
  HomeDirectoryTest() : chdir_(dir_.Path()), crt_(terminal_), console_(crt_) {
    test::MakeDirs(dir_ / "home/games/quake");
    WriteFile(dir_ / "home/games/quake/quake", "");
    WriteFile(dir_ / "BL.BAT", "@echo off\r\nset QUAKE=" + (dir_ / "nowhere") + "\r\n");
    InitScreen(console_);
  }

  // The answers typed one after the other, each ended by Enter.
  std::string FindWith(const std::vector<std::string>& answers) {
    for (const std::string& answer : answers) {
      terminal_.PushText(answer);
      terminal_.PushKeys({13});
    }
    return FindInstallDir(console_, kQuakeCheck);
  }

  test::TempDir dir_;
  test::ScopedChdir chdir_;
  MemoryTerminal terminal_;
  Crt crt_;
  Console console_;
};

TEST_F(HomeDirectoryTest, ALeadingTildeIsTheHomeDirectoryAndBlBatGetsTheExpandedPath) {
  ScopedHome home(dir_ / "home/");
  EXPECT_EQ(FindWith({"~/nowhere", "~/games/quake"}), dir_ / "home/games/quake");
  EXPECT_EQ(ReadText(dir_ / "BL.BAT"), "@echo off\r\n" + test::WrittenSetting("QUAKE", dir_ / "home/games/quake") + "\r\n");
  // The log keeps what was typed; the rejection names the directory that was looked at.
  EXPECT_EQ(test::LogText(console_), "\nWhere is Quake ?\nEnter directory : ~/nowhere\nWrong input. File not found : " +
                                         (dir_ / "home/nowhere") +
                                         "\\QUAKE.EXE\nEnter directory : ~/games/quake\n");
}

TEST_F(HomeDirectoryTest, ALoneTildeIsTheHomeDirectoryItself) {
  ScopedHome home(dir_ / "home/games/quake");
  EXPECT_EQ(FindWith({"~"}), dir_ / "home/games/quake");
}

// HOME is host text: inside, its accent is code page 437, and BL.BAT gets it back in UTF-8 (for
// cmd.exe in the console's code page, where é is the byte that code page 437 gives it too).
TEST_F(HomeDirectoryTest, AHomeDirectoryWithAnAccentIsTakenIntoCodePage437) {
  test::MakeDirs(dir_ / "josé/quake");
  WriteFile(dir_ / "josé/quake/quake", "");
  ScopedHome home(dir_ / "josé");
  EXPECT_EQ(FindWith({"~/quake"}), dir_ / "jos\x82/quake");
  const std::string written = test::Host().cmd_batch_files ? dir_ / "jos\x82/quake" : dir_ / "josé/quake";
  EXPECT_EQ(ReadText(dir_ / "BL.BAT"), "@echo off\r\n" + test::WrittenSetting("QUAKE", written) + "\r\n");
}

// A home whose name code page 437 cannot hold stays host bytes: "~/" reaches below it, the
// screen shows "?" for what it cannot draw, and BL.BAT gets the path as the host has it.
TEST_F(HomeDirectoryTest, AHomeOutsideCodePage437IsKeptAsHostBytes) {
  if (!test::Host().letter_case_kept) GTEST_SKIP() << test::kLetterCaseIgnored;
  test::MakeDirs(dir_ / "paweł/quake");
  WriteFile(dir_ / "paweł/quake/quake", "");
  ScopedHome home(dir_ / "paweł/");
  const std::string found = FindWith({"~/none", "~/quake"});
  EXPECT_EQ(HostPath(found), dir_ / "paweł/quake");
  EXPECT_EQ(HostPath(found + "\\BrlkExec\\maps\\castle.map"), dir_ / "paweł/quake/BrlkExec/maps/castle.map");
  EXPECT_EQ(ShownText(found), dir_ / "pawe?/quake");
  EXPECT_EQ(ReadText(dir_ / "BL.BAT"), "@echo off\r\nset QUAKE=" + (dir_ / "paweł/quake") + "\r\n");
  EXPECT_EQ(test::LogText(console_), "\nWhere is Quake ?\nEnter directory : ~/none\nWrong input. File not found : " +
                                         (dir_ / "pawe?/none") + "\\QUAKE.EXE\nEnter directory : ~/quake\n");
  // The next run reads it back from BL.BAT as the same directory, and asks nothing.
  const std::size_t logged = console_.log.lines.size();
  EXPECT_EQ(FindInstallDir(console_, kQuakeCheck), found);
  EXPECT_EQ(console_.log.lines.size(), logged);
}

TEST_F(HomeDirectoryTest, ATildeElsewhereStaysAsTyped) {
  ScopedHome home(dir_ / "home");
  test::MakeDirs(dir_ / "~user/quake");
  WriteFile(dir_ / "~user/quake/quake", "");
  test::MakeDirs(dir_ / "q~/quake");
  WriteFile(dir_ / "q~/quake/quake", "");
  EXPECT_EQ(FindWith({"~user/quake"}), "~user/quake");
  WriteFile(dir_ / "BL.BAT", "set QUAKE=" + (dir_ / "nowhere") + "\r\n");
  InitScreen(console_);
  EXPECT_EQ(FindWith({"q~/quake"}), "q~/quake");
}

}  // namespace
}  // namespace bldosrt
