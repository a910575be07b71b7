#include "install/install_dir.h"

#include <gtest/gtest.h>

#include "platform/io_error.h"
#include "platform/memory_terminal.h"
#include "screen/end_run_request.h"
#include "support/log_text.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace bldosrt {
namespace {

using test::ReadText;
using test::WriteFile;

class InstallDirTest : public ::testing::Test {
 protected:
  InstallDirTest() : chdir_(dir_.Path()), crt_(terminal_), console_(crt_) {
    test::MakeDirs(dir_ / "quake");
    test::MakeDirs(dir_ / "other");
    WriteFile(dir_ / "quake/QUAKE.EXE", "");
    InitScreen(console_);
  }

  std::string Find() { return FindInstallDir(console_, kQuakeCheck); }
  std::string Log() const { return test::LogText(console_); }

  test::TempDir dir_;
  test::ScopedChdir chdir_;
  MemoryTerminal terminal_;
  Crt crt_;
  Console console_;
};

TEST_F(InstallDirTest, AValidDirectoryLeavesBlBatByteForByte) {
  const std::string batch = "@echo off\r\nset QUAKE=" + (dir_ / "quake") + "\\\r\nrem end\x1a junk";
  WriteFile(dir_ / "BL.BAT", batch);
  EXPECT_EQ(Find(), dir_ / "quake");
  EXPECT_EQ(ReadText(dir_ / "BL.BAT"), batch);
  EXPECT_FALSE(test::PathExists(dir_ / "BL.BAK"));
  EXPECT_TRUE(console_.log.lines.empty());
}

TEST_F(InstallDirTest, AnExecutableWithoutExtensionPassesTheProbe) {
  test::MakeDirs(dir_ / "linux");
  WriteFile(dir_ / "linux/quake", "");
  WriteFile(dir_ / "BL.BAT", "set QUAKE=" + (dir_ / "linux") + "\r\n");
  EXPECT_EQ(Find(), dir_ / "linux");
}

TEST_F(InstallDirTest, AsksUntilTheAnswerHoldsTheProbeAndRewritesOnlyTheFirstSetting) {
  WriteFile(dir_ / "BL.BAT", "@echo off\nset QUAKE=" + (dir_ / "other") + "\nset QUAKE=second\r\nSET QUAKE=x\r\n\x1a tail");
  terminal_.PushText(dir_ / "nowhere");
  terminal_.PushKeys({13});
  terminal_.PushText(dir_ / "quake/");
  terminal_.PushKeys({13});
  EXPECT_EQ(Find(), dir_ / "quake");
  EXPECT_EQ(ReadText(dir_ / "BL.BAT"),
            "@echo off\r\nset QUAKE=" + (dir_ / "quake") + "\r\nset QUAKE=second\r\nSET QUAKE=x\r\n");
  EXPECT_FALSE(test::PathExists(dir_ / "BL.BAK"));
  EXPECT_EQ(Log(), "\nWhere is Quake ?\nEnter directory : " + (dir_ / "nowhere") +
                       "\nWrong input. File not found : " + (dir_ / "nowhere") +
                       "\\QUAKE.EXE\nEnter directory : " + (dir_ / "quake/") + "\n");
  EXPECT_EQ(static_cast<std::uint8_t>(console_.log.lines[1][0]), log_attr::kItem);
  EXPECT_EQ(static_cast<std::uint8_t>(console_.log.lines[3][0]), log_attr::kRejected);
}

TEST_F(InstallDirTest, EscAtThePromptStopsTheRun) {
  WriteFile(dir_ / "BL.BAT", "set QUAKE=" + (dir_ / "other") + "\r\n");
  terminal_.PushText("typed");
  terminal_.PushKeys({27});
  try {
    Find();
    FAIL() << "expected the run to end";
  } catch (const EndRunRequest& request) {
    EXPECT_EQ(request.exit_arguments, " /stop");
  }
  EXPECT_EQ(ReadText(dir_ / "BL.BAT"), "set QUAKE=" + (dir_ / "other") + "\r\n");
}

TEST_F(InstallDirTest, BrokenBatchFilesAreFatal) {
  struct Case {
    const char* content;  // nullptr: no BL.BAT at all
    const char* message;
  } cases[] = {
      {nullptr, "File not found : BL.BAT"},
      {"SET QUAKE=c:\\quake\r\n set QUAKE=c:\\quake\r\n", "Invalid file : BL.BAT. Please reinstall the program."},
      {"set QUAKE=\r\n", "Invalid file : BL.BAT. Please reinstall the program."},
      {"\x1aset QUAKE=c:\\quake\r\n", "Invalid file : BL.BAT. Please reinstall the program."},
  };
  for (const Case& c : cases) {
    std::remove((dir_ / "BL.BAT").c_str());
    if (c.content) WriteFile(dir_ / "BL.BAT", c.content);
    InitScreen(console_);
    terminal_.PushKeys({27});
    EXPECT_THROW(Find(), EndRunRequest);
    ASSERT_FALSE(console_.log.lines.empty());
    EXPECT_EQ(console_.log.lines.back(), std::string(1, static_cast<char>(log_attr::kFatal)) + c.message);
  }
}

TEST_F(InstallDirTest, ARewriteThatCannotHappenIsAnIoError) {
  WriteFile(dir_ / "BL.BAT", "set QUAKE=" + (dir_ / "other") + "\r\n");
  // A directory BL.BAK cannot be deleted like a file, so BL.BAT cannot be renamed onto it.
  test::MakeDirs(dir_ / "BL.BAK/inside");
  terminal_.PushText(dir_ / "quake");
  terminal_.PushKeys({13});
  EXPECT_THROW(Find(), IoError);
}

// Typed characters come as code page 437; the directory on disk and BL.BAT are UTF-8.
TEST_F(InstallDirTest, ADirectoryBeyondAsciiIsTypedInCodePage437AndWrittenBackInUtf8) {
  test::MakeDirs(dir_ / "quaké");
  WriteFile(dir_ / "quaké/quake", "");
  WriteFile(dir_ / "BL.BAT", "rem für Spieler\r\nset QUAKE=" + (dir_ / "other") + "\r\nrem ch\x83teau\r\nrem 日本\r\n");
  terminal_.PushText(dir_ / "quak\x82");
  terminal_.PushKeys({13});
  EXPECT_EQ(Find(), dir_ / "quak\x82");
  // Every line in UTF-8: the answer, and a line that was code page 437; the others as they were.
  const std::string rewritten = "rem für Spieler\r\nset QUAKE=" + (dir_ / "quaké") + "\r\nrem château\r\nrem 日本\r\n";
  EXPECT_EQ(ReadText(dir_ / "BL.BAT"), rewritten);
  // The next run finds it there and asks nothing.
  const std::size_t logged = console_.log.lines.size();
  EXPECT_EQ(Find(), dir_ / "quak\x82");
  EXPECT_EQ(console_.log.lines.size(), logged);
  EXPECT_EQ(ReadText(dir_ / "BL.BAT"), rewritten);
}

TEST_F(InstallDirTest, ASettingInCodePage437BytesIsTakenAsItStands) {
  test::MakeDirs(dir_ / "quaké");
  WriteFile(dir_ / "quaké/quake", "");
  WriteFile(dir_ / "BL.BAT", "set QUAKE=" + (dir_ / "quak\x82") + "\r\n");
  EXPECT_EQ(Find(), dir_ / "quak\x82");
}

TEST_F(InstallDirTest, ASettingWithACharacterOutsideCodePage437IsFatal) {
  WriteFile(dir_ / "BL.BAT", "set QUAKE=/home/日本\r\n");
  terminal_.PushKeys({27});
  EXPECT_THROW(Find(), EndRunRequest);
  EXPECT_EQ(console_.log.lines.back().substr(1), "Character U+65E5 is not in code page 437 : set QUAKE=/home/??");
}

TEST_F(InstallDirTest, ARewrittenLineIsCutAt255CharactersNotBytes) {
  const std::string long_line = "rem " + std::string(300, 'x');
  std::string accents;
  for (int i = 0; i < 300; ++i) accents += "é";
  WriteFile(dir_ / "BL.BAT", long_line + "\r\nrem " + accents + "\r\nset QUAKE=" + (dir_ / "other") + "\r\n");
  terminal_.PushText(dir_ / "quake");
  terminal_.PushKeys({13});
  EXPECT_EQ(Find(), dir_ / "quake");
  std::string cut_accents;
  for (int i = 0; i < 251; ++i) cut_accents += "é";
  EXPECT_EQ(ReadText(dir_ / "BL.BAT"),
            long_line.substr(0, 255) + "\r\nrem " + cut_accents + "\r\nset QUAKE=" + (dir_ / "quake") + "\r\n");
}

TEST_F(InstallDirTest, TheToolCheckReadsItsOwnKey) {
  test::MakeDirs(dir_ / "tools");
  WriteFile(dir_ / "tools/qbsp", "");
  WriteFile(dir_ / "BL.BAT", "set QUAKE=" + (dir_ / "quake") + "\r\nset TOOLDIR=" + (dir_ / "tools") + "\r\n");
  EXPECT_EQ(FindInstallDir(console_, kToolCheck), dir_ / "tools");
}

}  // namespace
}  // namespace bldosrt
