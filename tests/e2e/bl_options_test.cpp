// bl --info, --map and the engine's arguments after --, with the stand-ins of bl_fixture.h for the
// run-time, the map tools and the engine (the real run-time for the listing).
#include <filesystem>

#include "bl_fixture.h"
#include "driver/listing_main.h"
#include "support/bsp_builder.h"
#include "support/description_builder.h"
#include "support/map_builder.h"

namespace bldosrt::test {
namespace {

class BlOptionsTest : public BlFixture {
 protected:
  BlOptionsTest() { WriteFile(dir_ / "BLDOSRT.TEX", TextureListFile({})); }

  // An engine that records each of its arguments in brackets, so their words show.
  void WordRecordingEngine() const {
    WriteFile(dir_ / "quake/quake", "#!/bin/sh\nprintf 'quake' >> " + ShellWord(dir_ / "calls") +
                                        "\nfor a in \"$@\"; do printf ' [%s]' \"$a\"; done >> " +
                                        ShellWord(dir_ / "calls") + "\necho >> " + ShellWord(dir_ / "calls") + "\n");
    chmod((dir_ / "quake/quake").c_str(), 0755);
  }
  // The listing that bldosrt --list prints for the arguments, run in the player's directory.
  std::string ListingOf(const std::vector<std::string>& arguments) const {
    ScopedChdir chdir(dir_.Path());
    std::vector<std::string> command = {"--list"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunListing(command).output;
  }

  const std::string real_runtime_ = std::string("BLDOSRT=") + BLDOSRT_BINARY;
};

// A package whose map and description the listing shows.
Bytes Keep() {
  return PackageBuilder()
      .Add("keep", EntryType::kMap, MapEntryData("keep", BrushEntity(Keys({"classname=worldspawn"}),
                                                                     {BoxBrush({0, 0, 0}, {8, 8, 8}, "floor")})))
      .Build();
}

TEST_F(BlOptionsTest, InfoListsEachPackageAsBlFindsItAndRunsNothing) {
  std::filesystem::remove(dir_ / "castle.blx");
  WriteFile(dir_ / "Castle.BLX", Keep());
  MakeDirs(dir_ / "Levels");
  WriteFile(dir_ / "Levels/Hall.blx",
            PackageBuilder().Add("readme", EntryType::kFileDef, FileDefData("hi", "r.txt")).Build());
  const std::string before = ListTree(dir_.Path());

  const BlResult info = Bl({"--info", "castle", "levels/hall"}, {real_runtime_});
  EXPECT_EQ(info.exit_code, 0) << info.errors;
  EXPECT_EQ(info.errors, "");
  EXPECT_EQ(info.output, ListingOf({"castle", "levels/hall"}));
  EXPECT_NE(info.output.find("castle.blx, "), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("map keep, 1 brush, 1 entity, rebuilt by the map tools"), std::string::npos)
      << info.output;
  EXPECT_EQ(Calls(), "");
  std::filesystem::remove(dir_ / "errors");
  EXPECT_EQ(ListTree(dir_.Path()), before);

  const BlResult missing = Bl({"--info", "castle", "nothing"}, {real_runtime_});
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_EQ(missing.output, "");
  EXPECT_EQ(missing.errors, "bl: no package nothing.blx in " + dir_.Path() + "\n");
  const BlResult alone = Bl({"--info"}, {real_runtime_});
  EXPECT_EQ(alone.exit_code, 2);
  EXPECT_NE(alone.errors.find("       bl --info NAME...\n"), std::string::npos) << alone.errors;

  WriteFile(dir_ / "broken.blx", std::string("BRLK\x00\x10\0\0\x40\0\0\0", 12));
  const BlResult broken = Bl({"--info", "castle", "broken"}, {real_runtime_});
  EXPECT_EQ(broken.exit_code, 2);
  EXPECT_EQ(broken.output, ListingOf({"castle"}));
  EXPECT_EQ(broken.errors, "bldosrt: File format error : broken.blx\n");
}

// What bl --info shows of a package that the run reads through its links: the description's own
// texts, the linked package's bindings and map, and a damaged link as the package's error.
TEST_F(BlOptionsTest, InfoShowsTheDescriptionsTextsAndFollowsLinksAsTheRunDoes) {
  WriteFile(dir_ / "castle.blx",
            PackageBuilder()
                .Add("castle", EntryType::kDescription,
                     DescriptionData({"Title=The Castle", "{\\rtf1 Walls and a moat.\\par}", "The gate sticks.",
                                      "Thanks for playing."}))
                .Add("armoury", EntryType::kFileLink, FileLinkData("armoury"))
                .Build());
  WriteFile(dir_ / "tower.blx", PackageBuilder().Add("cellar", EntryType::kFileLink, FileLinkData("cellar")).Build());
  WriteFile(dir_ / "armoury.blx",
            PackageBuilder()
                .Add("arms", EntryType::kQuakeCPatch, ToBytes("void() Arm = { };\r\nBIND \"a\", \"Arm yourself\", Arm;\r\n"))
                .Add("keep", EntryType::kMap, MapEntryData("keep", BrushEntity(Keys({"classname=worldspawn"}),
                                                                               {BoxBrush({0, 0, 0}, {8, 8, 8}, "floor")})))
                .Build());
  WriteFile(dir_ / "cellar.blx", std::string("NOT A PACKAGE"));
  const BlResult info = Bl({"--info", "castle"}, {real_runtime_});
  EXPECT_EQ(info.exit_code, 0) << info.errors;
  EXPECT_EQ(info.output, ListingOf({"castle"}));
  for (const char* shown : {"  Description             : Walls and a moat.\n",
                            "  Known Bugs              : The gate sticks.\n",
                            "  Comments                : Thanks for playing.\n",
                            "map keep, 1 brush, 1 entity, rebuilt by the map tools\n",
                            "  a    Arm yourself  (function Arm)\n", "First map: none\n"}) {
    EXPECT_NE(info.output.find(shown), std::string::npos) << shown << " in\n" << info.output;
  }
  const BlResult damaged = Bl({"--info", "tower"}, {real_runtime_});
  EXPECT_EQ(damaged.exit_code, 2);
  EXPECT_EQ(damaged.errors, "bldosrt: File cellar.blx is not a Brimlock file\n");
  EXPECT_NE(damaged.output.find("  cellar.blx  damaged: File cellar.blx is not a Brimlock file\n"), std::string::npos)
      << damaged.output;
  EXPECT_EQ(Calls(), "");
}

TEST_F(BlOptionsTest, InfoOnATerminalGoesThroughThePager) {
  WriteFile(dir_ / "castle.blx", Keep());
  WriteFile(dir_ / "pager", "#!/bin/sh\necho \"pager $*\" > " + ShellWord(dir_ / "paged") + "\ncat >> " +
                                ShellWord(dir_ / "paged") + "\n");
  chmod((dir_ / "pager").c_str(), 0755);
  TerminalRun program(dir_.Path(), bl_);
  program.Start({"--info", "castle"}, {real_runtime_, "PAGER=" + dir_ / "pager -R"});
  ASSERT_TRUE(program.WaitForExit()) << program.Session().CaptureText();
  EXPECT_EQ(program.ExitCode(), 0) << program.Stderr();
  EXPECT_EQ(ReadText(dir_ / "paged"), "pager -R\n" + ListingOf({"castle"}));

  // Without PAGER it is less, which waits for q.
  if (access("/usr/bin/less", X_OK) != 0) GTEST_SKIP() << "less is not installed";
  TerminalRun paged(dir_.Path(), bl_);
  paged.Start({"--info", "castle"}, {real_runtime_, "--unset=PAGER", "--unset=LESS"});
  ASSERT_TRUE(paged.Session().WaitForText("map keep, 1 brush")) << paged.Session().CaptureText();
  EXPECT_FALSE(paged.Exited());
  paged.Session().SendKeys({"q"});
  ASSERT_TRUE(paged.WaitForExit()) << paged.Session().CaptureText();
  EXPECT_EQ(paged.ExitCode(), 0) << paged.Stderr();
}

// Quake applies a +skill given after the +map only from the next map on: the player's arguments
// come in front of the level's +map.
TEST_F(BlOptionsTest, ArgumentsAfterTwoDashesGoToTheEngineBeforeTheMap) {
  WordRecordingEngine();
  RuntimeAppends("BL.BAT /q +map castle", "printf 'bind f jump\\r\\n' > " + dir_ / "quake/BrlkExec/BrlkExec.cfg");
  const BlResult run = Bl({"castle", "--", "+skill", "2", "-heapsize", "65536", "it's one word", "*", "$HOME", "--"});
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(Calls(),
            "bldosrt castle\n"
            "quake [-game] [BrlkExec] [+exec] [BrlkExec.cfg] [+skill] [2] [-heapsize] [65536] "
            "[it's one word] [*] [$HOME] [--] [+map] [castle]\n");

  // Several packages before the two dashes; nothing after them is the run-time's.
  Reset();
  WriteFile(dir_ / "tower.blx", PackageBuilder().Build());
  RuntimeAppends("BL.BAT /q");
  const BlResult two = Bl({"castle", "tower", "--", "castle"});
  EXPECT_EQ(two.exit_code, 0) << two.errors;
  EXPECT_EQ(Calls(), "bldosrt castle tower\nquake [-game] [BrlkExec] [castle]\n");

  // A stop launches nothing, whatever follows the dashes.
  Reset();
  RuntimeAppends("BL.BAT /stop");
  EXPECT_EQ(Bl({"castle", "--", "+skill", "3"}).exit_code, 0);
  EXPECT_EQ(Calls(), "bldosrt castle\n");
}

TEST_F(BlOptionsTest, MapStartsOnAnotherMapThatTheRunWrote) {
  WordRecordingEngine();
  const std::string maps = dir_ / "quake/BrlkExec/maps";
  // What the run wrote: castle.map to rebuild, the packaged Tower.bsp, and a file of the package
  // that is no map.
  const std::string wrote = ": > " + maps + "/castle.map; : > " + maps + "/Tower.bsp; : > " + maps + "/notes.txt";
  // The run-time's listing says the same before the run: castle to rebuild, Tower packaged, and a
  // map that the run does not write.
  const std::vector<ListedMap> listed = {{"castle", true}, {"Tower", false}, {"unwritten", false, false}};
  const std::string ran = "bldosrt castle\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string exit_line;
    int exit_code;
    std::string errors;
    std::string calls;
  } cases[] = {
      {{"--map", "tower", "castle"}, "BL.BAT /b castle /q +map castle", 0, "",
       ran + "qbsp castle.map in maps\nvis castle in maps\nlight castle in maps\nquake [-game] [BrlkExec] [+map] [Tower]\n"},
      {{"--map", "CASTLE", "castle", "--", "+skill", "1"}, "BL.BAT /q +map castle", 0, "",
       ran + "quake [-game] [BrlkExec] [+skill] [1] [+map] [castle]\n"},
      // A line without a map to launch: the chosen one is launched all the same.
      {{"--map", "tower", "castle"}, "BL.BAT /q", 0, "", ran + "quake [-game] [BrlkExec] [+map] [Tower]\n"},
      // A map that the packages do not hold is refused before the run-time runs, whatever the run
      // would end with.
      {{"--map", "hall", "castle"}, "BL.BAT /b castle /q +map castle", 2,
       "bl: no map hall in the packages; the maps to start on: Tower castle\n", ""},
      {{"--map", "notes", "castle"}, "BL.BAT /q +map castle", 2,
       "bl: no map notes in the packages; the maps to start on: Tower castle\n", ""},
      {{"--map", "unwritten", "castle"}, "BL.BAT /q +map castle", 2,
       "bl: no map unwritten in the packages; the maps to start on: Tower castle\n", ""},
      {{"--map", "hall", "castle"}, "BL.BAT /stop", 2,
       "bl: no map hall in the packages; the maps to start on: Tower castle\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[1] + " after " + c.exit_line);
    Reset();
    ListingHolds(listed);
    RuntimeAppends(c.exit_line, wrote);
    const BlResult run = Bl(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(Calls(), c.calls);
  }

  // A run that wrote no map at all.
  Reset();
  RuntimeAppends("BL.BAT /q");
  const BlResult none = Bl({"--map", "tower", "castle"});
  EXPECT_EQ(none.exit_code, 2);
  EXPECT_EQ(none.errors, "bl: no map tower in the packages; they hold no map to start on\n");

  // Wrong command lines stop before the run-time runs.
  Reset();
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--map"}, {"--map", "tower"}, {"--map", "tower", "--", "castle"}}) {
    const BlResult wrong = Bl(arguments);
    EXPECT_EQ(wrong.exit_code, 2) << arguments.size();
    EXPECT_NE(wrong.errors.find("       bl --map MAP NAME...\n"), std::string::npos) << wrong.errors;
  }
  const BlResult refused = Bl({"--map", "../tower", "castle"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.errors, "bl: refusing the map name '../tower'\n");
  EXPECT_EQ(Calls(), "");
}

// The run-time's listing follows links as the run does, so bl's checks before the run hold for
// a package whose maps are a linked package's, and for several packages on one command line,
// which the run reads with one state (each package once, each map name rebuilt once). castle
// holds the packaged castle and links armoury, whose hall is rebuilt beside its packaged Tower;
// keep holds a packaged keep alone.
TEST_F(BlOptionsTest, TheChecksBeforeTheRunFollowLinksAndSeveralPackages) {
  WordRecordingEngine();
  const BspImage image = SampleLumps(TextureLumpData({}));
  WriteFile(dir_ / "castle.blx", PackageBuilder()
                                     .Add("castle", EntryType::kBspFile, BspEntryData("castle", image))
                                     .Add("armoury", EntryType::kFileLink, FileLinkData("armoury"))
                                     .Build());
  WriteFile(dir_ / "armoury.blx",
            PackageBuilder()
                .Add("hall", EntryType::kMap, MapEntryData("hall", BrushEntity(Keys({"classname=worldspawn"}),
                                                                               {BoxBrush({0, 0, 0}, {8, 8, 8}, "floor")})))
                .Add("Tower", EntryType::kBspFile, BspEntryData("Tower", image))
                .Build());
  WriteFile(dir_ / "keep.blx", PackageBuilder().Add("keep", EntryType::kBspFile, BspEntryData("keep", image)).Build());
  ListingByTheRunTime();
  const std::string maps = dir_ / "quake/BrlkExec/maps";
  const std::string wrote = ": > " + maps + "/castle.bsp; : > " + maps + "/hall.map; : > " + maps + "/Tower.bsp";
  const std::string rebuilt = "qbsp hall.map in maps\nvis hall in maps\nlight hall in maps\n";
  const std::string all_maps = "Tower castle hall";
  struct Case {
    std::vector<std::string> arguments;
    const char* missing;  // a map tool taken away, or nothing
    std::string exit_line;
    int exit_code;
    std::string errors;
    std::string calls;
  } cases[] = {
      // The linked package's map is rebuilt: its tools are looked for before the run.
      {{"castle"}, "tools/vis", "BL.BAT /b hall /q +map castle", 1,
       "bl: no vis in " + (dir_ / "tools") + " or on the PATH\n", ""},
      {{"keep", "castle"}, "tools/light", "BL.BAT /b hall /q +map keep", 1,
       "bl: no light in " + (dir_ / "tools") + " or on the PATH\n", ""},
      // A package without maps to rebuild needs no tools, whatever its place on the line.
      {{"keep", "keep"}, "tools/vis", "BL.BAT /q +map keep", 0, "", "bldosrt keep keep\nquake [-game] [BrlkExec] [+map] [keep]\n"},
      // A map of the linked package, named in any letter case, is one to start on.
      {{"--map", "tower", "castle"}, "", "BL.BAT /b hall /q +map castle", 0, "",
       "bldosrt castle\n" + rebuilt + "quake [-game] [BrlkExec] [+map] [Tower]\n"},
      {{"--map", "HALL", "castle", "./castle"}, "", "BL.BAT /b hall /q +map castle", 0, "",
       "bldosrt castle ./castle\n" + rebuilt + "quake [-game] [BrlkExec] [+map] [hall]\n"},
      // A name that no package, linked or named, writes is refused before the run.
      {{"--map", "cellar", "castle"}, "", "BL.BAT /b hall /q +map castle", 2,
       "bl: no map cellar in the packages; the maps to start on: " + all_maps + "\n", ""},
      {{"--map", "cellar", "armoury", "castle", "keep"}, "", "BL.BAT /b hall /q +map hall", 2,
       "bl: no map cellar in the packages; the maps to start on: " + all_maps + " keep\n", ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    SCOPED_TRACE(shown + "without " + c.missing);
    Reset();
    for (const char* program : {"tools/qbsp", "tools/vis", "tools/light"}) WriteRecorder(program);
    if (*c.missing != '\0') std::remove((dir_ / c.missing).c_str());
    RuntimeAppends(c.exit_line, wrote);
    const BlResult run = Bl(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(Calls(), c.calls);
  }
}

}  // namespace
}  // namespace bldosrt::test
