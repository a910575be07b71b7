// Names beyond ASCII as a player on Linux meets them in a UTF-8 terminal: a package named with an
// accent on the command line, and a Quake directory with one typed at the prompt.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "e2e/e2e_fixture.h"

namespace bldosrt::test {
namespace {

TEST_F(EndToEnd, APackageNamedWithAnAccentIsOpenedAndAnnouncedWithItsGlyph) {
  PackageBuilder().Add("castle", EntryType::kMap, MapHead("castle")).WriteTo(installation_.At("château.blx"));
  StartProgram({"château"});
  ASSERT_TRUE(Tmux().WaitForText("Everything went O.K.")) << Tmux().CaptureText();
  EXPECT_EQ(Tmux().Capture().RowText(3, 2, 27), " Processing château.blx...");
  Tmux().SendKeys({"Enter"});
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  EXPECT_EQ(Program().ExitCode(), 0);
  EXPECT_EQ(installation_.ExitBatch(),
            std::string(Installation::kExitBatchStart) + "BL.BAT /b castle /q +map castle\r\n");
}

TEST_F(EndToEnd, AQuakeDirectoryWithAnAccentTypedAtThePromptIsFoundAgainByTheNextRun) {
  const std::string quake = installation_.At("quaké");
  MakeDirs(quake + "/id1");
  WriteFile(quake + "/quake", "#!/bin/sh\n");
  chmod((quake + "/quake").c_str(), 0755);
  installation_.WriteBatch(installation_.At("nowhere"));
  installation_.WriteCastle();
  StartProgram({"castle"});
  ASSERT_TRUE(Tmux().WaitForText("Enter directory :")) << Tmux().CaptureText();
  Tmux().SendText(quake);
  Tmux().SendKeys({"Enter"});
  ASSERT_TRUE(Tmux().WaitForText("Everything went O.K.")) << Tmux().CaptureText();
  Tmux().SendKeys({"Enter"});
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  EXPECT_EQ(Program().ExitCode(), 0);
  // Written back in UTF-8, the players' own form, as a shell or an editor reads it.
  EXPECT_EQ(ReadText(installation_.At("BL.BAT")),
            "@echo off\r\nset QUAKE=" + quake + "\r\nset TOOLDIR=" + installation_.At("tools") + "\r\n");
  EXPECT_TRUE(PathExists(quake + "/BrlkExec/maps/castle.map"));

  StartProgram({"castle"});
  ASSERT_TRUE(Tmux().WaitForText("Everything went O.K.")) << Tmux().CaptureText();
  EXPECT_EQ(Tmux().CaptureText().find("Where is Quake ?"), std::string::npos) << Tmux().CaptureText();
  Tmux().SendKeys({"Enter"});
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  EXPECT_EQ(Program().ExitCode(), 0);
}

}  // namespace
}  // namespace bldosrt::test
