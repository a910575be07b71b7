// A full disk as the player meets it: the real program in a terminal, its files on a small disk.
// The write that does not fit ends the run at once with its one-line report on stderr and exit
// code 2, appends no exit line, leaves no part of the file under its name, and gives the terminal
// back; a run never says "O.K." over a file cut short.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "e2e/e2e_fixture.h"
#include "e2e/output_kinds.h"
#include "support/bsp_builder.h"
#include "support/fault_sandbox.h"
#include "support/map_builder.h"

namespace bldosrt::test {
namespace {

constexpr std::uint64_t kPage = 4096;  // what a file takes of a small disk, at the least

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

// A Quake directory on a disk that takes no files: the run says so before it unpacks anything,
// naming the working directory as the system writes paths.
TEST_F(EndToEnd, AQuakeDirectoryThatCannotBeWrittenIsSaidAtOnce) {
  if (!OwnMountNamespace()) GTEST_SKIP() << "this system gives no mount namespace for a read-only disk";
  installation_.WriteCastle();
  MakeReadOnlyInPlace(installation_.Quake());

  StartProgram({"castle"});
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  // The mount is this test process's own and goes with it should a check fail.
  Unmount(installation_.Quake());
  EXPECT_EQ(Program().ExitCode(), 2);
  EXPECT_EQ(Program().Stderr(),
            "bldosrt: " + installation_.Quake() + "/BrlkExec cannot be written: Read-only file system\n");
  EXPECT_EQ(installation_.ExitBatch(), Installation::kExitBatchStart);
  EXPECT_FALSE(PathExists(installation_.Quake() + "/BrlkExec"));
  ExpectTerminalGivenBack();
}

// The whole installation on a disk of its own, the run's files included: its inputs are written
// first, then the disk is filled up to the room given for what the run writes.
class FullDiskForEveryOutput : public ::testing::TestWithParam<OutputKind> {
 protected:
  void SetUp() override {
    if (!OwnMountNamespace()) GTEST_SKIP() << "this system gives no mount namespace for a small disk";
    MountSmallDisk(Disk(), 64 << 20);
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) Unmount(Disk());
  }
  std::string Disk() const { return dir_ / "disk"; }

  // A run of big.blx in a fresh copy of the installation, with `room` bytes free for its files.
  RunOutcome Run(std::uint64_t room) {
    std::filesystem::remove(Disk() + "/filler");
    std::filesystem::remove_all(Disk() + "/quake/BrlkExec");
    WriteInstallation(Disk(), GetParam());
    FillDisk(Disk() + "/filler", room);
    TerminalRun run(Disk(), BLDOSRT_BINARY);
    run.Start({"big"});
    return RunToItsEnd(run, Disk(), "filler");
  }

  TempDir dir_;
  bool mounted_ = false;
};

// The room a file takes on the disk.
std::uint64_t Pages(std::size_t size) { return (size + kPage - 1) / kPage * kPage; }

// Room from none to plenty, and just below what the files of the whole run take together, so
// that the last of them in its turn is the one that does not fit.
std::vector<std::uint64_t> RoomsFor(const RunOutcome& whole, const std::map<std::string, std::string>& before) {
  std::set<std::uint64_t> rooms;
  rooms.insert(0);
  for (std::uint64_t room = kPage; room <= (4u << 20); room *= 2) rooms.insert(room);
  std::uint64_t written = 0;
  for (const auto& [name, content] : whole.files) {
    const auto old = before.find(name);
    written += Pages(content.size()) - (old == before.end() ? 0 : Pages(old->second.size()));
  }
  for (std::uint64_t less = 1; less <= 2 && written >= less * kPage; ++less) rooms.insert(written - less * kPage);
  return {rooms.begin(), rooms.end()};
}

TEST_P(FullDiskForEveryOutput, NoFileCutShortPassesAsSuccess) {
  WriteInstallation(Disk(), GetParam());
  const std::map<std::string, std::string> before = FilesBelow(Disk());
  const RunOutcome whole = Run(32 << 20);
  ASSERT_EQ(whole.exit_code, 0) << whole.stderr_text;
  ASSERT_NE(whole.files.at("BLDOSRT~.BAT"), before.at("BLDOSRT~.BAT")) << "the whole run appends its exit line";

  std::vector<std::string> reports;
  const std::vector<std::uint64_t> rooms = RoomsFor(whole, before);
  for (const std::uint64_t room : rooms) {
    const RunOutcome full = Run(room);
    EXPECT_EQ(BrokenRule(full, whole, before), "") << "with " << room << " bytes of room";
    if (room == rooms.back()) {
      EXPECT_EQ(full.exit_code, 0) << "with room for every file: " << full.stderr_text;
    }
    if (full.exit_code == 2) reports.push_back(full.stderr_text);
  }
  const bool own_file_failed = std::any_of(reports.begin(), reports.end(), [](const std::string& report) {
    return report.find(GetParam().reported_file) != std::string::npos &&
           report.ends_with(": No space left on device\n");
  });
  EXPECT_TRUE(own_file_failed) << "no room failed the write of " << GetParam().reported_file;
}

INSTANTIATE_TEST_SUITE_P(EveryOutput, FullDiskForEveryOutput, ::testing::ValuesIn(AllOutputKinds()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bldosrt::test
