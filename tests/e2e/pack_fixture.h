#pragma once

// The packer's round trips: bldosrt-pack makes a package in a player's installation, the real
// bldosrt plays it in tmux, and what the run wrote is compared with what was packed.

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "support/run_program.h"

namespace bldosrt::test {

// Runs bldosrt-pack with the arguments; its output holds what it printed on both streams, so
// that a failure shows the packer's message.
inline ProgramResult RunPacker(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", BLDOSRT_PACK_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProgram(argv);
}

class PackRoundTrip : public EndToEnd {
 protected:
  // Runs bldosrt-pack in the installation's root with the arguments (paths below the root).
  ProgramResult Pack(const std::vector<std::string>& arguments) {
    ScopedChdir chdir(installation_.Root());
    return RunPacker(arguments);
  }
  // Copies a file of tests/fixtures to `name` below the installation's root.
  void CopyFixture(const std::string& fixture, const std::string& name) {
    MakeDirs(std::filesystem::path(installation_.At(name)).parent_path().string());
    std::filesystem::copy_file(std::string(BLDOSRT_FIXTURES) + "/" + fixture, installation_.At(name),
                               std::filesystem::copy_options::overwrite_existing);
  }
  // Plays the package through to its end as a player does: Enter at "GO !", and Enter on the
  // key bindings' "  Done" when the package asks for keys.
  void Play(const std::string& package, bool with_bindings = false) {
    StartProgram({package});
    ASSERT_TRUE(Tmux().WaitForText("Enter  GO !")) << Tmux().CaptureText();
    ASSERT_NE(Tmux().CaptureText().find("Everything went O.K."), std::string::npos) << Tmux().CaptureText();
    Tmux().SendKeys({"Enter"});
    if (with_bindings) {
      ASSERT_TRUE(Tmux().WaitForText("Enter  Launch Quake")) << Tmux().CaptureText();
      Tmux().SendKeys({"Enter"});
    }
    ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
    EXPECT_EQ(Program().ExitCode(), 0);
    EXPECT_EQ(Program().Stderr(), "");
  }
  std::string Work(const std::string& name) const { return installation_.Quake() + "/BrlkExec/" + name; }
};

}  // namespace bldosrt::test
