// A file-size limit (ulimit -f) as the player meets it: the real program in a terminal, started by
// a shell that limits the size of the files it writes. The write past the limit fails as a write
// to a full disk does: the run ends at once with its one-line report on stderr and exit code 2,
// appends no exit line, leaves no part of the file under its name, and gives the terminal back,
// instead of dying of the limit's signal or saying "O.K." over a file cut short.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "e2e/e2e_fixture.h"
#include "e2e/output_kinds.h"
#include "support/fault_sandbox.h"

namespace bldosrt::test {
namespace {

constexpr std::int64_t kShellBlock = 512;  // the blocks of the shell's ulimit -f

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

class FileSizeLimit : public ::testing::TestWithParam<OutputKind> {
 protected:
  // A run of big.blx in a fresh copy of the installation, under a limit of `blocks` when given.
  RunOutcome Run(std::int64_t blocks = 0) {
    std::filesystem::remove_all(dir_ / "quake/BrlkExec");
    WriteInstallation(dir_.Path(), GetParam());
    TerminalRun run(dir_.Path(), "/bin/sh");
    const std::string limit = blocks > 0 ? "ulimit -f " + std::to_string(blocks) + " && " : "";
    run.Start({"-c", limit + "exec \"$0\" \"$@\"", BLDOSRT_BINARY, "big"});
    return RunToItsEnd(run, dir_.Path());
  }

  TempDir dir_;
};

// Limits from a block to above the largest file, and just below the size of each file that the
// whole run writes, so that each one in its turn is the first to pass the limit.
std::vector<std::int64_t> LimitsFor(const RunOutcome& whole) {
  std::set<std::int64_t> limits;
  for (std::int64_t blocks = 1; blocks <= 8192; blocks *= 2) limits.insert(blocks);
  for (const auto& [name, content] : whole.files) {
    const auto size = static_cast<std::int64_t>(content.size());
    if (size > kShellBlock) limits.insert((size - 1) / kShellBlock);
  }
  return {limits.begin(), limits.end()};
}

TEST_P(FileSizeLimit, NoFileCutShortPassesAsSuccess) {
  WriteInstallation(dir_.Path(), GetParam());
  const std::map<std::string, std::string> before = FilesBelow(dir_.Path());
  const RunOutcome whole = Run();
  ASSERT_EQ(whole.exit_code, 0) << whole.stderr_text;
  ASSERT_NE(whole.files.count("BLDOSRT~.BAT"), 0u);
  ASSERT_NE(whole.files.at("BLDOSRT~.BAT"), before.at("BLDOSRT~.BAT")) << "the whole run appends its exit line";

  std::vector<std::string> reports;
  const std::vector<std::int64_t> limits = LimitsFor(whole);
  for (const std::int64_t blocks : limits) {
    const RunOutcome limited = Run(blocks);
    EXPECT_EQ(BrokenRule(limited, whole, before), "") << "under a limit of " << blocks << " blocks";
    if (blocks == limits.back()) {
      EXPECT_EQ(limited.exit_code, 0) << "above every file: " << limited.stderr_text;
    }
    if (limited.exit_code == 2) reports.push_back(limited.stderr_text);
  }
  const bool own_file_failed = std::any_of(reports.begin(), reports.end(), [](const std::string& report) {
    return report.find(GetParam().reported_file) != std::string::npos && report.ends_with(": File too large\n");
  });
  EXPECT_TRUE(own_file_failed) << "no limit failed the write of " << GetParam().reported_file;
}

INSTANTIATE_TEST_SUITE_P(EveryOutput, FileSizeLimit, ::testing::ValuesIn(AllOutputKinds()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bldosrt::test
