// bl as a player runs everything with it: the texture list made from their own Quake maps when it
// is missing, the usage without a package, and the stops at a missing map tool or engine. Most
// cases put a stand-in in place of the run-time that appends a given exit line; the whole first
// run goes through the real run-time in tmux.
#include "bl_fixture.h"
#include "support/map_builder.h"
#include "support/wad_reader.h"

namespace bldosrt::test {
namespace {

class BlSetupTest : public BlFixture {};

TEST_F(BlSetupTest, AMissingTextureListIsMadeOnceFromTheQuakeMaps) {
  const BlResult first = Bl({"castle"});
  EXPECT_EQ(first.exit_code, 0) << first.errors;
  // Compares the first line with its newline. Output without a newline fails cleanly: npos + 1
  // wraps to 0, so the left side is empty.
  EXPECT_EQ(first.output.substr(0, first.output.find('\n') + 1),
            "bl: made BLDOSRT.TEX: 2 textures from 2 maps in " + (dir_ / "quake/ID1") + "\n");
  EXPECT_EQ(ListItems(), (std::vector<std::string>{"city4_6=e1m1", "sky4=start"}));
  EXPECT_EQ(Calls(),
            "bldosrt castle\nqbsp castle.map in maps\nvis castle in maps\nlight castle in maps\n"
            "quake -game BrlkExec +map castle in quake\n");

  // The list from the first call is still there, so this one must play without a word about it.
  const BlResult second = Bl({"castle"});
  EXPECT_EQ(second.exit_code, 0) << second.errors;
  EXPECT_EQ(second.output.find("BLDOSRT.TEX"), std::string::npos) << second.output;
}

TEST_F(BlSetupTest, TextureListRemakesTheListAndRunsNothingElse) {
  // The old list has a lower-case name and an item that no map gives. Reading the same path back
  // shows that its content is replaced, not merged.
  WriteFile(dir_ / "bldosrt.tex", TextureListFile({"old=gone"}));
  const BlResult made = Bl({"--texture-list"});
  EXPECT_EQ(made.exit_code, 0) << made.errors;
  EXPECT_EQ(made.output, "bl: made BLDOSRT.TEX: 2 textures from 2 maps in " + (dir_ / "quake/ID1") + "\n");
  EXPECT_EQ(ParseTextureList(ReadFile(dir_ / "bldosrt.tex")).items,
            (std::vector<std::string>{"city4_6=e1m1", "sky4=start"}));
  EXPECT_EQ(Calls(), "");
  EXPECT_FALSE(PathExists(dir_ / "BLDOSRT~.BAT"));
  // A package name beside the option is a wrong command line, hence 2 and not the 1 of a failed
  // setup.
  EXPECT_EQ(Bl({"--texture-list", "castle"}).exit_code, 2);
}

// A list that bl made records the maps it was made from: made for another Quake directory, or
// before maps were added, it is made again before the run, with a line saying why. A list that
// records nothing (the level editor's own) is the player's to keep.
TEST_F(BlSetupTest, AListMadeFromOtherMapsIsMadeAgainBeforeTheRun) {
  MakeDirs(dir_ / "old/ID1");
  WriteFile(dir_ / "old/ID1/PAK0.PAK", PakArchive({{"maps/e1m1.bsp", QuakeMapBsp(TextureLumpData({Miptex{"rock"}}))}}));
  WriteRecorder("old/quake");
  const std::string batch = ReadText(dir_ / "BL.BAT");
  const auto made = [&](int maps) {
    return "bl: made BLDOSRT.TEX: 2 textures from " + std::to_string(maps) + " maps in " + (dir_ / "quake/ID1") + "\n";
  };
  const std::vector<std::string> items = {"city4_6=e1m1", "sky4=start"};
  struct Case {
    const char* change;
    std::string output;  // up to the run's own
  } cases[] = {
      {"made for another Quake directory",
       "bl: BLDOSRT.TEX was made for another Quake directory (" + (dir_ / "old") + "): making it again\n" + made(2)},
      {"a map added since",
       "bl: BLDOSRT.TEX was made before the maps of " + (dir_ / "quake") + " changed: making it again\n" + made(3)},
      {"the maps it was made from", ""},
      {"the level editor's list", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Reset();
    std::remove((dir_ / "quake/ID1/maps/hall.bsp").c_str());
    const std::string change = c.change;
    if (change == "made for another Quake directory") {
      WriteFile(dir_ / "BL.BAT", "set QUAKE=" + (dir_ / "old") + "\r\n");
      ASSERT_EQ(Bl({"--texture-list"}).exit_code, 0);
      EXPECT_EQ(ListItems(), std::vector<std::string>{"rock=e1m1"});
      WriteFile(dir_ / "BL.BAT", batch);
    } else if (change == "the level editor's list") {
      WriteFile(dir_ / "BLDOSRT.TEX", TextureListFile({"rock=e1m1"}));
    } else {
      ASSERT_EQ(Bl({"--texture-list"}).exit_code, 0);
    }
    if (change == "a map added since") {
      MakeDirs(dir_ / "quake/ID1/maps");
      WriteFile(dir_ / "quake/ID1/maps/hall.bsp", QuakeMapBsp(TextureLumpData({Miptex{"city4_6"}})));
    }
    const BlResult run = Bl({"castle"});
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.output, c.output + "bl: rebuilding castle\n");
    EXPECT_EQ(ListItems(), change == "the level editor's list" ? std::vector<std::string>{"rock=e1m1"} : items);
    EXPECT_EQ(Calls().substr(0, Calls().find('\n') + 1), "bldosrt castle\n");
  }
}

TEST_F(BlSetupTest, TheListIsMadeOnlyFromTheQuakeSettingOfBlBat) {
  std::remove((dir_ / "BL.BAT").c_str());
  const BlResult without_batch = Bl({"--texture-list"});
  EXPECT_EQ(without_batch.exit_code, 1);
  EXPECT_EQ(without_batch.errors, "bl: no BL.BAT in " + dir_.Path() + "\n");
  WriteFile(dir_ / "BL.BAT", "@echo off\r\nSET QUAKE=" + (dir_ / "quake") + "\r\n");
  const BlResult without_setting = Bl({"--texture-list"});
  EXPECT_EQ(without_setting.exit_code, 1);
  EXPECT_EQ(without_setting.errors, "bl: BL.BAT names no Quake directory (set QUAKE=)\n");
  // A play leaves saying what is wrong with BL.BAT to the run-time, which stops.
  RuntimeAppends("BL.BAT /stop");
  // A stop asked for by the run-time is an orderly end, so bl returns 0 and calls nothing after
  // it.
  EXPECT_EQ(Bl({"castle"}).exit_code, 0);
  EXPECT_EQ(Calls(), "bldosrt castle\n");
  EXPECT_FALSE(PathExists(dir_ / "BLDOSRT.TEX"));
}

TEST_F(BlSetupTest, AQuakeDirectoryWithoutMapsStopsBeforeTheRunTime) {
  // The directory itself stays, so QUAKE= still points to a real place and only the maps are gone.
  std::remove((dir_ / "quake/ID1/PAK0.PAK").c_str());
  const BlResult run = Bl({"castle"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "bldosrt-texture-list: no Quake maps in " + (dir_ / "quake/ID1") +
                            "\nbl: BLDOSRT.TEX not made: set QUAKE= in BL.BAT to the Quake directory whose id1 "
                            "holds Quake's maps\n");
  EXPECT_EQ(Calls(), "");
  // A leftover list would count as present on the next run, which would then not try to make one.
  EXPECT_FALSE(PathExists(dir_ / "BLDOSRT.TEX"));
}

TEST_F(BlSetupTest, WithoutAPackageNameBlPrintsItsUsage) {
  const BlResult run = Bl({});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.output, "");
  for (const char* part : {"Usage: bl NAME...\n", "set QUAKE=DIR", "set TOOLDIR=DIR", "bl --texture-list",
                           "Example:\n  bl castle"}) {
    EXPECT_NE(run.errors.find(part), std::string::npos) << part << " in:\n" << run.errors;
  }
  EXPECT_EQ(Calls(), "");
  // The search heeds letter case, so a lower-case name such as bin/bldosrt would not count as a
  // file left by the run.
  EXPECT_EQ(ListTree(dir_.Path()).find("BLDOSRT"), std::string::npos);
}

// vis and light (beside a qbsp that the run-time accepts) and an engine that QUAKE_ENGINE names
// are looked for before the run-time starts; a tool directory without qbsp gets the run-time's
// own question, so qbsp is found missing after it, before any tool runs. A Quake directory
// without quake gets the run-time's question before the run-time starts.
TEST_F(BlSetupTest, AMissingProgramStopsWithOneLineBeforeAnythingRuns) {
  WriteFile(dir_ / "BLDOSRT.TEX", TextureListFile({}));
  struct Case {
    const char* missing;
    std::vector<std::string> environment;
    std::string error;
    std::string calls;
  } cases[] = {
      {"tools/qbsp", {}, "bl: no qbsp in " + (dir_ / "tools") + " or on the PATH\n", "bldosrt castle\n"},
      {"tools/vis", {}, "bl: no vis in " + (dir_ / "tools") + " or on the PATH\n", ""},
      {"tools/light", {}, "bl: no light in " + (dir_ / "tools") + " or on the PATH\n", ""},
      {"quake/quake", {"QUAKE_ENGINE=" + (dir_ / "engines/none")},
       "bl: QUAKE_ENGINE names no program: " + (dir_ / "engines/none") + "\n", ""},
  };
  for (const Case& c : cases) {
    for (const char* program : {"quake/quake", "tools/qbsp", "tools/vis", "tools/light"}) WriteRecorder(program);
    std::remove((dir_ / c.missing).c_str());
    ForgetCalls();
    const BlResult run = Bl({"castle"}, c.environment);
    EXPECT_EQ(run.exit_code, 1) << c.missing;
    EXPECT_EQ(run.errors, c.error);
    EXPECT_EQ(Calls(), c.calls) << c.missing;
  }

  // Without a terminal to ask on, the question stops bl before the run-time runs.
  for (const char* program : {"tools/qbsp", "tools/vis", "tools/light"}) WriteRecorder(program);
  std::remove((dir_ / "quake/quake").c_str());
  ForgetCalls();
  const BlResult unasked = Bl({"castle"});
  EXPECT_EQ(unasked.exit_code, 2);
  EXPECT_EQ(unasked.errors, "bldosrt-lookup: the terminal: not a terminal\n");
  EXPECT_EQ(Calls(), "");

  // Only a run that rebuilds a map needs the tools; one that can only stop needs no engine.
  WriteRecorder("quake/quake");
  std::remove((dir_ / "tools/vis").c_str());
  ListingHolds({{"castle", false}});
  RuntimeAppends("BL.BAT /q +map castle");
  const BlResult packaged = Bl({"castle"});
  EXPECT_EQ(packaged.exit_code, 0) << packaged.errors;
  EXPECT_EQ(Calls(), "bldosrt castle\nquake -game BrlkExec +map castle in quake\n");
  ForgetCalls();
  ListingHolds({{"castle", true}}, 2);
  RuntimeAppends("BL.BAT /stop");
  const BlResult stopping = Bl({"castle"}, {"QUAKE_ENGINE=" + (dir_ / "engines/none")});
  EXPECT_EQ(stopping.exit_code, 0) << stopping.errors;
  EXPECT_EQ(Calls(), "bldosrt castle\n");
}

TEST_F(BlSetupTest, ARelativeToolDirectoryHoldsFromTheMapsDirectory) {
  WriteFile(dir_ / "BLDOSRT.TEX", TextureListFile({}));
  // The tools run in the maps directory, where a plain tools/qbsp would lead nowhere; bl has to
  // resolve the setting from the player's directory.
  WriteFile(dir_ / "BL.BAT", "set QUAKE=quake\r\nset TOOLDIR=tools\r\n");
  const BlResult run = Bl({"castle"});
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(Calls(),
            "bldosrt castle\nqbsp castle.map in maps\nvis castle in maps\nlight castle in maps\n"
            "quake -game BrlkExec +map castle in quake\n");
}

// The first run as a new user makes it: a directory holding only BL.BAT and castle.blx, the real
// run-time in a terminal, and a map that uses one of Quake's textures.
TEST_F(BlSetupTest, TheFirstRealRunMakesTheListAndPlaysTheLevel) {
  std::remove((dir_ / "bin/bldosrt").c_str());
  EXPECT_EQ(symlink(BLDOSRT_BINARY, (dir_ / "bin/bldosrt").c_str()), 0);
  PackageBuilder()
      .Add("castle", EntryType::kMap,
           MapEntryData("castle", BrushEntity(Keys({"classname=worldspawn"}), {BoxBrush({0, 0, 0}, {64, 64, 64}, "city4_6")})))
      .WriteTo(dir_ / "castle.blx");
  // Round 1 starts without a list and must report making it; round 2 finds it and must not.
  for (int round = 1; round <= 2; ++round) {
    std::remove((dir_ / "calls").c_str());
    TerminalRun program(dir_.Path(), kBl);
    program.Start({"castle"}, {"BLDOSRT=bin/bldosrt"});
    ASSERT_TRUE(program.Session().WaitForText("Enter  GO !")) << program.Session().CaptureText();
    program.Session().SendKeys({"Enter"});
    ASSERT_TRUE(program.WaitForExit()) << program.Session().CaptureText();
    EXPECT_EQ(program.ExitCode(), 0) << program.Stderr();
    const std::string shown = program.Session().CaptureText(true);
    EXPECT_EQ(shown.find("bl: made BLDOSRT.TEX: 2 textures from 2 maps in ") != std::string::npos, round == 1)
        << shown;
    // The real run-time writes nothing to the record, so the line "bldosrt castle" is absent here.
    EXPECT_EQ(Calls(),
              "qbsp castle.map in maps\nvis castle in maps\nlight castle in maps\n"
              "quake -game BrlkExec +map castle in quake\n");
  }
  const WadFile wad = ReadWad(ReadFile(dir_ / "quake/BrlkExec/gfx/Brimlock.wad"));
  // The list has two textures but the map uses only city4_6, so one lump is expected, also after
  // the second round. The assertion guards the index below.
  ASSERT_EQ(wad.lumps.size(), 1u);
  EXPECT_EQ(wad.lumps[0].data, MiptexRecord(Miptex{"city4_6", 16, 16, 40}));
}

}  // namespace
}  // namespace bldosrt::test
