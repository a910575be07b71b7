#include "install/install_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "platform/memory_terminal.h"
#include "platform/streams.h"
#include "screen/end_run_request.h"
#include "support/fault_sandbox.h"
#include "support/batch_settings.h"
#include "support/host_system.h"
#include "support/log_text.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace bldosrt {
namespace {

using test::ReadText;
using test::WriteFile;
using test::WrittenSetting;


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

// Only a program passes: an engine's build tree holds a directory quake, a tool suite's build
// directory one named qbsp; a link passes when it leads to a file.
TEST_F(InstallDirTest, TheProbeCountsARegularFileOrALinkToOneNotADirectory) {
  struct Case {
    const char* made;  // "dir", "file", "link to file", "link to dir", "dangling link"
    const char* name;
    bool passes;
  } cases[] = {
      {"dir", "quake", false},        {"dir", "QUAKE.EXE", false},         {"file", "Quake", true},
      {"file", "quake.exe", true},    {"link to file", "quake", true},     {"link to dir", "quake", false},
      {"dangling link", "quake", false},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.made) + " " + c.name);
    const std::string directory = dir_ / ("probe" + std::to_string(++round));
    test::MakeDirs(directory + "/target-dir");
    WriteFile(directory + "/target-file", "");
    const std::string entry = directory + "/" + c.name;
    const std::string made = c.made;
    if (made == "dir") test::MakeDirs(entry);
    if (made == "file") WriteFile(entry, "");
    const char* target = made == "link to file" ? "target-file" : made == "link to dir" ? "target-dir" : "nothing";
    if (made.find("link") != std::string::npos) {
      // Where no link can be made the rows of links are left out.
      if (!test::Host().symbolic_links) continue;
      ASSERT_TRUE(test::MakeSymbolicLink(target, entry));
    }
    EXPECT_EQ(ProbeExists(directory, "\\QUAKE.EXE"), c.passes);
  }
}

TEST_F(InstallDirTest, AsksUntilTheAnswerHoldsTheProbeAndRewritesOnlyTheFirstSetting) {
  WriteFile(dir_ / "BL.BAT", "@echo off\nset QUAKE=" + (dir_ / "other") + "\nset QUAKE=second\r\nSET QUAKE=x\r\n\x1a tail");
  terminal_.PushText(dir_ / "nowhere");
  terminal_.PushKeys({13});
  terminal_.PushText(dir_ / "quake/");
  terminal_.PushKeys({13});
  EXPECT_EQ(Find(), dir_ / "quake");
  EXPECT_EQ(ReadText(dir_ / "BL.BAT"),
            "@echo off\r\n" + WrittenSetting("QUAKE", dir_ / "quake") + "\r\nset QUAKE=second\r\nSET QUAKE=x\r\n");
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

// The settings stay in one place: a BL.BAT that is a link (relative or absolute, to a file in
// another directory) has its target rewritten; the link stays a link, and the file keeps mode 0600.
TEST_F(InstallDirTest, ARewriteOfALinkedBlBatRewritesItsTargetAndKeepsItsMode) {
  if (!test::Host().symbolic_links) GTEST_SKIP() << test::kNoSymbolicLinks;
  const std::string old_batch = "@echo off\r\nset QUAKE=" + (dir_ / "other") + "\r\n";
  const std::string new_batch = "@echo off\r\n" + WrittenSetting("QUAKE", dir_ / "quake") + "\r\n";
  for (const std::string& link : {std::string("settings/bl.bat"), dir_ / "settings/bl.bat"}) {
    SCOPED_TRACE(link);
    test::MakeDirs(dir_ / "settings");
    WriteFile(dir_ / "settings/bl.bat", old_batch);
    std::filesystem::permissions(dir_ / "settings/bl.bat", std::filesystem::perms(0600));
    std::remove((dir_ / "BL.BAT").c_str());
    ASSERT_TRUE(test::MakeSymbolicLink(link, dir_ / "BL.BAT"));
    terminal_.PushText(dir_ / "quake");
    terminal_.PushKeys({13});
    EXPECT_EQ(Find(), dir_ / "quake");
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "BL.BAT"));
    EXPECT_EQ(ReadText(dir_ / "settings/bl.bat"), new_batch);
    if (test::Host().permission_bits) {
      EXPECT_EQ(std::filesystem::status(dir_ / "settings/bl.bat").permissions(), std::filesystem::perms(0600));
    }
    EXPECT_FALSE(test::PathExists(dir_ / "BL.BAK"));
    EXPECT_FALSE(test::PathExists(dir_ / "settings/BL.BAK"));
    InitScreen(console_);
  }
}

TEST_F(InstallDirTest, ARewriteKeepsThePermissionsOfBlBat) {
  if (!test::Host().permission_bits) GTEST_SKIP() << test::kNoPermissionBits;
  WriteFile(dir_ / "BL.BAT", "set QUAKE=" + (dir_ / "other") + "\r\n");
  std::filesystem::permissions(dir_ / "BL.BAT", std::filesystem::perms(0600));
  terminal_.PushText(dir_ / "quake");
  terminal_.PushKeys({13});
  EXPECT_EQ(Find(), dir_ / "quake");
  EXPECT_EQ(std::filesystem::status(dir_ / "BL.BAT").permissions(), std::filesystem::perms(0600));
  EXPECT_EQ(ReadText(dir_ / "BL.BAT"), WrittenSetting("QUAKE", dir_ / "quake") + "\r\n");
}

TEST_F(InstallDirTest, ARewriteThatCannotHappenIsAnIoError) {
  WriteFile(dir_ / "BL.BAT", "set QUAKE=" + (dir_ / "other") + "\r\n");
  // A directory BL.BAK cannot be deleted like a file, so the new BL.BAT cannot be written as it.
  test::MakeDirs(dir_ / "BL.BAK/inside");
  terminal_.PushText(dir_ / "quake");
  terminal_.PushKeys({13});
  EXPECT_THROW(Find(), IoError);
}

// Typed characters come as code page 437; the directory on disk and BL.BAT are UTF-8.
TEST_F(InstallDirTest, ADirectoryBeyondAsciiIsTypedInCodePage437AndWrittenBackInUtf8) {
  if (test::Host().cmd_batch_files) GTEST_SKIP() << test::kBatchInConsoleCodePage;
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
  if (test::Host().cmd_batch_files) GTEST_SKIP() << test::kBatchInConsoleCodePage;
  test::MakeDirs(dir_ / "quaké");
  WriteFile(dir_ / "quaké/quake", "");
  WriteFile(dir_ / "BL.BAT", "set QUAKE=" + (dir_ / "quak\x82") + "\r\n");
  EXPECT_EQ(Find(), dir_ / "quak\x82");
}

// The Quake directory is a host path: one that code page 437 cannot hold is kept as host bytes,
// and the files below it are found; a host name that is no UTF-8 is found by its own bytes.
TEST_F(InstallDirTest, ASettingWithACharacterOutsideCodePage437IsKeptAsHostBytes) {
  if (test::Host().cmd_batch_files) GTEST_SKIP() << test::kBatchInConsoleCodePage;
  for (const std::string name : {"日本", "paweł", "caf\xe9"}) {
    SCOPED_TRACE(name);
    // Bytes that are no UTF-8 make a name only where names are bytes.
    if (name == "caf\xe9" && !test::Host().byte_names) continue;
    test::MakeDirs(dir_ / (name + "/quake/id1"));
    WriteFile(dir_ / (name + "/quake/QUAKE"), "");
    WriteFile(dir_ / (name + "/quake/id1/progs.dat"), "programs");
    const std::string batch = "set QUAKE=" + (dir_ / (name + "/quake/")) + "\r\n";
    WriteFile(dir_ / "BL.BAT", batch);
    const std::string found = Find();
    EXPECT_EQ(HostPath(found), dir_ / (name + "/quake"));
    ReadStream progs;
    EXPECT_TRUE(progs.Open(found + "\\ID1\\PROGS.DAT"));
    EXPECT_EQ(ReadText(dir_ / "BL.BAT"), batch);
    EXPECT_TRUE(console_.log.lines.empty());
  }
}

TEST_F(InstallDirTest, ARewrittenLineIsCutAt255CharactersNotBytes) {
  if (test::Host().cmd_batch_files) GTEST_SKIP() << test::kBatchInConsoleCodePage;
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
            long_line.substr(0, 255) + "\r\nrem " + cut_accents + "\r\n" + WrittenSetting("QUAKE", dir_ / "quake") +
                "\r\n");
}

// Both forms of a setting line are read, as the batch interpreter sets them: the quoted one to its
// last quote, with "%%" standing for "%".
TEST_F(InstallDirTest, TheQuotedFormOfASettingIsReadAsWellAsThePlainOne) {
  struct Case {
    const char* name;
    const char* folder;  // below the test's directory, holding the probe
    std::string line;    // BL.BAT's setting line, {} standing for the test's directory
  } cases[] = {
      {"Plain", "quake", "set QUAKE={}/quake"},
      {"Quoted", "quake", "set \"QUAKE={}/quake\""},
      {"QuotedWithTrailingSeparator", "quake", "set \"QUAKE={}/quake/\""},
      {"QuotedPercent", "50%", "set \"QUAKE={}/50%%\""},
      {"QuotedSpecials", "a&b c^d!e(f)", "set \"QUAKE={}/a&b c^d!e(f)\""},
      {"QuotedWithoutItsEnd", "quake", "set \"QUAKE={}/quake"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::MakeDirs(dir_ / c.folder);
    WriteFile(dir_ / (std::string(c.folder) + "/QUAKE.EXE"), "");
    std::string line = c.line;
    line.replace(line.find("{}"), 2, dir_.Path());
    const std::string batch = "@echo off\r\n" + line + "\r\n";
    WriteFile(dir_ / "BL.BAT", batch);
    InitScreen(console_);
    EXPECT_EQ(HostPath(Find()), dir_ / c.folder);
    EXPECT_TRUE(console_.log.lines.empty()) << Log();
    EXPECT_EQ(ReadText(dir_ / "BL.BAT"), batch);
  }
}

// A typed directory is written back in the form that the batch interpreter reads as that same
// directory, whatever it holds, and the next run reads it back without asking.
TEST_F(InstallDirTest, ADirectoryWithCharactersOfBatchSyntaxIsWrittenSoThatItReadsBack) {
  for (const std::string folder : {"a&echo INJECTED", "q%x", "100%%", "c^d", "e!f!", "(g)", "h i", "j) & (k"}) {
    SCOPED_TRACE(folder);
    test::MakeDirs(dir_ / folder);
    WriteFile(dir_ / (folder + "/QUAKE.EXE"), "");
    WriteFile(dir_ / "BL.BAT", "@echo off\r\nset QUAKE=" + (dir_ / "nowhere") + "\r\nrem end\r\n");
    InitScreen(console_);
    terminal_.PushText(dir_ / folder);
    terminal_.PushKeys({13});
    EXPECT_EQ(HostPath(Find()), dir_ / folder);
    const std::string rewritten = "@echo off\r\n" + WrittenSetting("QUAKE", dir_ / folder) + "\r\nrem end\r\n";
    EXPECT_EQ(ReadText(dir_ / "BL.BAT"), rewritten);
    InitScreen(console_);
    EXPECT_EQ(HostPath(Find()), dir_ / folder);
    EXPECT_TRUE(console_.log.lines.empty()) << Log();
    EXPECT_EQ(ReadText(dir_ / "BL.BAT"), rewritten);
  }
}

TEST_F(InstallDirTest, TheToolCheckReadsItsOwnKey) {
  test::MakeDirs(dir_ / "tools");
  WriteFile(dir_ / "tools/qbsp", "");
  WriteFile(dir_ / "BL.BAT", "set QUAKE=" + (dir_ / "quake") + "\r\nset TOOLDIR=" + (dir_ / "tools") + "\r\n");
  EXPECT_EQ(FindInstallDir(console_, kToolCheck), dir_ / "tools");
}

TEST_F(InstallDirTest, ARewriteKilledAtAnyInstantLeavesTheSettingsWhole) {
  if (!test::Host().child_processes) GTEST_SKIP() << test::kNoChildProcesses;
  const auto batch_naming = [](const std::string& quake) {
    return "@echo off\r\nset QUAKE=" + quake + "\r\nset TOOLDIR=c:\\tools\r\nbldosrt %1\r\n";
  };
  const std::string old_batch = batch_naming(dir_ / "other");
  const std::string new_batch = batch_naming(dir_ / "quake");
  int kill_point = 1;
  for (;; ++kill_point) {
    SCOPED_TRACE("killed at system call " + std::to_string(kill_point));
    WriteFile(dir_ / "BL.BAT", old_batch);
    // A BL.BAK that an earlier rewrite left is deleted as the rewrite starts.
    WriteFile(dir_ / "BL.BAK", "@echo off\r\nset QUAKE=left over\r\n");
    const bool finished = test::RunUntilKilledAtSystemCall(
        [&] {
          terminal_.PushText(dir_ / "quake");
          terminal_.PushKeys({13});
          Find();
        },
        kill_point);
    // BL.BAT holds the settings whole, as they were or as rewritten; BL.BAK is never the only
    // whole copy.
    ASSERT_TRUE(test::PathExists(dir_ / "BL.BAT")) << "no BL.BAT left for the next run";
    const std::string batch = ReadText(dir_ / "BL.BAT");
    ASSERT_TRUE(batch == old_batch || batch == new_batch) << testing::PrintToString(batch);
    if (finished) {
      EXPECT_EQ(batch, new_batch);
      EXPECT_FALSE(test::PathExists(dir_ / "BL.BAK"));
      break;
    }
    // The next run finds the settings: the new ones, or the old ones, which it asks about again.
    InitScreen(console_);
    terminal_.PushText(dir_ / "quake");
    terminal_.PushKeys({13});
    EXPECT_EQ(Find(), dir_ / "quake");
    EXPECT_EQ(ReadText(dir_ / "BL.BAT"), new_batch);
    EXPECT_EQ(terminal_.KeysLeft() == 0, batch == old_batch) << "asked again only for the old settings";
    while (terminal_.KeysLeft() > 0) terminal_.ReadKey();
    ASSERT_LT(kill_point, 10000) << "the rewrite never ends";
  }
  // The kill fell before, between and after every step of the rewrite.
  EXPECT_GT(kill_point, 6);
}

// The rewrite puts the new BL.BAT in place in one step: a reader that opens it again and again
// while it is rewritten finds it at every instant, holding the old settings or the new ones.
TEST_F(InstallDirTest, ARewriteLeavesBlBatWholeForAReaderAtEveryInstant) {
  test::MakeDirs(dir_ / "other");
  const auto batch_naming = [](const std::string& quake) {
    return "@echo off\r\n" + WrittenSetting("QUAKE", quake) + "\r\n";
  };
  const std::string one = dir_ / "quake";
  const std::string two = dir_ / "other";
  WriteFile(dir_ / "BL.BAT", batch_naming(one));
  std::atomic<bool> done{false};
  std::atomic<bool> failed{false};
  std::atomic<int> reads{0};
  std::string seen_otherwise;  // written by the reader before it sets `failed`
  std::thread reader([&] {
    while (!done) {
      // Windows refuses to replace a file while it is open: the reader leaves it time to.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // By its host path: the lookups of DOS names belong to the run's one thread. A name that is
      // there but in use for a moment is no failure; a missing one is.
      ReadStream input;
      errno = 0;
      const bool read = input.OpenHostPath(dir_ / "BL.BAT");
      if (!read && errno != ENOENT) continue;
      const std::string text = read ? input.ReadString(static_cast<std::size_t>(input.Size())) : "";
      input.Close();
      if (!read || (text != batch_naming(one) && text != batch_naming(two))) {
        seen_otherwise = read ? text : "no BL.BAT";
        failed = true;
        return;
      }
      ++reads;
    }
  });
  for (int i = 0; i < 100 && !failed; ++i) {
    // The directory named now loses its probe, so the other one is asked for and written.
    const std::string from = i % 2 == 0 ? one : two;
    const std::string to = i % 2 == 0 ? two : one;
    std::filesystem::rename(test::FsPath(from + "/QUAKE.EXE"), test::FsPath(to + "/QUAKE.EXE"));
    InitScreen(console_);
    terminal_.PushText(to);
    terminal_.PushKeys({13});
    std::string found;
    try {
      found = Find();
    } catch (const IoError& error) {
      ADD_FAILURE() << error.what() << " at rewrite " << i;
    }
    EXPECT_EQ(found, to);
    if (found != to) break;
  }
  done = true;
  reader.join();
  EXPECT_EQ(seen_otherwise, "");
  EXPECT_GT(reads, 0);
  EXPECT_FALSE(test::PathExists(dir_ / "BL.BAK"));
}

}  // namespace
}  // namespace bldosrt
