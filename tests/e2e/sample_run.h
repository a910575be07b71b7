#pragma once

// The demo sample as the tests make and play it: tools/make_sample's program, and the keys a
// player presses to go through the run-time's screens on it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/tmux_session.h"

namespace bldosrt::test {

inline std::string MakeSampleBinary() {
  return (std::filesystem::path(BLDOSRT_BINARY).parent_path() / "make_sample").string();
}

// Enter at "GO !", then Enter on "  Done" under the table of the sample patch's two keys, and
// the program's end.
inline void PlayThroughSample(TerminalRun& program) {
  ASSERT_TRUE(program.Session().WaitForText("Enter  GO !")) << program.Session().CaptureText();
  program.Session().SendKeys({"Enter"});
  ASSERT_TRUE(program.Session().WaitForText("Enter  Launch Quake")) << program.Session().CaptureText();
  const std::string table = program.Session().CaptureText();
  EXPECT_NE(table.find("║            l   Lantern while held"), std::string::npos) << table;
  EXPECT_NE(table.find("║           F5   Where am I"), std::string::npos) << table;
  program.Session().SendKeys({"Enter"});
  ASSERT_TRUE(program.WaitForExit()) << program.Session().CaptureText();
}

// What the sample's stand-ins print after the run-time, when bl plays castle.
inline constexpr const char* kSampleStandIns =
    "bl: rebuilding castle\n"
    "qbsp (stand-in): would compile castle.map into castle.bsp\n"
    "vis (stand-in): would compute what can be seen from where in castle.bsp\n"
    "light (stand-in): would light castle.bsp\n"
    "quake (stand-in): would start -game BrlkExec +exec BrlkExec.cfg +map castle\n"
    "quake (stand-in): BrlkExec.cfg: bind           l \"+impulse100\"\n"
    "quake (stand-in): BrlkExec.cfg: alias +impulse100 \"impulse 100\"\n"
    "quake (stand-in): BrlkExec.cfg: alias -impulse100 \"impulse 101\"\n"
    "quake (stand-in): BrlkExec.cfg: bind          F5 \"impulse 102\"\n";

}  // namespace bldosrt::test
