// The second sample of `make demo`: a mapper's folder packed with bldosrt-pack and played.
#include <gtest/gtest.h>

#include "e2e/pack_fixture.h"
#include "e2e/sample_run.h"
#include "support/wad_reader.h"

namespace bldosrt::test {
namespace {

// Each stage feeds the next: the sample maker writes the mapper's folder, the packer turns it into
// keep.blx, and the run-time plays that package into quake/BrlkExec, where the last checks read
// the results. The ASSERTs stop the test early because later stages would only fail on missing
// files.
TEST(DemoMapperSample, TheMappersFolderIsPackedAndPlayed) {
  TempDir dir;
  {
    ScopedChdir chdir(dir.Path());
    ASSERT_EQ(RunProgram({MakeSampleBinary(), "sample"}).exit_code, 0);
  }
  const std::string sample = dir / "sample";
  EXPECT_EQ(ListTree(sample + "/mapper"), "keep.map\nkeep.qc\nkeep.txt\nkeep.wad\n");
  ProgramResult packed;
  {
    // The packer's arguments are relative to the sample directory, so it has to run from there;
    // `packed` is declared outside the block to outlive it.
    ScopedChdir chdir(sample);
    packed = RunPacker({"--quake", "quake", "keep.blx", "mapper/keep.txt", "mapper/keep.map", "mapper/keep.qc"});
  }
  ASSERT_EQ(packed.exit_code, 0) << packed.output;
  EXPECT_EQ(packed.output, "bldosrt-pack: wrote keep.blx: 4 entries, 4 textures of its own\n");

  TerminalRun program(sample, BLDOSRT_BINARY);
  program.Start({"keep"});
  ASSERT_TRUE(program.Session().WaitForText("Enter  GO !")) << program.Session().CaptureText();
  program.Session().SendKeys({"Enter"});
  // The second Enter is held back until this text shows, so that it answers this screen and not
  // the one before.
  ASSERT_TRUE(program.Session().WaitForText("Where am I")) << program.Session().CaptureText();
  program.Session().SendKeys({"Enter"});
  ASSERT_TRUE(program.WaitForExit()) << program.Session().CaptureText();
  EXPECT_EQ(program.ExitCode(), 0);
  const std::string batch = ReadText(sample + "/BLDOSRT~.BAT");
  // Searching from the end picks out the last exit line, whatever the batch holds before it.
  EXPECT_EQ(batch.substr(batch.rfind("BL.BAT")), "BL.BAT /b keep /q +map keep\r\n");

  const std::string work = sample + "/quake/BrlkExec";
  const std::string map = ReadText(work + "/maps/keep.map");
  // The search minds case: the map must say +0LAVA although the WAD lump is named +0lava.
  for (const char* part : {"\"message\" \"The Keep\"", "\"wad\" \"gfx/Brimlock.wad\"", "brick1", "+0LAVA", "ground1_6"}) {
    EXPECT_NE(map.find(part), std::string::npos) << part << " in:\n" << map;
  }
  EXPECT_EQ(map.find("mapversion"), std::string::npos);
  EXPECT_EQ(map.find("_tb_"), std::string::npos);
  // The mapper's textures, the lava's frames with them, and Quake's own: the WAD of the rebuild.
  std::vector<std::string> names;
  for (const WadLump& lump : ReadWad(ReadFile(work + "/gfx/Brimlock.wad")).lumps) names.push_back(lump.Name());
  EXPECT_EQ(names, (std::vector<std::string>{"+0lava", "brick1", "ground1_6", "sky4", "+1lava", "+2lava"}));
  EXPECT_TRUE(PathExists(work + "/progs.dat"));
  EXPECT_NE(ReadText(work + "/keep.TXT").find("Editor(s) used          : TrenchBroom\r\n"), std::string::npos);
}

}  // namespace
}  // namespace bldosrt::test
