// Two runs at once, as a player who starts bl a second time meets them: while the first waits at
// "GO !", a second run in the same Quake directory (from the same directory, or from another one
// whose BL.BAT names the same Quake) ends at once with one line on stderr and exit code 2,
// touching nothing; the first then goes on with its files whole. A run that was killed leaves no
// lock behind.
#include <gtest/gtest.h>
#include <signal.h>

#include "e2e/e2e_fixture.h"
#include "support/fault_sandbox.h"

namespace bldosrt::test {
namespace {

class TwoRuns : public EndToEnd {
 protected:
  void SetUp() override {
    installation_.WriteCastle();
    StartProgram({"castle"});
    ASSERT_TRUE(Tmux().WaitForText("Everything went O.K.")) << Tmux().CaptureText();
    work_before_ = TreeWithSizes(installation_.Quake() + "/BrlkExec");
  }

  // Runs the program a second time, in `directory`, to its end.
  std::unique_ptr<TerminalRun> SecondRun(const std::string& directory) {
    auto second = std::make_unique<TerminalRun>(directory, BLDOSRT_BINARY);
    second->Start({"castle"});
    EXPECT_TRUE(second->WaitForExit()) << second->Session().CaptureText();
    return second;
  }

  // The first run goes on to its end as if it had been alone.
  void ExpectFirstRunWhole() {
    EXPECT_EQ(TreeWithSizes(installation_.Quake() + "/BrlkExec"), work_before_);
    Tmux().SendKeys({"Enter"});
    ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
    EXPECT_EQ(Program().ExitCode(), 0);
    EXPECT_EQ(installation_.ExitBatch(),
              std::string(Installation::kExitBatchStart) + "BL.BAT /b castle /q +map castle\r\n");
    EXPECT_TRUE(PathExists(installation_.Quake() + "/BrlkExec/castle/readme.txt"));
    EXPECT_TRUE(PathExists(installation_.Quake() + "/BrlkExec/maps/castle.map"));
  }

  std::string work_before_;
};

TEST_F(TwoRuns, ASecondRunInTheSameDirectoryEndsAtOnceTouchingNothing) {
  const std::string tree = ListTree(installation_.Root());
  const std::unique_ptr<TerminalRun> second = SecondRun(installation_.Root());
  EXPECT_EQ(second->ExitCode(), 2);
  EXPECT_EQ(second->Stderr(), "bldosrt: the current directory: another run of bldosrt is using it\n");
  EXPECT_EQ(ListTree(installation_.Root()), tree);
  EXPECT_EQ(installation_.ExitBatch(), Installation::kExitBatchStart);
  ExpectFirstRunWhole();
}

TEST_F(TwoRuns, ASecondRunFromAnotherDirectoryOnTheSameQuakeEndsAtOnceTouchingNothing) {
  TempDir other;
  WriteFile(other / "BL.BAT", ReadText(installation_.At("BL.BAT")));
  WriteFile(other / "BLDOSRT.TEX", ReadText(installation_.At("BLDOSRT.TEX")));
  WriteFile(other / "BLDOSRT~.BAT", Installation::kExitBatchStart);
  WriteFile(other / "castle.blx", ReadFile(installation_.At("castle.blx")));
  const std::string tree = ListTree(installation_.Root());
  const std::unique_ptr<TerminalRun> second = SecondRun(other.Path());
  EXPECT_EQ(second->ExitCode(), 2);
  EXPECT_EQ(second->Stderr(), "bldosrt: the working directory " + installation_.Quake() +
                                  "/BrlkExec/: another run of bldosrt is using it\n");
  EXPECT_EQ(ListTree(installation_.Root()), tree);
  EXPECT_EQ(ReadText(other / "BLDOSRT~.BAT"), Installation::kExitBatchStart);
  ExpectFirstRunWhole();
}

TEST_F(TwoRuns, ARunKilledAtGoLeavesNoLockForTheNext) {
  ASSERT_EQ(kill(Program().ProcessId(), SIGKILL), 0);
  ASSERT_TRUE(Program().WaitForExit());
  StartProgram({"castle"});
  ASSERT_TRUE(Tmux().WaitForText("Everything went O.K.")) << Tmux().CaptureText();
  ExpectFirstRunWhole();
}

}  // namespace
}  // namespace bldosrt::test
