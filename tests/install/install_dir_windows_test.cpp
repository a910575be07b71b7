// BL.BAT as cmd.exe reads it: a setting edited by hand in the plain form is read as cmd.exe sets
// it, and the settings are in the console's code page, which a typed answer must fit.
#include <gtest/gtest.h>

#include "install/install_dir.h"
#include "platform/batch_setting.h"
#include "platform/dos_files.h"
#include "platform/memory_terminal.h"
#include "support/host_system.h"
#include "support/log_text.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace bldosrt {
namespace {

using test::ReadText;
using test::WriteFile;

class CmdBatchSettings : public ::testing::Test {
 protected:
  CmdBatchSettings() : chdir_(dir_.Path()), crt_(terminal_), console_(crt_) { InitScreen(console_); }

  // Makes the folder with its probe.
  void MakeQuake(const std::string& folder) {
    test::MakeDirs(dir_ / folder);
    WriteFile(dir_ / (folder + "/QUAKE.EXE"), "");
  }

  test::TempDir dir_;
  test::ScopedChdir chdir_;
  MemoryTerminal terminal_;
  Crt crt_;
  Console console_;
};

TEST_F(CmdBatchSettings, APlainSettingIsReadAsCmdSetsIt) {
  struct Case {
    const char* line;    // after "set QUAKE=" and the test's directory
    const char* folder;  // what cmd.exe sets, below the test's directory
  } cases[] = {
      {"\\q%%x", "q%x"},
      {"\\q%x", "qx"},
      {"\\q^&x", "q&x"},
      {"\\quake&echo INJECTED", "quake"},
      {"\\quake|more", "quake"},
      {"\\quake>nul", "quake"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MakeQuake(c.folder);
    WriteFile(dir_ / "BL.BAT", "set QUAKE=" + dir_.Path() + c.line + "\r\n");
    InitScreen(console_);
    EXPECT_EQ(HostPath(FindInstallDir(console_, kQuakeCheck)), dir_.Path() + "\\" + c.folder);
    EXPECT_EQ(test::LogText(console_), "");
  }
}

// The answer is written in the console's code page, in which cmd.exe reads it: é is a character
// of every OEM code page of Latin letters, the snowman of none; a name that the code page lacks
// (here the home directory behind "~") is refused and asked for again.
TEST_F(CmdBatchSettings, TheAnswerIsWrittenInTheConsolesCodePageOrRefused) {
  MakeQuake("quak\xC3\xA9");
  MakeQuake("snow\xE2\x98\x83");
  test::SetEnvironment("HOME", dir_ / "snow\xE2\x98\x83");
  WriteFile(dir_ / "BL.BAT", "@echo off\r\nset QUAKE=" + (dir_ / "nowhere") + "\r\n");
  terminal_.PushText("~");
  terminal_.PushKeys({13});
  terminal_.PushText(dir_ / "quak\x82");  // typed in code page 437
  terminal_.PushKeys({13});
  const std::string found = FindInstallDir(console_, kQuakeCheck);
  test::UnsetEnvironment("HOME");
  EXPECT_EQ(HostPath(found), dir_ / "quak\xC3\xA9");
  EXPECT_NE(test::LogText(console_).find("\nWrong input. Not in " + BatchCodePage() + " : " + (dir_ / "snow?") + "\n"),
            std::string::npos)
      << test::LogText(console_);
  const std::string batch = ReadText(dir_ / "BL.BAT");
  const std::string written = "set \"QUAKE=" + (dir_ / "quak");
  ASSERT_NE(batch.find(written), std::string::npos) << batch;
  // One byte for é, as the OEM code pages have it, and no UTF-8.
  EXPECT_EQ(batch.substr(batch.find(written) + written.size()), "\x82\"\r\n");
}

}  // namespace
}  // namespace bldosrt
