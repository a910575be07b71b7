// The sample that `make demo` runs, made and run as a new user would: make_sample with a
// relative directory, then the program started from inside it, and bl playing the whole loop.
// The sample shows everything the run-time does, and the run's outputs prove each part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "support/bsp_builder.h"
#include "support/package_builder.h"
#include "support/progs_builder.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"
#include "support/wad_reader.h"
#include "sample_run.h"

namespace bldosrt::test {
namespace {

std::vector<std::string> FunctionNames(const ProgsFile& program) {
  std::vector<std::string> names;
  for (const Function& function : program.functions) names.push_back(program.NameAt(static_cast<std::uint32_t>(function.name)));
  return names;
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
  program.Session().SendKeys({"Home"});
  ASSERT_TRUE(program.Session().WaitForText("Processing linked armoury.blx...")) << program.Session().CaptureText();
  const std::string log = program.Session().CaptureText();
  for (const char* line : {"   Description ► castle", "  Texture def. ► stone", "☼          Map ► castle",
                           "      BSP file ► tower", "  QuakeC patch ► castle", "     File link ► armoury",
                           "  Texture def. ► flames", "Linked file process O.K.", "☼ these maps need rebuilding"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << " in:\n" << log;
  }
  ASSERT_NO_FATAL_FAILURE(PlayThroughSample(program));
  EXPECT_EQ(program.ExitCode(), 0);
  EXPECT_EQ(program.Stderr(), "");
  const std::string batch = ReadText(sample + "/BLDOSRT~.BAT");
  EXPECT_EQ(batch.substr(batch.rfind("BL.BAT")), "BL.BAT /b castle /q +map castle\r\n");

  const std::string work = sample + "/quake/BrlkExec";
  // The map with its brush entities and the duplicator's three copies of the pillar beside it.
  const std::string map = ReadText(work + "/maps/castle.map");
  for (const char* part : {"\"wad\" \"gfx/Brimlock.wad\"", "\"classname\" \"func_door\"", "\"classname\" \"func_wall\"",
                           " +0FLAME ", " *water0 "}) {
    EXPECT_NE(map.find(part), std::string::npos) << part << " in:\n" << map;
  }
  const std::string pillar_top = "( 0 0 128 ) ( 0 -512 128 ) ( -512 0 128 ) stone1";
  int pillars = 0;
  for (std::size_t at = map.find(pillar_top); at != std::string::npos; at = map.find(pillar_top, at + 1)) ++pillars;
  EXPECT_EQ(pillars, 4) << map;
  // The compiled tower with its texture lump put back from the package's stone and Quake's own
  // textures, in the order of the room's slots.
  const BspImage tower = ReadBspImage(ReadFile(work + "/maps/tower.bsp"));
  const std::vector<std::optional<Bytes>> records = TextureLumpRecords(tower.lumps[2]);
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0], MiptexRecord(Miptex{"ground1_6", 16, 16, 60}));
  EXPECT_EQ(records[1], MiptexRecord(Miptex{"sky4", 32, 16, 200}));
  EXPECT_EQ(records[2], MiptexRecord(Miptex{"stone1", 16, 16, 7}));
  EXPECT_EQ(records[3], MiptexRecord(Miptex{"wall14_5", 16, 16, 80}));
  EXPECT_EQ(records[4], MiptexRecord(Miptex{"*water0", 16, 16, 120}));
  // The used textures from both packages and Quake's map, then the torch's further frames.
  const WadFile wad = ReadWad(ReadFile(work + "/gfx/Brimlock.wad"));
  std::vector<std::string> lumps;
  for (const WadLump& lump : wad.lumps) lumps.push_back(lump.Name());
  EXPECT_EQ(lumps, (std::vector<std::string>{"*water0", "+0flame", "ground1_6", "stone1", "wall14_5", "+1flame",
                                             "+2flame"}));
  // id's qbsp adds an animation's frames by putting each frame character in the .map's name and
  // comparing it, case and all, with its upper-cased WAD names: the torch gets all three.
  const std::size_t torch = map.find(" +0");
  ASSERT_NE(torch, std::string::npos) << map;
  std::string frame = map.substr(torch + 1, map.find(' ', torch + 1) - torch - 1);
  int frames = 0;
  for (const char c : std::string_view("0123456789ABCDEFGHIJ")) {
    frame[1] = c;
    for (std::string name : lumps) {
      for (char& letter : name) letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
      if (name == frame) ++frames;
    }
  }
  EXPECT_EQ(frames, 3) << frame;
  // The patch replaced ClientConnect, kept the base program's as inherited, and bound two keys.
  const std::vector<std::string> functions = FunctionNames(ReadProgs(ReadFile(work + "/progs.dat")));
  for (const char* name : {"inherited_ClientConnect", "inherited_W_WeaponFrame", "ClientConnect", "Lantern", "WhereAmI",
                           "W_WeaponFrame"}) {
    EXPECT_NE(std::find(functions.begin(), functions.end(), name), functions.end()) << name;
  }
  EXPECT_EQ(ReadText(work + "/BrlkExec.cfg"),
            "bind           l \"+impulse100\"\r\n"
            "alias +impulse100 \"impulse 100\"\r\n"
            "alias -impulse100 \"impulse 101\"\r\n"
            "bind          F5 \"impulse 102\"\r\n");
  // The description's rich text as plain text.
  EXPECT_NE(ReadText(work + "/castle.TXT").find("Description             : A small keep with a moat, a gate and a torch,"),
            std::string::npos);
  EXPECT_EQ(ReadText(work + "/castle/readme.txt"), "Welcome to the castle.\r\n");
  EXPECT_EQ(ReadText(work + "/castle/inventory.txt"), "One lantern, one key.\r\n");
  EXPECT_FALSE(PathExists(work + "/temp"));
}

// `bl castle` in the sample plays the whole loop: the run-time, then the stand-in map tools and
// engine, each saying what it would do.
TEST(DemoSample, BlPlaysTheWholeLoopWithTheStandIns) {
  TempDir dir;
  ASSERT_EQ(RunProgram({MakeSampleBinary(), dir / "sample"}).exit_code, 0);
  const std::string sample = dir / "sample";
  TerminalRun program(sample, std::string(BLDOSRT_SOURCE_DIR) + "/dist/bl");
  program.Start({"castle"}, {std::string("BLDOSRT=") + BLDOSRT_BINARY});
  ASSERT_NO_FATAL_FAILURE(PlayThroughSample(program));
  EXPECT_EQ(program.ExitCode(), 0) << program.Stderr();
  EXPECT_EQ(program.Stderr(), "");
  const std::string shown = program.Session().CaptureText(true);
  EXPECT_NE(shown.find(kSampleStandIns), std::string::npos) << shown;
}

// make_sample's command lines that write no sample: the usage, on standard output when asked for
// and on standard error with exit code 2 for a command line without a directory or with an
// option it does not know, and nothing written where it ran.
struct SampleCommandCase {
  const char* name;
  std::vector<std::string> arguments;
  int exit_code;
  bool usage_on_output;  // else on standard error
};
void PrintTo(const SampleCommandCase& c, std::ostream* out) { *out << c.name; }

class SampleCommand : public ::testing::TestWithParam<SampleCommandCase> {};

TEST_P(SampleCommand, WritesTheUsageAndNoSample) {
  const SampleCommandCase& c = GetParam();
  TempDir dir;
  TempDir private_dir;
  // Run from `dir`, its standard error kept beside it.
  std::vector<std::string> command = {"/bin/sh", "-c", "errors=$0; cd \"$1\" && shift && exec \"$@\" 2>\"$errors\"",
                                      private_dir / "errors", dir.Path(), MakeSampleBinary()};
  command.insert(command.end(), c.arguments.begin(), c.arguments.end());
  const ProgramResult result = RunProgram(command);
  const std::string errors = ReadText(private_dir / "errors");
  EXPECT_EQ(result.exit_code, c.exit_code) << errors;
  const std::string& usage = c.usage_on_output ? result.output : errors;
  EXPECT_TRUE(usage.starts_with("Usage: make_sample DIRECTORY\n       make_sample --windows PROGRAMS DIRECTORY\n"))
      << usage;
  EXPECT_EQ(c.usage_on_output ? errors : result.output, "");
  EXPECT_EQ(ListTree(dir.Path()), "");
}

INSTANTIATE_TEST_SUITE_P(
    DemoSample, SampleCommand,
    ::testing::Values(SampleCommandCase{"Help", {"--help"}, 0, true}, SampleCommandCase{"NoArgument", {}, 2, false},
                      SampleCommandCase{"UnknownOption", {"-x"}, 2, false},
                      SampleCommandCase{"WindowsAlone", {"--windows"}, 2, false},
                      SampleCommandCase{"WindowsWithoutDirectory", {"--windows", "build-windows"}, 2, false},
                      SampleCommandCase{"TwoDirectories", {"one", "two"}, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bldosrt::test
