// The sample that `make demo` runs, made and run as a new user would: make_sample with a
// relative directory, then the program started from inside it.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/package_builder.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"
#include "support/wad_reader.h"

namespace bldosrt::test {
namespace {

std::string MakeSampleBinary() {
  return (std::filesystem::path(BLDOSRT_BINARY).parent_path() / "make_sample").string();
}

TEST(DemoSample, RunsThroughToTheExitLineFromInsideTheSampleDirectory) {
  TempDir dir;
  {
    ScopedChdir chdir(dir.Path());
    ASSERT_EQ(RunProgram({MakeSampleBinary(), "sample"}).exit_code, 0);
  }
  const std::string sample = dir / "sample";
  TerminalRun program(sample, BLDOSRT_BINARY);
  program.Start({"castle"});
  ASSERT_TRUE(program.Session().WaitForText("Enter  GO !")) << program.Session().CaptureText();
  EXPECT_EQ(program.Session().CaptureText().find("Where is Quake ?"), std::string::npos);
  program.Session().SendKeys({"Enter"});
  ASSERT_TRUE(program.WaitForExit()) << program.Session().CaptureText();
  EXPECT_EQ(program.ExitCode(), 0);
  EXPECT_EQ(program.Stderr(), "");
  const std::string batch = ReadText(sample + "/BLDOSRT~.BAT");
  EXPECT_EQ(batch.substr(batch.rfind("BL.BAT")), "BL.BAT /b castle /q +map castle\r\n");
  const std::string work = sample + "/quake/BrlkExec";
  EXPECT_NE(ReadText(work + "/maps/castle.map").find("\"wad\" \"gfx/Brimlock.wad\""), std::string::npos);
  EXPECT_EQ(ReadWad(ReadFile(work + "/gfx/Brimlock.wad")).lumps.size(), 1u);
  EXPECT_TRUE(PathExists(work + "/castle.TXT"));
  EXPECT_TRUE(PathExists(work + "/castle/readme.txt"));
}

}  // namespace
}  // namespace bldosrt::test
