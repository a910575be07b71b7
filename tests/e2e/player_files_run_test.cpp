// What a player keeps between two runs of the real program: the saved game and the configuration
// that the engine wrote into the working directory, and the keys chosen in the key-binding editor.
// And a package named twice on the command line, or linking itself, is unpacked once.
#include <gtest/gtest.h>

#include "e2e/e2e_fixture.h"
#include "support/progs_builder.h"

namespace bldosrt::test {
namespace {

constexpr const char* kPatch =
    "void() Flash = { };\r\n"
    "BIND \"f\", \"Flashlight\", Flash;\r\n"
    "BIND \"MOUSE2\", \"Jump\", \"+jump\";\r\n";

class PlayerFilesRun : public EndToEnd {
 protected:
  void SetUp() override {
    WriteFile(installation_.Quake() + "/id1/progs.dat", QuakeLikeBase().Build());
    PackageBuilder()
        .Add("castle", EntryType::kMap, MapHead("castle"))
        .Add("keys.qc", EntryType::kQuakeCPatch, ToBytes(kPatch))
        .Add("self", EntryType::kFileLink, FileLinkData("./castle"))
        .WriteTo(installation_.At("castle.blx"));
  }
  std::string Work() const { return installation_.Quake() + "/BrlkExec"; }

  // Starts a run of castle and waits for the key-binding editor.
  void StartToEditor(const std::vector<std::string>& arguments) {
    StartProgram(arguments);
    ASSERT_TRUE(Tmux().WaitForText("Everything went O.K.")) << Tmux().CaptureText();
    Tmux().SendKeys({"Enter"});
    ASSERT_TRUE(Tmux().WaitForText("Key binding")) << Tmux().CaptureText();
  }
  void LaunchFromDone() {
    Tmux().SendKeys({"End", "Enter"});
    ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
    EXPECT_EQ(Program().ExitCode(), 0);
  }
  bool FlashlightShows(const std::string& key_field) {
    return Tmux().WaitUntil([&] { return Tmux().Capture().RowText(7, 4, 27) == key_field + "   Flashlight"; });
  }
  // A run of castle in which the player binds Flashlight to g instead of the package's f, then
  // launches the engine.
  void RunBindingFlashlightToG() {
    ASSERT_NO_FATAL_FAILURE(StartToEditor({"castle"}));
    ASSERT_TRUE(FlashlightShows("          f")) << Tmux().CaptureText();
    Tmux().SendKeys({"Up", "Up", "Enter"});
    ASSERT_TRUE(Tmux().WaitForText("Press the new key")) << Tmux().CaptureText();
    Tmux().SendKeys({"g"});
    ASSERT_TRUE(FlashlightShows("          g")) << Tmux().CaptureText();
    LaunchFromDone();
  }
};

TEST_F(PlayerFilesRun, TheEnginesSaveAndConfigAndThePlayersKeysOutliveTheNextRun) {
  ASSERT_NO_FATAL_FAILURE(RunBindingFlashlightToG());
  EXPECT_TRUE(PathExists(installation_.At("BLDOSRT.KEY")));

  // The engine, started on BrlkExec: a saved game and its configuration written on quitting.
  WriteFile(Work() + "/s0.sav", "5\n\"castle\"\n");
  WriteFile(Work() + "/config.cfg", "bind \"g\" \"impulse 100\"\nvid_fullscreen \"0\"\n");
  WriteFile(Work() + "/maps/old.map", "left by the last run");

  StartToEditor({"castle"});
  EXPECT_EQ(ReadText(Work() + "/s0.sav"), "5\n\"castle\"\n");
  EXPECT_EQ(ReadText(Work() + "/config.cfg"), "bind \"g\" \"impulse 100\"\nvid_fullscreen \"0\"\n");
  EXPECT_FALSE(PathExists(Work() + "/maps/old.map"));
  EXPECT_TRUE(PathExists(Work() + "/maps/castle.map"));
  // The table starts from the key chosen at the last launch.
  EXPECT_TRUE(FlashlightShows("          g")) << Tmux().CaptureText();
  EXPECT_EQ(Tmux().Capture().RowText(8, 4, 21), "     MOUSE2   Jump");
  LaunchFromDone();
  EXPECT_EQ(ReadText(Work() + "/BrlkExec.cfg"), "bind           g \"impulse 100\"\r\nbind      MOUSE2 \"+jump\"\r\n");
}

TEST_F(PlayerFilesRun, APackageNamedTwiceAndLinkingItselfIsUnpackedOnce) {
  StartProgram({"castle", "./castle"});
  ASSERT_TRUE(Tmux().WaitForText("Everything went O.K.")) << Tmux().CaptureText();
  const std::string screen = Tmux().CaptureText();
  EXPECT_NE(screen.find("Processing ./castle.blx..."), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Processing linked"), std::string::npos) << screen;
  Tmux().SendKeys({"Enter"});
  ASSERT_TRUE(Tmux().WaitForText("Key binding")) << Tmux().CaptureText();
  LaunchFromDone();
  EXPECT_EQ(installation_.ExitBatch(),
            std::string(Installation::kExitBatchStart) + "BL.BAT /b castle /q +map castle\r\n");
}

// The keys are the package's own however the command line spells it: a package named twice is
// read once, and its keys are those it has when named once.
TEST_F(PlayerFilesRun, TheKeysChosenForAPackageHoldForEverySpellingOfIt) {
  ASSERT_NO_FATAL_FAILURE(RunBindingFlashlightToG());
  const std::string kept = ReadText(installation_.At("BLDOSRT.KEY"));

  for (const std::vector<std::string>& spelling : std::vector<std::vector<std::string>>{
           {"castle", "./castle"}, {"./castle", "castle.blx"}, {"castle", "castle", "castle"}}) {
    SCOPED_TRACE(spelling[0] + " " + spelling[1]);
    StartToEditor(spelling);
    EXPECT_TRUE(FlashlightShows("          g")) << Tmux().CaptureText();
    LaunchFromDone();
    EXPECT_EQ(ReadText(installation_.At("BLDOSRT.KEY")), kept);
  }
}

}  // namespace
}  // namespace bldosrt::test
