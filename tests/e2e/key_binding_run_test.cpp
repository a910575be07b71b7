// A level whose patch binds keys, played as a player plays it: the patch is compiled onto Quake's
// program, Enter opens the key-binding editor, a key is pressed for a binding, and Enter on
// "  Done" writes BrlkExec.cfg and the exit line.
#include <gtest/gtest.h>
#include <signal.h>

#include "e2e/e2e_fixture.h"
#include "support/progs_builder.h"

namespace bldosrt::test {
namespace {

constexpr int kYellow = 11, kBrown = 3;

constexpr const char* kPatch =
    "void() Flash = { };\r\n"
    "BIND \"f\", \"Flashlight\", Flash;\r\n"
    "BIND \"MOUSE2\", \"Jump\", \"+jump\";\r\n"
    "AUTOEXEC \"echo ready\";\r\n";

void WriteLevel(const Installation& installation) {
  WriteFile(installation.Quake() + "/id1/progs.dat", QuakeLikeBase().Build());
  PackageBuilder()
      .Add("castle", EntryType::kMap, MapHead("castle"))
      .Add("keys.qc", EntryType::kQuakeCPatch, ToBytes(kPatch))
      .WriteTo(installation.At("castle.blx"));
}

TEST_F(EndToEnd, APlayerGivesABindingAnotherKeyAndLaunches) {
  WriteLevel(installation_);
  const TextScreen table = BufferScreen(installation_, {"castle"}, {13});
  StartProgram({"castle"});
  ASSERT_TRUE(Tmux().WaitForText("Everything went O.K. Press Enter to launch Quake.")) << Tmux().CaptureText();
  EXPECT_TRUE(Tmux().WaitForText(" Compiling...")) << Tmux().CaptureText();

  Tmux().SendKeys({"Enter"});
  EXPECT_EQ(WaitForScreen(table), "");
  const PaneCapture shown = Tmux().Capture();
  EXPECT_EQ(shown.RowText(3, 2, 13), " Key binding");
  // A blank, the mark position, the key right-aligned in 11 columns, three blanks, the action.
  EXPECT_EQ(shown.RowText(7, 2, 27), "            f   Flashlight");
  EXPECT_EQ(shown.RowText(8, 2, 21), "       MOUSE2   Jump");
  EXPECT_EQ(shown.RowText(10, 2, 8), " ► Done");

  // Up twice to the first binding, Enter opens the box, and the key pressed becomes the binding's.
  Tmux().SendKeys({"Up", "Up", "Enter"});
  ASSERT_TRUE(Tmux().WaitForText("Press the new key")) << Tmux().CaptureText();
  const PaneCapture box = Tmux().Capture();
  EXPECT_EQ(box.RowText(13, 26, 53), "│     Press the new key    │");
  EXPECT_EQ(box.At(30, 13).foreground, kYellow);
  EXPECT_EQ(box.At(30, 13).background, kBrown);
  Tmux().SendKeys({"g"});
  ASSERT_TRUE(Tmux().WaitUntil([&] { return Tmux().Capture().RowText(7, 2, 27) == " ►          g   Flashlight"; }))
      << Tmux().CaptureText();

  Tmux().SendKeys({"End", "Enter"});
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  EXPECT_EQ(Program().ExitCode(), 0);
  EXPECT_EQ(installation_.ExitBatch(),
            std::string(Installation::kExitBatchStart) + "BL.BAT /b castle /q +map castle\r\n");
  EXPECT_EQ(ReadText(installation_.Quake() + "/BrlkExec/BrlkExec.cfg"),
            "bind           g \"impulse 100\"\r\n"
            "bind      MOUSE2 \"+jump\"\r\n"
            "echo ready\r\n");
  const ProgsFile progs = ReadProgs(ReadFile(installation_.Quake() + "/BrlkExec/progs.dat"));
  EXPECT_TRUE(progs.FindDef("inherited_W_WeaponFrame"));
  EXPECT_TRUE(progs.FindDef("Flash"));
  ExpectTerminalGivenBack();
}

// Ctrl is Quake's usual fire key. In the "Press the new key" box every key is a key: Ctrl+C, Ctrl+S,
// Ctrl+Z, Ctrl+\ and Ctrl+V bind Ctrl as Ctrl+A does, instead of ending the run, freezing the
// screen, stopping the program or waiting for the next key. Flow control stays off for the whole
// run, and outside the box Ctrl+C still ends the run with the terminal given back.
TEST_F(EndToEnd, InTheBoxEveryControlKeyBindsCtrlAndElsewhereCtrlCStillEndsTheRun) {
  WriteLevel(installation_);
  StartProgram({"castle"});
  ASSERT_TRUE(Tmux().WaitForText("Everything went O.K.")) << Tmux().CaptureText();
  Tmux().SendKeys({"Enter"});
  ASSERT_TRUE(Tmux().WaitForText("Key binding")) << Tmux().CaptureText();
  Tmux().SendKeys({"Up", "Up"});
  const auto bound = [&](const std::string& key_field) {
    return Tmux().WaitUntil([&] { return Tmux().Capture().RowText(7, 2, 27) == " ►" + key_field + "   Flashlight"; });
  };
  for (const char* key : {"C-a", "C-c", "C-s", "C-z", "C-\\", "C-v", "C-q"}) {
    SCOPED_TRACE(key);
    // The key goes to "g" first, so that each control key shows its own change.
    Tmux().SendKeys({"Enter"});
    ASSERT_TRUE(Tmux().WaitForText("Press the new key")) << Tmux().CaptureText();
    Tmux().SendKeys({"g"});
    ASSERT_TRUE(bound("          g")) << Tmux().CaptureText();
    Tmux().SendKeys({"Enter"});
    ASSERT_TRUE(Tmux().WaitForText("Press the new key")) << Tmux().CaptureText();
    Tmux().SendKeys({key});
    ASSERT_TRUE(bound("       Ctrl")) << Tmux().CaptureText();
  }
  EXPECT_FALSE(Program().Exited());
  // Ctrl+S in the editor itself is a key that does nothing: the screen goes on following the keys.
  Tmux().SendKeys({"C-s", "Down"});
  ASSERT_TRUE(Tmux().WaitUntil([&] { return Tmux().Capture().RowText(8, 2, 3) == " ►"; })) << Tmux().CaptureText();

  Tmux().SendKeys({"C-c"});
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  EXPECT_EQ(Program().ExitCode(), 128 + SIGINT);
  EXPECT_EQ(installation_.ExitBatch(), Installation::kExitBatchStart);
  EXPECT_FALSE(PathExists(installation_.Quake() + "/BrlkExec/BrlkExec.cfg"));
  ExpectTerminalGivenBack();
}

TEST_F(EndToEnd, EscInTheKeyBindingEditorStopsWithoutWritingTheConfiguration) {
  WriteLevel(installation_);
  StartProgram({"castle"});
  ASSERT_TRUE(Tmux().WaitForText("Everything went O.K.")) << Tmux().CaptureText();
  Tmux().SendKeys({"Enter"});
  ASSERT_TRUE(Tmux().WaitForText("Key binding")) << Tmux().CaptureText();
  Tmux().SendKeys({"Escape"});
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  EXPECT_EQ(installation_.ExitBatch(), std::string(Installation::kExitBatchStart) + "BL.BAT /stop\r\n");
  EXPECT_FALSE(PathExists(installation_.Quake() + "/BrlkExec/BrlkExec.cfg"));
}

}  // namespace
}  // namespace bldosrt::test
