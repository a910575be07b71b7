// A full disk as the player meets it: the real program in a terminal, its working directory on a
// small disk that the texture WAD does not fit. The run ends at once with its one-line report on
// stderr and exit code 2, appends no exit line, and gives the terminal back.
#include <gtest/gtest.h>

#include "e2e/e2e_fixture.h"
#include "support/bsp_builder.h"
#include "support/fault_sandbox.h"
#include "support/map_builder.h"

namespace bldosrt::test {
namespace {

class FullDisk : public EndToEnd {
 protected:
  void TearDown() override {
    if (mounted_) Unmount(installation_.Quake() + "/BrlkExec");
  }
  bool mounted_ = false;
};

TEST_F(FullDisk, AWadThatDoesNotFitEndsTheRunWithItsReportAndNoExitLine) {
  // This test process (and the terminal it starts) sees the small disk; nothing else does.
  if (!OwnMountNamespace()) GTEST_SKIP() << "this system gives no mount namespace for a small disk";
  installation_.WriteCastleWithLargeTexture();
  MountSmallDisk(installation_.Quake() + "/BrlkExec", 64 * 1024);
  mounted_ = true;

  StartProgram({"castle"});
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  EXPECT_EQ(Program().ExitCode(), 2);
  EXPECT_EQ(Program().Stderr(), "bldosrt: writing " + installation_.Quake() +
                                    "/BrlkExec/gfx/Brimlock.wad: No space left on device\n");
  EXPECT_EQ(installation_.ExitBatch(), Installation::kExitBatchStart);
  ExpectTerminalGivenBack();
  EXPECT_EQ(TreeWithSizes(installation_.Quake() + "/BrlkExec"),
            "gfx/\nmaps/\nmaps/castle.map 365\n");
}

}  // namespace
}  // namespace bldosrt::test
