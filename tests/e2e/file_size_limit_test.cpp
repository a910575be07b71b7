// A file-size limit (ulimit -f) as the player meets it: the real program in a terminal, started by
// a shell that limits the size of the files it writes below the texture WAD's. The write past the
// limit fails as a write to a full disk does: the run ends at once with its one-line report on
// stderr and exit code 2, appends no exit line, leaves no part of the WAD, and gives the terminal
// back, instead of dying of the limit's signal.
#include <gtest/gtest.h>

#include "e2e/e2e_fixture.h"
#include "support/fault_sandbox.h"

namespace bldosrt::test {
namespace {

TEST_F(EndToEnd, AWadPastTheFileSizeLimitEndsTheRunWithItsReportAndNoExitLine) {
  installation_.WriteCastleWithLargeTexture();

  // 64 blocks: 32 KB in the shell's blocks of 512 bytes (64 KB where they are of 1,024).
  run_ = std::make_unique<TerminalRun>(installation_.Root(), "/bin/sh");
  run_->Start({"-c", "ulimit -f 64 && exec \"$0\" \"$@\"", BLDOSRT_BINARY, "castle"});
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  EXPECT_EQ(Program().ExitCode(), 2);
  EXPECT_EQ(Program().Stderr(),
            "bldosrt: writing " + installation_.Quake() + "/BrlkExec/gfx/Brimlock.wad: File too large\n");
  EXPECT_EQ(installation_.ExitBatch(), Installation::kExitBatchStart);
  ExpectTerminalGivenBack();
  EXPECT_EQ(TreeWithSizes(installation_.Quake() + "/BrlkExec"), "gfx/\nmaps/\nmaps/castle.map 365\n");
}

}  // namespace
}  // namespace bldosrt::test
