// The screen while a large package is unpacked: the player sees the log grow under
// " Working, please wait..." until the run reaches "GO !".
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/e2e_fixture.h"
#include "e2e/held_program.h"
#include "support/large_package.h"

namespace bldosrt::test {
namespace {

// What one look at the pane tells: the highest map number in the log window (-1 for none) and
// whether the run still works.
struct Look {
  int last_map = -1;
  bool working = false;
  bool at_go = false;
};

// Steps of the held run before the test gives up on it: far more than a run of the package makes.
constexpr int kMaxSteps = 100000;

Look LookAt(const std::string& text) {
  Look look;
  look.working = text.find(" Working, please wait...") != std::string::npos;
  look.at_go = text.find("Enter  GO !") != std::string::npos;
  for (std::size_t at = text.find("lmap"); at != std::string::npos; at = text.find("lmap", at + 4)) {
    look.last_map = std::max(look.last_map, std::stoi("0" + text.substr(at + 4, 4)));
  }
  return look;
}

// The run is held between its calls (see held_program.h), so the screens it draws while it works
// reach the pane one at a time on a machine of any speed.
TEST_F(EndToEnd, TheLogGrowsOnTheScreenWhileALargePackageIsUnpacked) {
  constexpr int kMaps = 10;
  WriteLargePackage(installation_.At("large.blx"), LargePackage{kMaps, 200});
  run_ = std::make_unique<TerminalRun>(installation_.Root(), HeldProgram::Shell());
  run_->Start(HeldProgram::ShellArguments(BLDOSRT_BINARY, {"large"}));
  HeldProgram held;
  ASSERT_TRUE(held.TakeHold(Program()))
      << "the run could not be traced (a kernel.yama.ptrace_scope above 0 forbids it to a user)\n"
      << Tmux().CaptureText();
  std::vector<int> seen_while_working;  // the last map on view, each time it changed
  std::string text;
  bool at_go = false;
  for (int step = 0; step < kMaxSteps && !at_go; ++step) {
    text = Tmux().CaptureText();
    const Look look = LookAt(text);
    if (look.working && look.last_map >= 0 &&
        (seen_while_working.empty() || seen_while_working.back() != look.last_map)) {
      seen_while_working.push_back(look.last_map);
    }
    at_go = look.at_go;
    if (!at_go && !held.Step(Program(), [&] { return LookAt(Tmux().CaptureText()).at_go; })) break;
  }
  held.Release();
  ASSERT_TRUE(Tmux().WaitForText("Enter  GO !")) << Tmux().CaptureText();
  EXPECT_GE(seen_while_working.size(), 3u) << "the log was not seen growing while the run worked";
  EXPECT_TRUE(std::is_sorted(seen_while_working.begin(), seen_while_working.end()));
  ASSERT_FALSE(seen_while_working.empty());
  EXPECT_LT(seen_while_working.front(), kMaps - 1);

  Tmux().SendKeys({"Enter"});
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  EXPECT_EQ(Program().ExitCode(), 0);
  EXPECT_EQ(Program().Stderr(), "");
  const std::string batch = installation_.ExitBatch();
  EXPECT_EQ(batch.substr(batch.size() - 19), " /q +map lmap0000\r\n");
}

}  // namespace
}  // namespace bldosrt::test
