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
  // The package's own stone and a floor of Quake's textures, found through the sample's list.
  const WadFile wad = ReadWad(ReadFile(work + "/gfx/Brimlock.wad"));
  ASSERT_EQ(wad.lumps.size(), 2u);
  EXPECT_EQ(wad.lumps[0].Name(), "ground1_6");
  EXPECT_EQ(wad.lumps[1].Name(), "stone1");
  EXPECT_TRUE(PathExists(work + "/castle.TXT"));
  EXPECT_TRUE(PathExists(work + "/castle/readme.txt"));
}

// `bl castle` in the sample plays the whole loop: the run-time, then the stand-in map tools and
// engine, each saying what it would do.
TEST(DemoSample, BlPlaysTheWholeLoopWithTheStandIns) {
  TempDir dir;
  ASSERT_EQ(RunProgram({MakeSampleBinary(), dir / "sample"}).exit_code, 0);
  const std::string sample = dir / "sample";
  TerminalRun program(sample, std::string(BLDOSRT_SOURCE_DIR) + "/dist/bl");
  program.Start({"castle"}, {std::string("BLDOSRT=") + BLDOSRT_BINARY});
  ASSERT_TRUE(program.Session().WaitForText("Enter  GO !")) << program.Session().CaptureText();
  program.Session().SendKeys({"Enter"});
  ASSERT_TRUE(program.WaitForExit()) << program.Session().CaptureText();
  EXPECT_EQ(program.ExitCode(), 0) << program.Stderr();
  EXPECT_EQ(program.Stderr(), "");
  const std::string shown = program.Session().CaptureText(true);
  EXPECT_NE(shown.find("bl: rebuilding castle\n"
                       "qbsp (stand-in): would compile castle.map into castle.bsp\n"
                       "vis (stand-in): would compute what can be seen from where in castle.bsp\n"
                       "light (stand-in): would light castle.bsp\n"
                       "quake (stand-in): would start Quake with -game BrlkExec +map castle\n"),
            std::string::npos)
      << shown;
}

}  // namespace
}  // namespace bldosrt::test
